/*
 * Drives the saved-program list screen headlessly and checks what it shows and stores. The fixture
 * writes grey placeholder pictures into a temporary folder and makes that folder both searchable
 * and writable. It reloads the save store from it and replaces the editor opener with a recorder
 * of which record a tap opens. Each test stores some programs, opens a SaveScene in a running
 * scene, then scrolls, taps, long-presses or types through the harness. It then checks the visible
 * tiles, the tile pool, delete mode, the store and the files on disk. The statics savedOffset and
 * toldLockedOut outlive any one screen, so tests that reopen the screen depend on them carrying
 * over.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cerrno>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/EditBox.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessHarness.h"
#include "saves/SaveDataManager.h"
#include "saves/SaveScene.h"
#include "saves/ScreenNavigator.h"
#include "widgets/AlertView.h"

namespace {

namespace fs = std::filesystem;
using engine::HeadlessHarness;

// A list screen over a store of `programs` saved programs in a temporary folder.
class SaveSceneTest : public ::testing::Test {
  protected:
    // The writable path is changed before the store is reloaded, so the store reads the empty data
    // folder and never the user's saves. savedOffset is static, so it is reset here or one test's
    // scroll position would leak into the next.
    void SetUp() override {
        folder = HeadlessHarness::makeTempDirectory();
        fs::create_directories(folder + "/res");
        fs::create_directories(folder + "/data");
        // Each name the screen loads gets a solid grey PNG of the given pixel size, so layout and
        // hit tests work without real artwork.
        const std::pair<const char*, std::pair<int, int>> pictures[] = {
            {"r_record_beginning.png", {570, 570}},  {"r_record_selected.png", {640, 1120}},
            {"r_recode_clean.png", {320, 120}},      {"r_recode_clean_cancel.png", {320, 120}},
            {"alert_window_pink.png", {1200, 720}},  {"alert_window_ok.png", {400, 140}},
            {"alert_window_cancel.png", {400, 140}}, {"r_save_entry_back.png", {600, 428}},
        };
        for (const auto& [name, size] : pictures) {
            HeadlessHarness::writeSolidPng(folder + "/res/" + name, size.first, size.second,
                                           {200, 200, 200, 255});
        }
        engine::FileUtils::getInstance()->addSearchPath(folder, true);
        // Kept so TearDown can put the writable path back before the next test reloads the store.
        previousWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(folder + "/data");
        SaveDataManager::getInstance()->reload();
        SaveScene::savedOffset = 0;
        // A tap that would open the editor only records its record here, so no editor scene
        // replaces the list; nullptr stands for the new-program tile.
        ScreenNavigator::setEditorOpener([this](SaveData* data) { opened.push_back(data); });
    }
    // The opener is cleared first because its lambda captures this fixture. The screen is released
    // before the store reloads from the restored writable path. Search paths go back to what was
    // captured at construction, before SetUp added the folder.
    void TearDown() override {
        ScreenNavigator::setEditorOpener(nullptr);
        screen = nullptr;
        engine::FileUtils::getInstance()->setWritablePath(previousWritable);
        SaveDataManager::getInstance()->reload();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }

    // Titles run "program 1" to "program N" in store order. Each title is set after its record is
    // saved, and the single saveList at the end writes the list once for all records.
    void storePrograms(int count) {
        for (int i = 0; i < count; ++i) {
            engine::RefPtr<SaveData> record = SaveData::create();
            SaveDataManager::getInstance()->saveProgram(record.get(), {});
            record->title = "program " + std::to_string(i + 1);
        }
        SaveDataManager::getInstance()->saveList();
    }
    // One frame is stepped so the new screen has entered its scene and built its tiles before a
    // test inspects them.
    void openScreen() {
        auto* scene = harness.runScene();
        screen = SaveScene::create();
        scene->addChild(screen.get());
        harness.stepFrames(1);
    }
    // Index 0 is always the new-program tile, and tile k above 0 shows getDatas()[k - 1].
    std::vector<int32_t> visibleIndexes() const {
        std::vector<int32_t> indexes;
        for (SaveItemView* tile : screen->visibleTiles) indexes.push_back(tile->index);
        return indexes;
    }
    // Centre of tile n's picture on screen at the current offset.
    float pictureX(int n) const {
        // Tile 0 starts at x 362, tiles are 350 apart and a picture's centre is 150 in; the offset
        // is negative once the strip has moved left. With n = 2 at offset -350: 362 + 700 + 150 -
        // 350 = 862.
        return 362 + 350 * static_cast<float>(n) + 150 + screen->scrollView->getScrollOffset().x;
    }
    void longPress(int n) {
        // One 2.4-second step between touch down and up makes the touch count as held rather than
        // tapped.
        harness.touchBegan(0, pictureX(n), 384);
        harness.step(2.4f);
        harness.touchEnded(0, pictureX(n), 384);
    }
    void tap(int n) { harness.tap(0, pictureX(n), 384); }
    // Scrolls so that the strip starts one tile before tile n.
    void scrollTo(int n) {
        // With n = 2 the offset becomes -350, which puts tile 2's picture centre at 862, inside
        // the window.
        screen->scrollView->setScrollOffset(engine::Vec2(-350.0f * static_cast<float>(n - 1), 0), false);
    }

    // Captured when the fixture is constructed, before SetUp adds the temporary folder.
    std::vector<std::string> savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
    std::string folder;
    std::string previousWritable;
    HeadlessHarness harness;
    engine::RefPtr<SaveScene> screen;
    std::vector<SaveData*> opened;
};

TEST_F(SaveSceneTest, EmptyListShowsOnlyTheNewProgramTileCentred) {
    openScreen();
    EXPECT_EQ(visibleIndexes(), std::vector<int32_t>{0});
    // A single tile gives a strip exactly one window wide, and 362 = (1024 - 300) / 2 centres a
    // 300-wide tile.
    EXPECT_EQ(screen->scrollView->getContentSize().width, 1024);
    EXPECT_EQ(screen->visibleTiles.front()->getPositionX(), 362);
    tap(0);
    ASSERT_EQ(opened.size(), 1u);
    // The new-program tile reports nullptr to the opener.
    EXPECT_EQ(opened[0], nullptr);  // a new program
}

TEST_F(SaveSceneTest, TenProgramsMakeAStripOf4524WithItsEndAtMinus3500) {
    storePrograms(10);
    openScreen();
    // Eleven tiles: 362 + 10 × 350 + 300 + 362 = 4524, and the end offset is 1024 - 4524 = -3500.
    // At offset 0, tile 2 would start at 1062, past the window, so only tiles 0 and 1 are visible.
    EXPECT_EQ(screen->scrollView->getContentSize().width, 4524);
    EXPECT_EQ(screen->scrollView->lowestOffset().x, -3500);
    EXPECT_EQ(visibleIndexes(), (std::vector<int32_t>{0, 1}));

    screen->scrollView->setScrollOffset(screen->scrollView->lowestOffset(), false);
    // Moving the strip also updates the remembered offset.
    EXPECT_EQ(SaveScene::savedOffset, -3500);
    // At -3500, tile 8 spans -338 to -38 and is gone, while tiles 9 and 10 lie inside the window.
    EXPECT_EQ(visibleIndexes(), (std::vector<int32_t>{9, 10}));
    // Every tile that left the window went to the pool: never more than four exist.
    EXPECT_LE(screen->visibleTiles.size() + screen->tilePool.size(), 5u);
    // The last tile, index 10, shows the tenth record, at store index 9.
    EXPECT_EQ(screen->visibleTiles.back()->saveData, SaveDataManager::getInstance()->getDatas().at(9));
}

TEST_F(SaveSceneTest, AWheelTurnMovesTheStripATileAndStopsAtItsEnds) {
    storePrograms(10);
    openScreen();
    const struct {
        float turns;
        float offset;
    } steps[] = {{1, -350}, {2, -1050}, {-1, -700}, {-5, 0}, {40, -3500}, {1, -3500}};
    for (const auto& step : steps) {
        harness.mouseScroll(512, 384, 0, step.turns);
        EXPECT_EQ(screen->scrollView->getScrollOffset().x, step.offset) << step.turns;
    }
    EXPECT_EQ(visibleIndexes(), (std::vector<int32_t>{9, 10}));
}

TEST_F(SaveSceneTest, AJumpFartherThanTheWindowStillFillsIt) {
    storePrograms(30);
    openScreen();
    // The jumps skip many tiles at once, both leftward and back, including a return to 0.
    for (float x : {-5000.0f, -200.0f, -9000.0f, -10150.0f, 0.0f}) {
        screen->scrollView->setScrollOffset(engine::Vec2(x, 0), false);
        // Tile k's right edge sits at 662 + 350k + x, so the first visible tile is the smallest k
        // with that edge at 0 or beyond. For x = -5000: (5000 - 662) / 350 = 12.39, which rounds
        // up to 13, and tile 13's right edge is at 212.
        int first = static_cast<int>(std::ceil((-x - 662) / 350));
        ASSERT_FALSE(screen->visibleTiles.empty()) << x;
        EXPECT_EQ(screen->visibleTiles.front()->index, std::max(first, 0)) << x;
        EXPECT_GE(screen->visibleTiles.size(), 2u) << x;
    }
}

TEST_F(SaveSceneTest, ScrollingAcrossTheStripRecyclesTiles) {
    storePrograms(30);
    openScreen();
    // Steps of 37 fall between tile boundaries, so tiles cross the window edges at many different
    // phases. -10000 stays short of the 30-program end offset of -10500.
    for (float x = 0; x > -10000; x -= 37) {
        screen->scrollView->setScrollOffset(engine::Vec2(x, 0), false);
        ASSERT_LE(screen->visibleTiles.size(), 4u);
        auto indexes = visibleIndexes();
        // Visible tiles stay in order with no gaps, and each one shows the record at its index
        // minus one.
        for (std::size_t i = 1; i < indexes.size(); ++i) ASSERT_EQ(indexes[i], indexes[i - 1] + 1);
        for (SaveItemView* tile : screen->visibleTiles) {
            if (tile->index > 0) {
                ASSERT_EQ(tile->saveData, SaveDataManager::getInstance()->getDatas().at(tile->index - 1));
            }
        }
    }
    EXPECT_LE(screen->tilePool.size(), 4u);
}

TEST_F(SaveSceneTest, ReturningRestoresTheRememberedOffsetClampedToTheStrip) {
    storePrograms(10);
    openScreen();
    screen->scrollView->setScrollOffset(engine::Vec2(-1234.6f, 0), false);
    // The offset is remembered as a whole number: -1234.6 becomes -1234.
    EXPECT_EQ(SaveScene::savedOffset, -1234);
    screen = nullptr;
    openScreen();  // a new list screen, as after leaving the editor
    EXPECT_EQ(screen->scrollView->getScrollOffset().x, -1234);
    // At -1234, tile 1's right edge is at -222 and tile 2's is at 128, so tile 2 comes first.
    EXPECT_EQ(visibleIndexes().front(), 2);

    SaveScene::savedOffset = -99999;  // programs were deleted meanwhile
    screen = nullptr;
    openScreen();
    // A remembered offset past the strip's end is clamped to -3500.
    EXPECT_EQ(screen->scrollView->getScrollOffset().x, -3500);
}

TEST_F(SaveSceneTest, DeleteModeSelectsTogglesAndLeavesWithTheLastSelection) {
    storePrograms(3);
    openScreen();
    longPress(0);  // the new-program tile cannot be deleted
    EXPECT_FALSE(screen->deleteMode);

    longPress(1);
    EXPECT_TRUE(screen->deleteMode);
    ASSERT_NE(screen->deleteBar, nullptr);
    EXPECT_EQ(screen->selection.size(), 1u);
    // At offset 0 the visible tiles are indexes 0 and 1, so position 1 is the long-pressed tile.
    EXPECT_TRUE(screen->visibleTiles.at(1)->selectedMark->isVisible());

    scrollTo(2);
    tap(2);
    EXPECT_EQ(screen->selection.size(), 2u);
    tap(0);  // nothing in delete mode
    EXPECT_TRUE(opened.empty());
    tap(1);
    tap(2);
    // Tapping both selected tiles deselects them, and an empty selection ends delete mode and
    // removes its bar.
    EXPECT_TRUE(screen->selection.empty());
    EXPECT_FALSE(screen->deleteMode);
    EXPECT_EQ(screen->deleteBar, nullptr);
}

TEST_F(SaveSceneTest, CancelClearsEveryChoiceEvenOffScreen) {
    storePrograms(6);
    openScreen();
    longPress(1);
    // Tile 1 leaves the window here, and pictureX(5) comes to 362 + 1750 + 150 - 1400 = 862.
    screen->scrollView->setScrollOffset(engine::Vec2(-1400, 0), false);
    tap(5);
    EXPECT_EQ(screen->selection.size(), 2u);
    harness.tap(0, 612, 634);  // cancel
    EXPECT_TRUE(screen->selection.empty());
    EXPECT_FALSE(screen->deleteMode);
    screen->scrollView->setScrollOffset(engine::Vec2(0, 0), false);
    // Tile 1 comes back from the pool or is built again, and it must not still carry the cancelled
    // choice.
    for (SaveItemView* tile : screen->visibleTiles) EXPECT_FALSE(tile->selected);
}

TEST_F(SaveSceneTest, ConfirmedDeletionRemovesTheChosenProgramsAndKeepsTheOrder) {
    storePrograms(3);
    auto datas = SaveDataManager::getInstance()->getDatas();
    openScreen();
    longPress(1);
    scrollTo(2);
    tap(2);
    harness.tap(0, 412, 634);  // delete
    // Each short step lets the dialog finish appearing or closing before the next tap.
    harness.step(0.1f);
    harness.tap(0, 30, 30);  // outside the dialog: it closes, the choice stays
    harness.step(0.1f);
    EXPECT_TRUE(screen->deleteMode);
    EXPECT_EQ(screen->selection.size(), 2u);

    harness.tap(0, 412, 634);
    harness.step(0.1f);
    harness.tap(0, 362, 284);  // OK
    harness.step(0.1f);
    ASSERT_EQ(SaveDataManager::getInstance()->getDatas().size(), 1u);
    EXPECT_EQ(SaveDataManager::getInstance()->getDatas().at(0), datas.at(2));
    // Program files are named by record number, so the first two records' files are gone and the
    // third's stays.
    EXPECT_FALSE(fs::exists(folder + "/data/savedatas/1.plist"));
    EXPECT_FALSE(fs::exists(folder + "/data/savedatas/2.plist"));
    EXPECT_TRUE(fs::exists(folder + "/data/savedatas/3.plist"));
    EXPECT_FALSE(screen->deleteMode);
    EXPECT_EQ(visibleIndexes(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(screen->visibleTiles.at(1)->saveData, datas.at(2));
}

TEST_F(SaveSceneTest, TappingASavedProgramOpensIt) {
    storePrograms(2);
    openScreen();
    scrollTo(2);
    tap(2);
    ASSERT_EQ(opened.size(), 1u);
    // scrollTo(2) brings tile 2 into reach, and it opens the second record.
    EXPECT_EQ(opened[0], SaveDataManager::getInstance()->getDatas().at(1));
}

TEST_F(SaveSceneTest, RenamingCommitsWhatWasTypedWhenTheShadeIsTapped) {
    storePrograms(2);
    openScreen();
    // A tap at height 200 hits the title rather than the picture, which long presses and opening
    // use at 384.
    harness.tap(0, pictureX(1), 200);  // the title of the first program
    ASSERT_NE(screen->editOverlay, nullptr);
    ASSERT_NE(screen->titleBox, nullptr);
    EXPECT_TRUE(screen->titleBox->isEditing());
    EXPECT_EQ(screen->titleBox->getText(), "program 1");

    screen->titleBox->setText("");
    screen->titleBox->insertText("ぼくの くるま");
    harness.tap(0, 100, 700);  // the shaded area
    EXPECT_EQ(screen->editOverlay, nullptr);
    EXPECT_EQ(SaveDataManager::getInstance()->getDatas().at(0)->title, "ぼくの くるま");
    EXPECT_EQ(screen->visibleTiles.at(1)->titleLabel->getString(), "ぼくの くるま");
    harness.step(0.2f);  // the delayed commit after editing ended finds nothing to do

    SaveDataManager::getInstance()->reload();
    EXPECT_EQ(SaveDataManager::getInstance()->getDatas().at(0)->title, "ぼくの くるま");
}

TEST_F(SaveSceneTest, RenamingToAnEmptyTitleWithReturnStoresIt) {
    storePrograms(1);
    openScreen();
    harness.tap(0, pictureX(1), 200);
    ASSERT_NE(screen->titleBox, nullptr);
    // Twenty backspaces empty the nine-character title with room to spare.
    for (int i = 0; i < 20; ++i) screen->titleBox->keyPressed(engine::TextInputClient::Key::BACKSPACE);
    screen->titleBox->keyPressed(engine::TextInputClient::Key::RETURN);
    EXPECT_NE(screen->editOverlay, nullptr);  // committed a moment later
    harness.step(0.15f);
    EXPECT_EQ(screen->editOverlay, nullptr);
    SaveDataManager::getInstance()->reload();
    EXPECT_EQ(SaveDataManager::getInstance()->getDatas().at(0)->title, "");
}

TEST_F(SaveSceneTest, TitlesCannotBeEditedInDeleteModeOrOnTheNewProgramTile) {
    storePrograms(1);
    openScreen();
    harness.tap(0, pictureX(0), 200);
    EXPECT_EQ(screen->editOverlay, nullptr);
    longPress(1);
    harness.tap(0, pictureX(1), 200);
    EXPECT_EQ(screen->editOverlay, nullptr);
}

// Files can vanish behind the screen's back (another copy of the program, a
// person tidying the folder). The tile stays, shows the empty picture when it
// is shown again, opens an empty program, and can still be saved or deleted.
TEST_F(SaveSceneTest, ProgramFileDeletedWhileItsTileIsShown) {
    storePrograms(10);
    const std::string files = folder + "/data/savedatas/";
    // Thumbnails are named after the record number, like the program files.
    HeadlessHarness::writeSolidPng(files + "img2.png", 200, 200, {0, 0, 255, 255});
    openScreen();
    scrollTo(2);
    // Tiles are looked up by index because recycling changes which object shows which index;
    // nullptr means the tile is not visible.
    auto tileFor = [this](int index) -> SaveItemView* {
        for (SaveItemView* tile : screen->visibleTiles) {
            if (tile->index == index)
                return tile;
        }
        return nullptr;
    };
    // The picture area's first child is the picture being shown.
    auto pictureSize = [&tileFor] { return tileFor(2)->pictureArea->getChildren().at(0)->getContentSize(); };
    ASSERT_NE(tileFor(2), nullptr);
    // The 200-pixel file is shown at 100 by 100.
    EXPECT_EQ(pictureSize(), engine::Size(100, 100));  // its thumbnail

    fs::remove(files + "2.plist");
    fs::remove(files + "img2.png");
    // Scrolled away (the tile is recycled) and back: it is drawn from the store again.
    screen->scrollView->setScrollOffset(engine::Vec2(-3500, 0), false);
    harness.stepFrames(1);
    scrollTo(2);
    harness.stepFrames(1);
    ASSERT_NE(tileFor(2), nullptr);
    EXPECT_EQ(pictureSize(), engine::Size(285, 285));  // the empty picture
    // The title still comes from the record in memory.
    EXPECT_EQ(tileFor(2)->titleLabel->getString(), "program 2");

    auto* store = SaveDataManager::getInstance();
    SaveData* second = store->getDatas().at(1);
    tap(2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], second);
    EXPECT_TRUE(store->loadProgram(second).empty());
    // A missing file is not a damaged one: nothing is kept aside.
    for (const auto& entry : fs::directory_iterator(files)) {
        EXPECT_EQ(entry.path().string().find(SaveDataManager::brokenSuffix), std::string::npos)
            << entry.path();
    }
    // Saving it again writes the same number's file; no number is spent.
    engine::ValueVector program{
        engine::Value(engine::ValueMap{{"tab", engine::Value(0)}, {"index", engine::Value(0)}})};
    EXPECT_TRUE(store->saveProgram(second, program));
    EXPECT_EQ(store->loadProgram(second).size(), 1u);
    // The record number stays at 10.
    EXPECT_EQ(store->getLastId(), 10);

    // Deleting it once its files are gone again leaves the others as they were.
    fs::remove(files + "2.plist");
    longPress(2);
    ASSERT_TRUE(screen->deleteMode);
    harness.tap(0, 412, 634);  // delete
    harness.step(0.1f);
    harness.tap(0, 362, 284);  // OK
    harness.step(0.1f);
    ASSERT_EQ(store->getDatas().size(), 9u);
    // Only the chosen record leaves the store.
    EXPECT_FALSE(store->getDatas().contains(second));
    EXPECT_TRUE(fs::exists(files + "1.plist"));
    EXPECT_TRUE(fs::exists(files + "3.plist"));
    store->reload();
    // After a reload from disk the store still lists nine records, with the last number still 10.
    EXPECT_EQ(store->getDatas().size(), 9u);
    EXPECT_EQ(store->getLastId(), 10);
}

}  // namespace

namespace {

// Only direct children are counted, so an alert nested deeper is not seen.
int alertsOn(engine::Node* screen) {
    int count = 0;
    for (engine::Node* child : screen->getChildren()) count += dynamic_cast<AlertView*>(child) ? 1 : 0;
    return count;
}

#ifndef _WIN32  // fork() has no Windows counterpart
// A second copy of the application on the same folder says so when its list
// first shows; the first copy's list says nothing.
TEST_F(SaveSceneTest, SecondCopyIsToldOnceThatItSavesNothing) {
    storePrograms(2);
    // The once-per-run flag is cleared so this test does not depend on earlier ones.
    SaveScene::toldLockedOut = false;
    openScreen();
    EXPECT_EQ(alertsOn(screen.get()), 0);
    // The fork happens after the parent's screen has opened with the store loaded in this process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveDataManager::getInstance()->releaseLock();  // stands for a process of its own
        SaveDataManager::getInstance()->reload();
        openScreen();
        // Failed gtest checks in the child would not reach the parent, so the child reports one
        // result through its exit code. That code is 0 only if it saw one alert with both
        // programs, and then none on a second opening.
        bool ok = alertsOn(screen.get()) == 1 && SaveDataManager::getInstance()->getDatas().size() == 2;
        openScreen();
        ok = ok && alertsOn(screen.get()) == 0;  // once a run
        screen = nullptr;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashed or was killed fails here rather than reading as a pass.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

// A deletion that cannot be written keeps the program and says why.
TEST_F(SaveSceneTest, DeletionThatCannotBeWrittenKeepsTheProgramAndSaysWhy) {
    storePrograms(2);
    openScreen();
    // The selection is filled directly, which skips the long press and delete bar.
    screen->selection.pushBack(SaveDataManager::getInstance()->getDatas().at(0));
    // Every write now fails with a full-disk error, including the one that would record the
    // deletion.
    engine::FileUtils::getInstance()->failWritesWith = [](const std::string&) { return ENOSPC; };
    screen->confirmDeletion();
    harness.stepFrames(5);
    // (512 - 150, 384 - 100) is the same OK button point, 362, 284, used by the other deletion
    // tests.
    harness.tap(0, 1024 * 0.5f - 150, 768 * 0.5f - 100);  // OK
    harness.stepFrames(10);
    // Reset before the checks, because SaveSceneTest's TearDown does not clear this hook and later
    // tests would otherwise fail to write.
    engine::FileUtils::getInstance()->failWritesWith = nullptr;
    EXPECT_EQ(SaveDataManager::getInstance()->getDatas().size(), 2u);
    EXPECT_EQ(alertsOn(screen.get()), 1);  // the confirmation went, the reason came
}

}  // namespace
