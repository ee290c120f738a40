#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "EditorFixture.h"
#include "editor/EditorLayout.h"
#include "editor/InputCardSprite.h"
#include "editor/NumberEntry.h"
#include "editor/ProblemMarks.h"
#include "engine/core/DesignSize.h"
#include "engine/core/Director.h"
#include "engine/events/EditBox.h"
#include "engine/render/TextureCache.h"
#include "link/TransferPanels.h"
#include "support/Contrast.h"
#include "widgets/PressListener.h"

namespace {

using engine::Vec2;

std::string screenshotPath(const std::string& name) {
    std::filesystem::create_directories(std::string(FENNICK_BINARY_DIR) + "/screenshots");
    return std::string(FENNICK_BINARY_DIR) + "/screenshots/" + name + ".png";
}

class EditorLooksTest : public EditorFixture {
  protected:
    // Holds a field card still until it is picked up, then carries it to `to`.
    void pickUpAndCarry(CardSprite* card, Vec2 to) {
        Vec2 from = world(card);
        harness.touchBegan(0, from.x, from.y);
        harness.step(0.1f);
        ASSERT_TRUE(editor->gestures().isDragging());
        slide(from, to, 20);
    }
};

TEST_F(EditorLooksTest, TheTypedNumberContrastsWithItsBoxOnEveryInputCard) {
    openEditor();
    for (const char* name : {"wait_any", "loop_any_start"}) {
        SCOPED_TRACE(name);
        CardSprite* card = put(name, 2);
        harness.stepFrames(1);
        Vec2 at = world(card);
        harness.tap(0, at.x, at.y);
        NumberEntry& entry = editor->numberEntry();
        ASSERT_TRUE(entry.isOpen());
        engine::ui::EditBox* box = entry.numberBox;
        const engine::Rect area = PressListener::worldBoundingBox(box);
        const auto measure =
            contrast::measureText(harness, area, [box](bool shown) { box->setText(shown ? "88" : ""); });
        EXPECT_GT(measure.textPixels, 40);
        EXPECT_GE(measure.strokeContrast, 4.5);
        ASSERT_TRUE(harness.captureFrameToPng(screenshotPath(std::string("editor-number-entry-") + name)));
        box->setText("3");
        box->keyPressed(engine::TextInputClient::Key::RETURN);
        harness.step(0.5f);
        ASSERT_FALSE(entry.isOpen());
        model().removeCard(card);
    }
}

TEST_F(EditorLooksTest, TheTrashAndTheCarriedCardShowOverTheRightPanel) {
    openEditor();
    CardSprite* card = put("led1", 1);
    harness.stepFrames(1);
    const Vec2 trash = world(editor->getTrashIcon());
    // Without a drag the right panel is there, and no trash.
    const auto before = harness.captureFrame();
    pickUpAndCarry(card, trash + Vec2(0, -140));  // over the player panel, below the trash
    harness.step(0.3f);
    const auto during = harness.captureFrame();
    ASSERT_TRUE(harness.captureFrameToPng(screenshotPath("editor-trash-drag")));
    // The trash picture is drawn where the panel was: most of its area changed.
    int changed = 0, total = 0;
    const engine::Rect trashBox = PressListener::worldBoundingBox(editor->getTrashIcon());
    for (float y = trashBox.getMinY() + 10; y < trashBox.getMaxY() - 10; y += 4) {
        for (float x = trashBox.getMinX() + 10; x < trashBox.getMaxX() - 10; x += 4) {
            ++total;
            changed += harness.pixelAt(before, x, y) != harness.pixelAt(during, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, total / 3) << changed << " of " << total;
    // The card under the finger is drawn over the panel: its centre shows the card's picture, not the
    // panel's.
    const Vec2 centre = world(card);
    ASSERT_GT(centre.x, engine::designWidth - 150);
    int cardLike = 0;
    for (float dx = -40; dx <= 40; dx += 10) {
        cardLike += harness.pixelAt(before, centre.x + dx, centre.y - 30) !=
                            harness.pixelAt(during, centre.x + dx, centre.y - 30)
                        ? 1
                        : 0;
    }
    EXPECT_GE(cardLike, 6);
    harness.touchEnded(0, trash.x, trash.y - 140);
    harness.step(0.6f);
    EXPECT_TRUE(model().isOnField(card));  // not on the trash: it stays
    EXPECT_EQ(editor->getTrashIcon()->getOpacity(), 0);
}

TEST_F(EditorLooksTest, ACardCarriedBackOntoTheTrayGoesToTheTrash) {
    openEditor();
    // A field card carried onto the tray.
    CardSprite* card = put("led1", 1);
    put("led0", 2);
    harness.stepFrames(1);
    const int saves = probe().saveCount();
    pickUpAndCarry(card, Vec2(140, 400));
    EXPECT_TRUE(editor->gestures().isOverTrash());
    EXPECT_EQ(card->getColor(), engine::Color3B(0, 30, 70));  // tinted as over the trash
    harness.touchEnded(0, 140, 400);
    harness.step(0.6f);
    EXPECT_FALSE(model().isOnField(card));
    EXPECT_EQ(usage("led1"), 0);
    EXPECT_GT(probe().saveCount(), saves);
    EXPECT_EQ(SaveDataManager::getInstance()->loadProgram(editor->getSaveData()).size(), 1u);

    // A card pulled out of the tray and brought back before letting go.
    Vec2 start = world(trayCard("wait1"));
    harness.touchBegan(0, start.x, start.y);
    harness.stepFrames(1);
    slide(start, start + Vec2(40, 0), 4);
    slide(start + Vec2(40, 0), Vec2(600, 400), 20);
    ASSERT_NE(editor->gestures().getNewFieldCard(), nullptr);
    engine::RefPtr<CardSprite> pulled = editor->gestures().getNewFieldCard();
    slide(Vec2(600, 400), Vec2(150, 300), 20);
    harness.touchEnded(0, 150, 300);
    harness.step(0.6f);
    EXPECT_FALSE(model().isOnField(pulled.get()));
    EXPECT_EQ(usage("wait1"), 0);
    EXPECT_EQ(model().fieldCards.size(), 1u);
    EXPECT_EQ(SaveDataManager::getInstance()->loadProgram(editor->getSaveData()).size(), 1u);

    // A card let go over the field stays.
    dragOut("wait1", 3);
    EXPECT_EQ(usage("wait1"), 1);
}

TEST_F(EditorLooksTest, ATouchOnTheTrayNeverTakesAFieldCardHiddenUnderIt) {
    openEditor();
    CardSprite* card = put("led1", 1);
    // Scroll the field sideways is not possible; move the card under the tray instead.
    card->setPosition(card->getPosition() - Vec2(card->getPosition().x - 60, 0));
    harness.stepFrames(1);
    Vec2 at = world(card);
    ASSERT_LT(at.x, EditorLayout::trayWidth);
    harness.touchBegan(0, at.x, at.y);
    harness.step(0.2f);
    EXPECT_FALSE(editor->gestures().isDragging());
    harness.touchEnded(0, at.x, at.y);
    harness.step(0.3f);
    EXPECT_TRUE(model().isOnField(card));
}

TEST_F(EditorLooksTest, TheSendPanelDrawsNoBoxForLineEndsAndStaysReadable) {
    openEditor();
    editor->panels().showTransferPanel({});
    TransferPanels& panels = editor->panels();
    const std::string lines = "10 LED 1\r\n20 WAIT 60\r\n30 GOTO 10\r\n";
    for (char c : lines) panels.appendPanelText(std::string(1, c));
    harness.stepFrames(2);
    EXPECT_EQ(panels.collectedText(), lines);  // every written byte is kept
    EXPECT_EQ(panels.panelText->getString(), "10 LED 1\n20 WAIT 60\n30 GOTO 10\n");
    // A carriage return alone or any other control byte draws nothing either.
    panels.appendPanelText("RUN\r");
    panels.appendPanelText(std::string(1, '\x1b'));
    EXPECT_EQ(panels.panelText->getString(), "10 LED 1\n20 WAIT 60\n30 GOTO 10\nRUN");

    // What the text adds to the picture stands out from what is under it,
    // also where the panel lies over the white tray.
    engine::Label* label = panels.panelText;
    const std::string shown = label->getString();
    const engine::Rect area = PressListener::worldBoundingBox(label);
    const auto measure =
        contrast::measureText(harness, area, [label, shown](bool on) { label->setVisible(on); });
    EXPECT_GT(measure.textPixels, 200);
    EXPECT_GE(measure.strokeContrast, 4.5);
    ASSERT_TRUE(harness.captureFrameToPng(screenshotPath("editor-send-panel")));
}

TEST_F(EditorLooksTest, TheSendPanelsLineEndsLeaveNoMarkOnTheScreen) {
    openEditor();
    editor->panels().showTransferPanel({});
    TransferPanels& panels = editor->panels();
    engine::Label* label = panels.panelText;
    // The same line once with its CR LF as written and once as the words
    // alone: the pixels right of the words must be the same.
    for (char c : std::string("10 LED 1\r\n")) panels.appendPanelText(std::string(1, c));
    harness.stepFrames(1);
    const auto written = harness.captureFrame();
    // The words' own width, from a label of the panel's font (jam: the board's).
    engine::Label* alone = engine::Label::createWithTTF("10 LED 1", "fonts/IchigoJam-1.2.ttf", 20);
    const float words = TransferPanels::textMarginX + alone->getContentSize().width;
    const engine::Rect line = PressListener::worldBoundingBox(label);
    int marked = 0;
    for (float y = line.getMinY(); y < line.getMaxY(); y += 1) {
        for (float x = words + 1; x < words + TransferPanels::plateMargin - 1; x += 1) {
            const engine::Color4B p = harness.pixelAt(written, x, y);
            // The plate and the darkened editor are all greys at most this light.
            marked += p.r > 120 || p.g > 120 || p.b > 120 ? 1 : 0;
        }
    }
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(label->getString().find('\r'), std::string::npos);
}

TEST_F(EditorLooksTest, TheThumbnailShowsTheTopOfTheProgramFrontUpWithoutMarks) {
    openEditor();
    put("loop_3_start", 0);  // no end: play marks it
    CardSprite* led = put("led1", 1);
    put("wait1", 2);
    editor->saveField();
    const std::string path = SaveDataManager::getInstance()->getImagePath(editor->getSaveData());
    // The picture's pixels, row by row, as RGBA.
    auto read = [&path] {
        std::string pixels;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        EXPECT_NE(loaded, nullptr) << path;
        if (!loaded)
            return pixels;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        for (int row = 0; row < rgba->h; ++row) {
            pixels.append(static_cast<const char*>(rgba->pixels) + row * rgba->pitch,
                          static_cast<std::size_t>(rgba->w) * 4);
        }
        EXPECT_EQ(rgba->w, 285);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(loaded);
        return pixels;
    };
    editor->saveThumbnail({});
    const std::string plain = read();
    ASSERT_FALSE(plain.empty());

    // The child turns a card, scrolls down and zooms out, and play marks a problem.
    led->flip();
    harness.step(0.5f);
    ASSERT_TRUE(led->isShowingBack());
    EXPECT_FALSE(editor->play());
    ASSERT_TRUE(editor->problemMarks().isMarked(model().getRow(0).card()));
    editor->getFieldView()->setZoom(0.5f);
    const Vec2 scrolled = editor->getFieldView()->lowestOffset() + Vec2(0, 900);
    editor->getFieldView()->setScrollOffset(scrolled, false);
    harness.stepFrames(1);
    const auto screenBefore = harness.captureFrame();

    editor->saveThumbnail({});
    const std::string posed = read();
    EXPECT_TRUE(posed == plain) << "the picture is the program's top, front up, unmarked";

    // And the child's view is as it was.
    EXPECT_TRUE(led->isShowingBack());
    EXPECT_EQ(led->getImage()->getRotation3D().y, 180.0f);
    EXPECT_EQ(editor->getFieldView()->getZoom(), 0.5f);
    EXPECT_EQ(editor->getFieldView()->getScrollOffset(), scrolled);
    EXPECT_TRUE(editor->problemMarks().isMarked(model().getRow(0).card()));
    harness.stepFrames(1);
    const auto screenAfter = harness.captureFrame();
    int differing = 0;
    for (float y = 10; y < 760; y += 25)
        for (float x = 280; x < 860; x += 25)
            differing += harness.pixelAt(screenBefore, x, y) != harness.pixelAt(screenAfter, x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(EditorLooksTest, SmallPrintAndTheNumberHintReadAtFourAndAHalfToOne) {
    openEditor();
    editor->openSettings();
    harness.step(0.3f);
    std::vector<engine::Label*> labels{probe().copyrightLabel()};
    for (engine::Node* child : probe().settingsBar()->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child);
            label && label->getString() == FieldScene::versionText) {
            labels.push_back(label);
        }
    }
    ASSERT_EQ(labels.size(), 2u);
    for (engine::Label* label : labels) {
        SCOPED_TRACE(label->getString());
        const auto measure = contrast::measureText(harness, PressListener::worldBoundingBox(label),
                                                   [label](bool on) { label->setVisible(on); });
        EXPECT_GT(measure.textPixels, 20);
        EXPECT_GE(measure.strokeContrast, 4.5);
    }
    editor->closeSettings();
    harness.step(0.3f);

    // The hint under the number entry, over the white field.
    CardSprite* card = put("wait_any", 2);
    harness.stepFrames(1);
    Vec2 at = world(card);
    harness.tap(0, at.x, at.y);
    NumberEntry& entry = editor->numberEntry();
    ASSERT_TRUE(entry.isOpen());
    entry.numberBox->setText("99999");
    entry.numberBox->keyPressed(engine::TextInputClient::Key::RETURN);
    harness.step(0.1f);
    ASSERT_NE(entry.numberHint, nullptr) << "a number the card cannot take gets the hint";
    harness.step(1.0f);  // the entry's shake is over
    engine::Label* hint = entry.numberHint;
    const auto measure = contrast::measureText(harness, PressListener::worldBoundingBox(hint),
                                               [hint](bool on) { hint->setVisible(on); });
    EXPECT_GT(measure.textPixels, 20);
    EXPECT_GE(measure.strokeContrast, 4.5);
    ASSERT_TRUE(harness.captureFrameToPng(screenshotPath("editor-number-hint")));
}

TEST_F(EditorLooksTest, ArrowsMarksAndTheSettingsTabShowWhatTheyDo) {
    openEditor();
    // The tray's list lies between its arrows: no card is ever under one.
    const engine::Rect list = PressListener::worldBoundingBox(probe().trayView());
    for (engine::Sprite* arrow : {probe().menuUp(), probe().menuDown()}) {
        const engine::Rect box = PressListener::worldBoundingBox(arrow);
        EXPECT_TRUE(box.getMinY() >= list.getMaxY() - 0.5f || box.getMaxY() <= list.getMinY() + 0.5f)
            << box.getMinY() << ".." << box.getMaxY() << " against " << list.getMinY() << ".."
            << list.getMaxY();
    }
    // The flip mark: on every field card, on no tray card and not on the ghost.
    for (CardSprite* card : probe().trayCards()) EXPECT_EQ(card->getFlickMark(), nullptr);
    CardSprite* field = put("led1", 1);
    ASSERT_NE(field->getFlickMark(), nullptr);
    EXPECT_GT(field->getFlickMark()->getOpacity(), 0);
    // The settings tab's arrow points the way the bar will go.
    auto* textures = engine::Director::getInstance()->getTextureCache();
    const engine::Rect tab = PressListener::worldBoundingBox(probe().settingsTab());
    EXPECT_EQ(probe().settingsTab()->getTexture(), textures->addImage(FieldScene::settingsOpenPicture));
    harness.tap(0, tab.getMidX(), tab.getMidY());
    harness.step(0.3f);
    EXPECT_TRUE(probe().settingsOpen());
    EXPECT_EQ(probe().settingsTab()->getTexture(), textures->addImage(FieldScene::settingsClosePicture));
    const engine::Rect opened = PressListener::worldBoundingBox(probe().settingsTab());
    harness.tap(0, opened.getMidX(), opened.getMidY());
    harness.step(0.3f);
    EXPECT_FALSE(probe().settingsOpen());
    EXPECT_EQ(probe().settingsTab()->getTexture(), textures->addImage(FieldScene::settingsOpenPicture));
}

TEST_F(EditorLooksTest, ACarriedCardIsDrawnOnceAndStaysSeeThrough) {
    openEditor();
    CardSprite* card = put("led1", 1);
    harness.stepFrames(1);
    const Vec2 at = world(card);
    // The card lying see-through, as a picked card is shown.
    card->setOpacity(CardGestures::pickedOpacity);
    const auto lying = harness.captureFrame();
    card->setOpacity(255);
    harness.touchBegan(0, at.x, at.y);
    harness.step(0.1f);
    ASSERT_TRUE(editor->gestures().isDragging());
    ASSERT_EQ(card->getOpacity(), CardGestures::pickedOpacity);
    const auto held = harness.captureFrame();
    int differing = 0;
    for (float dy = -40; dy <= 40; dy += 8) {
        for (float dx = -80; dx <= 80; dx += 8) {
            differing +=
                harness.pixelAt(lying, at.x + dx, at.y + dy) != harness.pixelAt(held, at.x + dx, at.y + dy);
        }
    }
    EXPECT_EQ(differing, 0) << "drawn twice, the card would look less see-through";
    EXPECT_TRUE(card->isVisible());
    harness.touchEnded(0, at.x, at.y);
    harness.step(0.3f);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(model().isOnField(card));
}

}  // namespace
