/*
 * Pixel-level tests of the save list screen. Each test stores programs through SaveDataManager in
 * a temporary writable folder, opens a SaveScene in the headless harness, and then inspects either
 * captured frames or the scene's fields. SetUp swaps the search paths, writable path, editor
 * opener and language, and TearDown restores each of them and reloads the store, so every test
 * sees only its own saves. The helpers store a record, open the screen, find a shown tile by its
 * index, and tap a title to open the rename box. Some tests also write PNG screenshots under the
 * binary directory for a person to look at.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cards/LocalizedResources.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/EditBox.h"
#include "engine/events/TextInput.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessHarness.h"
#include "saves/SaveDataManager.h"
#include "saves/SaveScene.h"
#include "saves/ScreenNavigator.h"
#include "support/Contrast.h"
#include "widgets/PressListener.h"

namespace {

using engine::HeadlessHarness;
using engine::Vec2;

// The list screen on the real pictures, over a temporary save folder.
class ProgramListLooksTest : public ::testing::Test {
  protected:
    // The order matters: the writable path is switched before reload(), so the manager singleton
    // reads the empty temporary folder and not earlier saves. savedOffset is reset to 0 so the
    // list does not open scrolled to wherever an earlier test left it. The editor opener is a
    // lambda that does nothing, so any request to open a program's editor has no effect here.
    void SetUp() override {
        folder = HeadlessHarness::makeTempDirectory();
        savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({FENNICK_BUILD_RESOURCE_DIR});
        previousWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(folder);
        SaveDataManager::getInstance()->reload();
        SaveScene::savedOffset = 0;
        ScreenNavigator::setEditorOpener([](SaveData*) {});
        LocalizedResources::getInstance()->setLanguage(LocalizedResources::japanese);
    }
    // The screen is released first, and the store is then reloaded against the restored writable
    // path. The language is set from the environment rather than restored to a saved value.
    void TearDown() override {
        screen = nullptr;
        ScreenNavigator::setEditorOpener(nullptr);
        engine::FileUtils::getInstance()->setWritablePath(previousWritable);
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        SaveDataManager::getInstance()->reload();
        LocalizedResources::getInstance()->setLanguage(LocalizedResources::languageFromEnvironment());
    }
    // saveProgram with an empty card list gives the new record its number and files. The title is
    // set only afterwards, so saveList() is needed to write that title into the list.
    SaveData* store(const std::string& title) {
        engine::RefPtr<SaveData> record = SaveData::create();
        SaveDataManager::getInstance()->saveProgram(record.get(), {});
        record->title = title;
        SaveDataManager::getInstance()->saveList();
        return record.get();
    }
    // Two frames are stepped before returning so that visibleTiles is filled and tile positions
    // are ready for taps and bounding boxes.
    void openScreen() {
        auto* scene = harness.runScene();
        screen = SaveScene::create();
        scene->addChild(screen.get());
        harness.stepFrames(2);
    }
    // Matches on SaveItemView::index rather than on the position in visibleTiles. Returns null
    // when no shown tile has that index.
    SaveItemView* tile(int index) {
        for (SaveItemView* shown : screen->visibleTiles) {
            if (shown->index == index)
                return shown;
        }
        return nullptr;
    }
    // A gtest ASSERT inside a void helper returns only from the helper, so the test goes on after
    // a failure here. Callers then read titleBox themselves.
    void openTitleEditor(int index) {
        SaveItemView* shown = tile(index);
        ASSERT_NE(shown, nullptr);
        const engine::Rect title = PressListener::worldBoundingBox(shown->titleLabel);
        harness.tap(0, title.getMidX(), title.getMidY());
        harness.stepFrames(2);
        ASSERT_NE(screen->titleBox, nullptr);
    }
    // The folder is created on every call, so any test can save a screenshot in any order.
    std::string shot(const std::string& name) {
        std::filesystem::create_directories(std::string(FENNICK_BINARY_DIR) + "/screenshots");
        return std::string(FENNICK_BINARY_DIR) + "/screenshots/" + name + ".png";
    }

    std::vector<std::string> savedPaths;
    std::string folder;
    std::string previousWritable;
    HeadlessHarness harness;
    engine::RefPtr<SaveScene> screen;
};

// measureText compares the rename box with "WWW" against the same box empty. The test needs more
// than 100 changed pixels and a stroke contrast of at least 4.5.
TEST_F(ProgramListLooksTest, TheTypedTitleContrastsWithTheRenameBox) {
    store("くるま");
    openScreen();
    openTitleEditor(1);
    engine::ui::EditBox* box = screen->titleBox;
    // While renaming, the delete mode button must be hidden, or it would cover part of the box
    // being measured.
    EXPECT_FALSE(screen->deleteModeButton->isVisible());  // nothing lies over the box
    const engine::Rect area = PressListener::worldBoundingBox(box);
    const auto measure =
        contrast::measureText(harness, area, [box](bool shown) { box->setText(shown ? "WWW" : ""); });
    EXPECT_GT(measure.textPixels, 100);
    EXPECT_GE(measure.strokeContrast, 4.5);

    // Clears the measurement text and types a real title before the screenshot, so the saved
    // picture shows what a child sees.
    box->setText("");
    box->insertText("ぼくの くるま 2");
    harness.stepFrames(2);
    ASSERT_TRUE(harness.captureFrameToPng(shot("list-rename-typing")));
}

// Exercises three ways of emptying the rename box, then commits a new title with Return and checks
// that it reached the store.
TEST_F(ProgramListLooksTest, SelectAllAndTheClearButtonEmptyTheRenameBox) {
    store("Program made on a long afternoon in the classroom");
    openScreen();
    openTitleEditor(1);
    engine::ui::EditBox* box = screen->titleBox;
    // Ctrl+A marks the whole title; what is typed next replaces it.
    engine::TextInput::getInstance().keyPressed(engine::TextInputClient::Key::SELECT_ALL);
    EXPECT_TRUE(box->isAllSelected());
    harness.stepFrames(1);
    ASSERT_TRUE(harness.captureFrameToPng(shot("list-rename-selected")));
    // This goes through the TextInput singleton rather than the box, so it also checks that the
    // focused box receives typed text.
    engine::TextInput::getInstance().insertText("と");
    EXPECT_EQ(box->getText(), "と");
    EXPECT_FALSE(box->isAllSelected());
    // Select-all and Backspace empties it too.
    box->insertText("り");
    // These keys are sent straight to the box, not through TextInput.
    box->keyPressed(engine::TextInputClient::Key::SELECT_ALL);
    box->keyPressed(engine::TextInputClient::Key::BACKSPACE);
    EXPECT_EQ(box->getText(), "");

    // The clear button empties what was typed and the box stays open.
    box->insertText("abc");
    ASSERT_NE(screen->titleClearButton, nullptr);
    // getPosition is relative to the button's parent, so it is converted to world space before the
    // tap.
    const Vec2 clear =
        screen->titleClearButton->getParent()->convertToWorldSpace(screen->titleClearButton->getPosition());
    harness.tap(0, clear.x, clear.y);
    // 0.3 seconds are stepped rather than single frames, which gives the tap's response time to
    // finish.
    harness.step(0.3f);
    ASSERT_NE(screen->titleBox, nullptr);
    EXPECT_EQ(box->getText(), "");
    EXPECT_TRUE(box->isEditing());
    box->insertText("ふね");
    // Return commits the rename: titleBox goes back to null and the first stored record takes the
    // typed title.
    box->keyPressed(engine::TextInputClient::Key::RETURN);
    harness.step(0.3f);
    EXPECT_EQ(screen->titleBox, nullptr);
    EXPECT_EQ(SaveDataManager::getInstance()->getDatas().at(0)->title, "ふね");
}

// Compares a frame with the box empty against one with an over-long title. Any changed pixel
// beside the box counts as text spilling out.
TEST_F(ProgramListLooksTest, ALongTitleStaysInsideTheRenameBox) {
    store("とても ながい なまえの プログラム ともだちと いっしょに つくった");
    openScreen();
    openTitleEditor(1);
    engine::ui::EditBox* box = screen->titleBox;
    const engine::Rect inside = PressListener::worldBoundingBox(box);
    // Left and right of the box the screen is the same with and without the title.
    box->setText("");
    harness.stepFrames(1);
    const auto without = harness.captureFrame();
    box->setText("とても ながい なまえの プログラム ともだちと いっしょに つくった");
    harness.stepFrames(1);
    const auto with = harness.captureFrame();
    int spilled = 0;
    // Every second row inside the box's height is sampled, at 5 and 30 points beyond each side
    // edge. For example, a box 40 points tall gives 20 rows times 4 columns, so 80 pixel pairs are
    // compared.
    for (float y = inside.getMinY(); y < inside.getMaxY(); y += 2) {
        for (float x :
             {inside.getMinX() - 30, inside.getMinX() - 5, inside.getMaxX() + 5, inside.getMaxX() + 30}) {
            spilled += harness.pixelAt(without, x, y) != harness.pixelAt(with, x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(spilled, 0);
}

// The thumbnail is written at the path the manager reports before the screen opens, so the tile
// loads it when it is built.
TEST_F(ProgramListLooksTest, AThumbnailIsShown285PointsWideInAFrame) {
    SaveData* record = store("くるま");
    // A thumbnail as the editor writes it: 285 pixels square.
    const std::string path = SaveDataManager::getInstance()->getImagePath(record);
    ASSERT_TRUE(HeadlessHarness::writeSolidPng(path, 285, 285, {220, 20, 60, 255}));
    openScreen();
    SaveItemView* shown = tile(1);
    ASSERT_NE(shown, nullptr);
    const auto frame = harness.captureFrame();
    const engine::Rect area = PressListener::worldBoundingBox(shown->pictureArea);
    const float y = area.getMidY();
    float left = -1, right = -1;
    // Scans the middle row from 20 points left of pictureArea to 20 points right of it, and keeps
    // the first and last pixels that have the thumbnail's exact colour.
    for (float x = area.getMinX() - 20; x < area.getMaxX() + 20; x += 1) {
        const engine::Color4B p = harness.pixelAt(frame, x, y);
        if (p.r == 220 && p.g == 20 && p.b == 60) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    ASSERT_GE(left, 0);
    // The frame covers a few points of the picture's edge; what shows is its middle.
    const float shownWidth = right - left + 1;
    EXPECT_GE(shownWidth, 265);
    EXPECT_LE(shownWidth, 285);
    // The picture node itself must keep the full 285-point width, whatever part of it the frame
    // covers.
    EXPECT_NEAR(shown->pictureArea->getChildren().at(0)->getBoundingBox().size.width, 285, 0.5);
    // Around it, the frame: not the sky behind.
    const engine::Color4B edge = harness.pixelAt(frame, left - 4, y);
    EXPECT_FALSE(edge.r == 105 && edge.g == 208 && edge.b == 238);
}

// A near-white thumbnail is written first. The loop runs in Japanese and then in language 0, the
// language used for the "list-en" screenshot.
TEST_F(ProgramListLooksTest, TitlesReadOnTheSkyInBothLanguages) {
    SaveData* record = store("くるま");
    HeadlessHarness::writeSolidPng(SaveDataManager::getInstance()->getImagePath(record), 285, 285,
                                   {250, 250, 250, 255});
    for (int language : {LocalizedResources::japanese, 0}) {
        SCOPED_TRACE(language);
        LocalizedResources::getInstance()->setLanguage(language);
        // Each pass adds a fresh SaveScene, so tiles and labels are built in the language that was
        // just set.
        openScreen();
        // Indices 0 and 1 are both expected to be shown tiles that have title labels. tile()
        // returning null here would crash the test rather than fail it.
        for (int index : {0, 1}) {
            engine::Label* title = tile(index)->titleLabel;
            const engine::Rect area = PressListener::worldBoundingBox(title);
            // Hides and shows the title label itself, so only the label's own pixels are measured
            // against what lies behind it.
            const auto measure =
                contrast::measureText(harness, area, [title](bool on) { title->setVisible(on); });
            EXPECT_GT(measure.textPixels, 50) << index;
            EXPECT_GE(measure.strokeContrast, 4.5) << index;
        }
        // The delete mode is on the screen, not only behind a long press.
        ASSERT_NE(screen->deleteModeButton, nullptr);
        const engine::Rect button = PressListener::worldBoundingBox(screen->deleteModeButton);
        // The button's centre must fall inside a 1024 by 768 rectangle at the origin.
        EXPECT_TRUE(engine::Rect(0, 0, 1024, 768).containsPoint(Vec2(button.getMidX(), button.getMidY())));
        ASSERT_TRUE(harness.captureFrameToPng(shot(language == 0 ? "list-en" : "list-ja")));
    }
}

// Two programs are stored. The test enters delete mode, taps a fixed point with nothing chosen,
// chooses one tile, then leaves the mode and checks nothing was deleted.
TEST_F(ProgramListLooksTest, TheDeleteButtonStartsAndEndsChoosingProgramsToDelete) {
    store("くるま");
    store("ひこうき");
    openScreen();
    const engine::Rect button = PressListener::worldBoundingBox(screen->deleteModeButton);
    harness.tap(0, button.getMidX(), button.getMidY());
    EXPECT_TRUE(screen->deleteMode);
    EXPECT_NE(screen->deleteBar, nullptr);
    // With nothing chosen, the delete button asks nothing.
    harness.stepFrames(1);
    // Any node added to the screen by that tap would change the child count, so an unchanged count
    // shows nothing opened.
    const size_t children = screen->getChildren().size();
    harness.tap(0, 412, 634);
    harness.stepFrames(1);
    EXPECT_EQ(screen->getChildren().size(), children);
    // Tiles are chosen by a tap now.
    const engine::Rect picture = PressListener::worldBoundingBox(tile(1)->pictureArea);
    // A tap on the picture of tile 1 now marks the tile. Both the tile's flag and the screen's
    // selection must agree.
    harness.tap(0, picture.getMidX(), picture.getMidY());
    EXPECT_TRUE(tile(1)->selected);
    EXPECT_EQ(screen->selection.size(), 1u);
    // The same button leaves the mode, choosing nothing.
    harness.tap(0, button.getMidX(), button.getMidY());
    EXPECT_FALSE(screen->deleteMode);
    EXPECT_TRUE(screen->selection.empty());
    // Leaving the mode clears the selection and keeps both records in the store.
    EXPECT_EQ(SaveDataManager::getInstance()->getDatas().size(), 2u);
}

}  // namespace
