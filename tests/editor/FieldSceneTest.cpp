/*
 * Tests of the card editor built on EditorFixture. Each test opens an editor, places cards with
 * put or drags them from the tray, and drives it with touches, mouse events and frame steps
 * through the harness. It then checks the field model, the probe's read-only view of the screen,
 * what SaveDataManager stored and the bytes the fake serial backend received. Tests that need a
 * second editor first set editor to nullptr or remove it from its parent before calling openEditor
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "EditorFixture.h"
#include "editor/InputCardSprite.h"
#include "editor/NumberEntry.h"
#include "editor/TargetChooser.h"
#include "engine/events/EditBox.h"
#include "engine/platform/MessageBox.h"
#include "link/PortChooser.h"
#include "link/ProgramTextGenerator.h"
#include "link/TransferPanels.h"
#include "widgets/AlertView.h"

namespace {

using engine::Vec2;

class FieldSceneTest : public EditorFixture {};

// Four tray cards dropped on rows 0 to 3 give a loop. Each row becomes one BASIC line, numbered in
// steps of 10 and ending in CR LF.
TEST_F(FieldSceneTest, CardsDraggedOutOfTheTrayMakeTheProgram) {
    openEditor();
    dragOut("loop_inf_start", 0);
    dragOut("led1", 1);
    // Exactly two after two drops shows that each drop saves once. The later check only asks for
    // at least four.
    EXPECT_EQ(probe().saveCount(), 2);  // every drop saves
    longPressOut("wait1", 2);
    dragOut("loop_inf_end", 3);

    EXPECT_EQ(
        programText(model().programRows()),
        (std::vector<std::string>{"10 @LOOP\r\n", "20 LED 1\r\n", "30 WAIT 60\r\n", "40 GOTO @LOOP\r\n"}));
    for (const char* name : {"loop_inf_start", "led1", "wait1", "loop_inf_end"}) {
        EXPECT_EQ(usage(name), 1) << name;
    }
    // The counters beside the tray cards read 1.
    EXPECT_EQ(probe().trayCountLabels().at(0)->getString(), "1");
    EXPECT_EQ(probe().trayCountLabels().at(1)->getString(), "0");
    EXPECT_GE(probe().saveCount(), 4);
    EXPECT_EQ(editor->getSaveData()->identifier, 1);  // stored at its first save
    // loadProgram gives one entry per field card, so four here.
    EXPECT_EQ(SaveDataManager::getInstance()->loadProgram(editor->getSaveData()).size(), 4u);
}

// A mostly vertical drag that starts on a tray card scrolls the tray and creates no field card. A
// short sideways slide that ends over the tray creates nothing either.
TEST_F(FieldSceneTest, DraggingUpOrDownScrollsTheTrayInsteadOfTakingACard) {
    openEditor();
    engine::Vec2 start = world(trayCard("led0"));
    float before = probe().trayView()->getScrollOffset().y;
    harness.touchBegan(0, start.x, start.y);
    // The slide is 120 points up in 12 steps with no sideways part, so the tray reads it as a
    // scroll.
    slide(start, start + Vec2(0, 120), 12);
    harness.touchEnded(0, start.x, start.y + 120);
    harness.step(1);
    EXPECT_TRUE(model().fieldCards.empty());
    EXPECT_NE(probe().trayView()->getScrollOffset().y, before);
    // A ghost dropped while still over the tray makes nothing.
    harness.touchBegan(0, start.x, start.y);
    slide(start, start + Vec2(30, 5), 3);
    harness.touchEnded(0, start.x + 30, start.y + 5);
    EXPECT_TRUE(model().fieldCards.empty());
}

// The number entry refuses "1.2.3": it stays open and the card's value stays empty. It accepts
// "1.5", stores that text in the save and keeps it when the target changes.
TEST_F(FieldSceneTest, TappingATypedWaitOpensTheNumberEntry) {
    openEditor();
    CardSprite* card = put("wait_any", 2);
    harness.stepFrames(1);
    Vec2 at = world(card);
    harness.tap(0, at.x, at.y);
    NumberEntry& entry = editor->numberEntry();
    ASSERT_TRUE(entry.isOpen());
    // The box is cleared first so it holds only the inserted text.
    entry.numberBox->setText("");
    entry.numberBox->insertText("1.2.3");
    entry.numberBox->keyPressed(engine::TextInputClient::Key::RETURN);
    harness.step(0.3f);
    EXPECT_TRUE(entry.isOpen());  // shaken, nothing stored
    EXPECT_EQ(card->getValue(), "");

    entry.numberBox->setText("1.5");
    entry.numberBox->keyPressed(engine::TextInputClient::Key::RETURN);
    harness.step(0.3f);
    EXPECT_FALSE(entry.isOpen());
    EXPECT_EQ(card->getValue(), "1.5");
    auto saved = SaveDataManager::getInstance()->loadProgram(editor->getSaveData());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].asValueMap().at("value").asString(), "1.5");

    // Target 1 changes only the back label, which now reads 1500 for the stored text "1.5".
    DeviceManager::getInstance()->currentTarget = 1;
    editor->applyTarget();
    auto* input = static_cast<InputCardSprite*>(card);
    EXPECT_EQ(input->getBackLabel()->getString(), "1500");
    EXPECT_EQ(input->getValue(), "1.5");
}

// Rows 4, 5 and 6 touch each other, so holding the card on row 4 picks up all three. Row 3 above
// and row 8 after the empty row 7 stay out.
TEST_F(FieldSceneTest, HeldBlockMovesTogetherAndGoesIntoTheTrash) {
    openEditor();
    put("led0", 3);  // above the block: not part of it
    CardSprite* lead = put("led1", 4);
    put("wait1", 5);
    put("led0", 6);
    put("beep", 8);  // after a gap: not part of the block
    harness.stepFrames(1);
    Vec2 start = world(lead);
    harness.touchBegan(0, start.x, start.y);
    // A 0.5 s hold without moving turns the touch into a block pick-up.
    harness.step(0.5f);
    EXPECT_EQ(model().getDragGroup().size(), 3u);
    for (CardSprite* member : model().getDragGroup())
        EXPECT_EQ(member->getOpacity(), CardGestures::blockOpacity);

    Vec2 trash = world(editor->getTrashIcon());
    slide(start, trash, 30);
    harness.touchEnded(0, trash.x, trash.y);
    harness.step(0.5f);
    EXPECT_EQ(model().fieldCards.size(), 2u);
    EXPECT_EQ(usage("led1") + usage("wait1"), 0);
    // led0 was placed twice, on rows 3 and 6. Only the block's copy goes to the trash, so its
    // count drops from 2 to 1.
    EXPECT_EQ(usage("led0"), 1);
    EXPECT_EQ(usage("beep"), 1);
    EXPECT_EQ(SaveDataManager::getInstance()->loadProgram(editor->getSaveData()).size(), 2u);
}

// A quick vertical move that starts on a card scrolls the field and leaves the card on row 1.
TEST_F(FieldSceneTest, QuickMoveScrollsTheFieldAndLiftsNothing) {
    openEditor();
    CardSprite* card = put("led1", 1);
    harness.stepFrames(1);
    Vec2 start = world(card);
    float before = editor->getFieldView()->getScrollOffset().y;
    harness.touchBegan(0, start.x, start.y);
    // The move starts at once, with no hold as in the block test, so no card is lifted.
    slide(start, start + Vec2(0, 200), 10);
    harness.touchEnded(0, start.x, start.y + 200);
    EXPECT_EQ(model().rowOf(card), 1);
    EXPECT_NE(editor->getFieldView()->getScrollOffset().y, before);
}

// With rows 0 to 39 filled, the add button on row 0 inserts an empty row. Every card moves down
// one row, and the card from row 39 leaves the field, so 39 remain.
TEST_F(FieldSceneTest, AddOnRowZeroOfAFullFieldShiftsEverythingDown) {
    openEditor();
    const char* names[] = {"led1", "led0", "wait1", "wait3"};
    for (int row = 0; row < 40; ++row) put(names[row % 4], row);
    CardSprite* first = model().getRow(0).card();
    CardSprite* last = model().getRow(39).card();
    harness.stepFrames(1);
    engine::Sprite* add = model().getRow(0).addButton.get();
    Vec2 at = world(add);
    harness.tap(0, at.x, at.y);
    harness.step(0.5f);
    EXPECT_EQ(model().getRow(0).card(), nullptr);
    EXPECT_EQ(model().getRow(1).card(), first);
    EXPECT_EQ(model().fieldCards.size(), 39u);
    EXPECT_FALSE(model().isOnField(last));
    EXPECT_EQ(usage("led1") + usage("led0") + usage("wait1") + usage("wait3"), 39);
    // The shifted program is what was saved.
    editor = nullptr;
    auto saved = SaveDataManager::getInstance()->getDatas();
    ASSERT_EQ(saved.size(), 1u);
    openEditor(saved.at(0));
    EXPECT_EQ(model().getRow(0).card(), nullptr);
    EXPECT_NE(model().getRow(39).card(), nullptr);
    EXPECT_EQ(model().fieldCards.size(), 39u);
}

TEST_F(FieldSceneTest, TargetChooserSwitchesEveryBackPicture) {
    openEditor();
    CardSprite* led = put("led1", 0);
    auto* wait = static_cast<InputCardSprite*>(put("wait_any", 1, "2"));
    // Under the first target the back label of "2" reads 120.
    EXPECT_EQ(wait->getBackLabel()->getString(), "120");
    Vec2 button = world(probe().targetButton());
    harness.tap(0, button.x, button.y);
    harness.step(0.2f);
    ASSERT_NE(editor->targetChooser().targetPopup, nullptr);
    // The latte option stands to the left of the jam option, above the button.
    auto* popup = editor->targetChooser().targetPopup;
    engine::Node* latte = nullptr;
    for (engine::Node* child : popup->getChildren()) {
        // The option is found by tag 1, and the tap then sets currentTarget to 1.
        if (child->getTag() == 1)
            latte = child;
    }
    ASSERT_NE(latte, nullptr);
    Vec2 at = world(latte);
    harness.tap(0, at.x, at.y);
    harness.step(0.5f);
    EXPECT_EQ(DeviceManager::getInstance()->currentTarget, 1);
    // Both the picture and the label follow the new target: 120 becomes 2000 while the value stays
    // "2".
    EXPECT_EQ(led->getBackImage(), "res/cards/basic/latte/r_led1_latte.png");
    EXPECT_EQ(wait->getBackLabel()->getString(), "2000");
    EXPECT_EQ(wait->getValue(), "2");
}

// With no port listed, play slides the settings bar to y 0, writes no byte and opens no transfer
// panel.
TEST_F(FieldSceneTest, PlayWithoutAPortSlidesTheSettingsBarUpAndWritesNothing) {
    openEditor();
    put("led1", 0);
    Vec2 play = world(probe().playButton());
    harness.tap(0, play.x, play.y);
    harness.step(0.3f);
    EXPECT_TRUE(probe().settingsOpen());
    EXPECT_EQ(probe().settingsBar()->getPositionY(), 0);
    EXPECT_TRUE(backend->bytes().empty());
    EXPECT_EQ(editor->panels().transferPanel, nullptr);
}

TEST_F(FieldSceneTest, PlayTypesTheProgramAndThePanelShowsIt) {
    // The port is listed and searched before openEditor, so play finds a usable port.
    backend->setPorts({{"/dev/ttyUSB0", "IchigoJam"}});
    FennickCardSerialManager::getInstance()->searchPorts(nullptr);
    openEditor();
    put("led1", 0);
    Vec2 play = world(probe().playButton());
    harness.tap(0, play.x, play.y);
    harness.stepFrames(2);
    EXPECT_EQ(backend->bytes(), std::string("\x1b") + "\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n" +
                                    "\n\n\n\n\nNEW\r\n" + "10 LED 1\r\n" + "SAVE 0" + "\n" + "RUN\r\n");
    TransferPanels& panels = editor->panels();
    ASSERT_NE(panels.transferPanel, nullptr);
    // The panel collects the text from the five newlines on. The escape byte and the LED line that
    // come before it are written but not shown.
    EXPECT_EQ(panels.collectedText(), "\n\n\n\n\nNEW\r\n10 LED 1\r\nSAVE 0\nRUN\r\n");
    EXPECT_EQ(panels.stopMark, nullptr);  // finished
    // A tap anywhere else closes the finished panel.
    harness.tap(0, 600, 300);
    EXPECT_EQ(panels.transferPanel, nullptr);
}

TEST_F(FieldSceneTest, FailedSendShowsTheMessageAndOpensTheSettingsBar) {
    backend->setPorts({{"/dev/ttyUSB0", "IchigoJam"}});
    FennickCardSerialManager::getInstance()->searchPorts(nullptr);
    // The fake backend is set to fail writes, so the send ends in the editor's failure notice.
    backend->failFromWrite(20);
    // Cleared so that the later empty check sees only messages from this test.
    engine::MessageBox::clearShownMessages();
    openEditor();
    put("led1", 0);
    Vec2 play = world(probe().playButton());
    harness.tap(0, play.x, play.y);
    harness.step(0.3f);
    // Drawn by the editor itself, with the board and its cable.
    AlertView* notice = editor->shownNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->messageLabel->getString(), "せつぞくにしっぱいしました。");
    EXPECT_EQ(notice->titleLabel->getString(), "しっぱい");
    EXPECT_NE(notice->picture, nullptr);
    EXPECT_TRUE(engine::MessageBox::getShownMessages().empty()) << "never the system's box";
    EXPECT_TRUE(probe().settingsOpen());
    // OK takes it away; the finished panel is still there below.
    Vec2 ok = world(notice->okButton);
    harness.tap(0, ok.x, ok.y);
    harness.step(0.2f);
    EXPECT_EQ(editor->shownNotice(), nullptr);
    EXPECT_NE(editor->panels().transferPanel, nullptr);
}

// In each language the port label shows notFoundText. Play then shows the editor's notice with the
// title and message in that language, opens the settings bar and opens no port.
TEST_F(FieldSceneTest, PlayWithoutABoardSaysSoInBothLanguages) {
    struct Case {
        int language;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {LocalizedResources::japanese, "しっぱい",
         "ボードが みつかりません。USB ケーブルで つないでください。"},
        {0, "Failed", "No board found. Connect the board with its USB cable."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LocalizedResources::getInstance()->setLanguage(c.language);
        openEditor();
        EXPECT_EQ(probe().portLabel()->getString(), PortChooser::notFoundText());
        EXPECT_EQ(probe().portLabel()->getString(),
                  c.language == 0 ? "Not Found ..." : "ボードが みつかりません ...");
        Vec2 play = world(probe().playButton());
        harness.tap(0, play.x, play.y);
        harness.step(0.3f);
        AlertView* notice = editor->shownNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->titleLabel->getString(), c.title);
        EXPECT_EQ(notice->messageLabel->getString(), c.message);
        EXPECT_NE(notice->picture, nullptr);
        EXPECT_TRUE(probe().settingsOpen());
        EXPECT_TRUE(backend->openedPorts().empty());
        // The board plugged in meanwhile is found by the search that started.
        EXPECT_EQ(probe().portSpinner()->getNumberOfRunningActions(), 0u);
        // The editor is removed and dropped so the next case's openEditor builds a new one in the
        // new language.
        editor->removeFromParent();
        editor = nullptr;
    }
}

// Each round lists a different port. The label shows that round's port only if this opening ran
// its own search.
TEST_F(FieldSceneTest, EveryOpeningSearchesAndTheSpinnerStopsWhenTheSearchEnds) {
    for (const char* port : {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyUSB1"}) {
        SCOPED_TRACE(port);
        backend->setPorts({{port, "IchigoJam"}});
        openEditor();
        harness.stepFrames(2);
        EXPECT_EQ(probe().portLabel()->getString(), std::string("● ") + port + " [ IchigoJam ]");
        EXPECT_EQ(probe().portSpinner()->getNumberOfRunningActions(), 0u);
        editor->removeFromParent();
        editor = nullptr;
    }
}

// The wheel scrolls the tray or the field depending on x. A middle click over the field toggles
// the zoom between 1.0 and 0.5.
TEST_F(FieldSceneTest, MouseWheelScrollsTrayOrFieldAndMiddleClickZooms) {
    openEditor();
    float tray = probe().trayView()->getScrollOffset().y;
    float field = editor->getFieldView()->getScrollOffset().y;
    // At x 274 the wheel moves only the tray. One point to the right, at 275, it moves the field.
    harness.mouseScroll(274, 300, 0, 5);
    EXPECT_NE(probe().trayView()->getScrollOffset().y, tray);
    EXPECT_EQ(editor->getFieldView()->getScrollOffset().y, field);
    // One notch moves about one card (a card is 120 points, a row 130).
    harness.mouseScroll(275, 300, 0, 1);
    EXPECT_EQ(editor->getFieldView()->getScrollOffset().y, field + FieldScene::wheelStep);
    EXPECT_GE(FieldScene::wheelStep, 100.0f);
    EXPECT_LE(FieldScene::wheelStep, 150.0f);
    // A notch the other way brings the field back to exactly where it started.
    harness.mouseScroll(275, 300, 0, -1);
    EXPECT_EQ(editor->getFieldView()->getScrollOffset().y, field);

    // A middle click at x 100, over the tray, leaves the zoom at 1.0.
    harness.mouseDown(engine::EventMouse::MouseButton::BUTTON_MIDDLE, 100, 300);
    EXPECT_EQ(editor->getFieldView()->getZoom(), 1.0f);
    harness.mouseDown(engine::EventMouse::MouseButton::BUTTON_MIDDLE, 600, 300);
    EXPECT_EQ(editor->getFieldView()->getZoom(), 0.5f);
    harness.mouseDown(engine::EventMouse::MouseButton::BUTTON_MIDDLE, 600, 300);
    EXPECT_EQ(editor->getFieldView()->getZoom(), 1.0f);
}

// Each card set keeps its own tray offset. Set 2, with 22 cards, opens at lowestOffset, and set 0,
// with 6 cards, returns to its -200 offset.
TEST_F(FieldSceneTest, SwitchingSetsKeepsEachTraysScrollPosition) {
    openEditor();
    probe().trayView()->setScrollOffset(Vec2(0, -200), false);
    float basic = probe().trayView()->getScrollOffset().y;
    editor->switchCardSet(2);
    EXPECT_EQ(probe().trayCards().size(), 22u);
    EXPECT_EQ(probe().trayView()->getScrollOffset().y, probe().trayView()->lowestOffset().y);  // at the top
    editor->switchCardSet(0);
    EXPECT_EQ(probe().trayCards().size(), 6u);
    EXPECT_EQ(probe().trayView()->getScrollOffset().y, basic);
}

// Two row cards and one free card are saved and reloaded. The free card comes back at whole
// points, 1200.7 as 1200 and 3000.2 as 3000, with row -1.
TEST_F(FieldSceneTest, SavedProgramReloadsWithItsCardsValuesAndPlaces) {
    openEditor();
    put("loop_any_start", 0, "4");
    put("beep", 1);
    CardSprite* free = model().createCard(0, 0, Vec2(1200.7f, 3000.2f), 255);
    editor->saveField();
    SaveData* data = editor->getSaveData();
    // keep holds its own reference to data, so data stays alive after the editor is dropped and
    // can be reopened.
    engine::RefPtr<SaveData> keep(data);
    editor = nullptr;
    (void)free;

    openEditor(data);
    EXPECT_EQ(programText(model().programRows()),
              (std::vector<std::string>{"10 FOR I = 1 TO 4\r\n", "20 BEEP\r\n"}));
    ASSERT_EQ(model().fieldCards.size(), 3u);
    // The free card comes last, after the two row cards.
    CardSprite* reloaded = model().fieldCards.at(2);
    EXPECT_EQ(reloaded->getPosition(), Vec2(1200, 3000));
    EXPECT_EQ(model().rowOf(reloaded), -1);
    EXPECT_EQ(model().fieldCards.at(0)->getValue(), "4");
}

}  // namespace

namespace {

// Pictures of the editor for people to look at: build/screenshots/editor-*.png.
TEST_F(FieldSceneTest, ScreenshotsOfAProgram) {
    // Each shot steps two frames and writes a PNG under the build directory. It then checks two
    // pixels, so a blank capture fails.
    std::filesystem::create_directories(std::string(FENNICK_BINARY_DIR) + "/screenshots");
    auto shot = [this](const std::string& name) {
        harness.stepFrames(2);
        std::string path = std::string(FENNICK_BINARY_DIR) + "/screenshots/editor-" + name + ".png";
        ASSERT_TRUE(harness.captureFrameToPng(path)) << path;
        auto frame = harness.captureFrame();
        // Not a blank frame: the field's background is white and the tray's border sky blue.
        EXPECT_EQ(harness.pixelAt(frame, 850, 400).g, 255);
        EXPECT_EQ(harness.pixelAt(frame, 272, 400).b, 238);
    };
    openEditor();
    put("loop_3_start", 0);
    put("led1", 1);
    put("wait_any", 2, "1.5");
    put("led0", 3);
    put("wait1", 4);
    put("loop_3_end", 5);
    // A card placed at a position rather than on a row, like the free card in the reload test.
    model().createCard(3, 2, engine::Vec2(1150, 5200), 255);
    shot("program");
    // The flip is given 0.5 s before the shot.
    model().getRow(2).card()->flip();
    harness.step(0.5f);
    shot("flipped");
    editor->openSettings();
    harness.step(0.3f);
    shot("settings");
    // The last shot combines card set 1, target 1 and language 0.
    editor->switchCardSet(1);
    DeviceManager::getInstance()->currentTarget = 1;
    editor->applyTarget();
    LocalizedResources::getInstance()->setLanguage(0);
    shot("paprika-latte");
}

}  // namespace
