/*
 * Puts an add tile and a saved-program tile side by side in a headless scene, over a layer whose
 * touch listener counts the moves it still receives. SetUp writes the two tile images into a
 * temporary folder, sends the store's writable path there and reloads the store, and TearDown puts
 * every one of these back. The fixture is also the tiles' listener and records each tap, title tap
 * and long press as a string. Each test drives touches and clock steps through the harness, then
 * checks those strings, the move count or the tile's picture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cards/LocalizedResources.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/testing/HeadlessHarness.h"
#include "saves/SaveDataManager.h"
#include "saves/SaveItemAddView.h"
#include "saves/SaveItemSavedView.h"

namespace {

namespace fs = std::filesystem;
using engine::HeadlessHarness;

// Two tiles side by side over a layer that stands for the scrolling list and
// records the moves it still receives.
class SaveItemViewTest : public ::testing::Test, public SaveItemViewListener {
  protected:
    void SetUp() override {
        // The store's data goes under this folder, not the user's, and SetUp keeps the old
        // writable path so TearDown can put it back.
        folder = HeadlessHarness::makeTempDirectory();
        fs::create_directories(folder + "/res");
        fs::create_directories(folder + "/data/savedatas");
        HeadlessHarness::writeSolidPng(folder + "/res/r_record_beginning.png", 570, 570,
                                       {255, 255, 255, 255});
        HeadlessHarness::writeSolidPng(folder + "/res/r_record_selected.png", 640, 1120, {255, 0, 0, 255});
        engine::FileUtils::getInstance()->addSearchPath(folder, true);
        previousWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(folder + "/data");
        // This must come after the writable path moves, so the store reads the empty temporary
        // folder.
        SaveDataManager::getInstance()->reload();
        // The add tile's title test expects this language's string.
        LocalizedResources::getInstance()->setLanguage(0);

        scene = harness.runScene();
        auto* list = engine::Layer::create();
        scene->addChild(list);
        auto* listListener = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so this listener goes on getting moves until a tile
        // takes them.
        listListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        listListener->onTouchMoved = [this](engine::Touch*, engine::Event*) { ++listMoves; };
        list->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listListener, list);

        // No thumbnail file exists yet, so the saved tile starts with the new-program picture.
        record = SaveData::create();
        record->title = "くるま";
        record->imagepath = "savedatas/img1.png";
        addTile = SaveItemAddView::create();
        savedTile = SaveItemSavedView::create(record.get());
        // Shifts the saved tile 350 points right: its picture centre is 500 where the add tile's
        // is 150.
        savedTile->setPosition(350, 0);
        for (SaveItemView* tile :
             {static_cast<SaveItemView*>(addTile.get()), static_cast<SaveItemView*>(savedTile.get())}) {
            tile->listener = this;
            scene->addChild(tile);
        }
        // One frame runs so every test starts from a scene that has already run.
        harness.stepFrames(1);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setWritablePath(previousWritable);
        // Runs after the writable path is restored, so the store drops the temporary records.
        SaveDataManager::getInstance()->reload();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        LocalizedResources::getInstance()->setLanguage(LocalizedResources::languageFromEnvironment());
    }

    void onItemTapped(SaveItemView* item) override {
        // std::to_string of the bool gives "1" for the saved tile and "0" for the add tile.
        events.push_back("tap " + std::to_string(item == savedTile.get()));
    }
    void onItemTitleTapped(SaveItemView* item) override {
        events.push_back("title " + std::to_string(item == savedTile.get()));
    }
    void onItemLongPressed(SaveItemView* item) override {
        events.push_back("long " + std::to_string(item == savedTile.get()));
    }

    // Read when the fixture is built, before SetUp adds the temporary folder, so TearDown restores
    // the earlier search paths.
    std::vector<std::string> savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
    std::string folder;
    std::string previousWritable;
    HeadlessHarness harness;
    engine::Scene* scene = nullptr;
    engine::RefPtr<SaveData> record;
    engine::RefPtr<SaveItemAddView> addTile;
    engine::RefPtr<SaveItemSavedView> savedTile;
    std::vector<std::string> events;
    int listMoves = 0;
};

// Picture centres: the add tile's at (150, 384), the saved tile's at (500, 384);
// titles just below 214.
constexpr float addPictureX = 150, savedPictureX = 500, pictureY = 384, titleY = 200;

TEST_F(SaveItemViewTest, QuickTapReportsOnce) {
    harness.touchBegan(0, savedPictureX, pictureY);
    // Pressing dims the picture to opacity 150. After the release and the clock steps it is back
    // at 255.
    EXPECT_EQ(savedTile->pictureArea->getOpacity(), 150);
    harness.step(0.1f);
    harness.touchEnded(0, savedPictureX, pictureY);
    // Three seconds passes the 2.3 s long press, so one "tap 1" shows the release cancelled it.
    harness.step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"tap 1"}));
    EXPECT_EQ(savedTile->pictureArea->getOpacity(), 255);
}

TEST_F(SaveItemViewTest, DragBeforeTheHoldScrollsAndReportsNothing) {
    harness.touchBegan(0, savedPictureX, pictureY);
    harness.step(0.1f);
    // A 12-point move after 0.1 s is a drag: no tile event fires and the list counts both moves.
    harness.touchMoved(0, savedPictureX - 12, pictureY);
    harness.step(0.5f);
    harness.touchMoved(0, savedPictureX - 40, pictureY);
    harness.touchEnded(0, savedPictureX - 40, pictureY);
    harness.step(3);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(listMoves, 2);  // the list followed the finger all the way
}

TEST_F(SaveItemViewTest, HoldOneSecondThenReleaseIsATapAndStopsTheListScrolling) {
    harness.touchBegan(0, addPictureX, pictureY);
    // After a full second's hold the tile keeps the moves, so listMoves stays 0. Coming back to
    // the start point still ends in a tap.
    harness.step(1.0f);
    harness.touchMoved(0, addPictureX + 30, pictureY);  // held: the list no longer sees it
    harness.touchMoved(0, addPictureX, pictureY);
    harness.touchEnded(0, addPictureX, pictureY);
    EXPECT_EQ(events, (std::vector<std::string>{"tap 0"}));
    EXPECT_EQ(listMoves, 0);
}

TEST_F(SaveItemViewTest, LongPressFiresAtTwoPointThreeSecondsAndNothingAfter) {
    harness.touchBegan(0, savedPictureX, pictureY);
    // 2.25 s reports nothing, and another 0.1 s crosses 2.3 s. The release that follows adds no
    // tap.
    harness.step(2.25f);
    EXPECT_TRUE(events.empty());
    harness.step(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"long 1"}));
    harness.touchEnded(0, savedPictureX, pictureY);
    EXPECT_EQ(events, (std::vector<std::string>{"long 1"}));
}

TEST_F(SaveItemViewTest, TitleTapReportsOnlyForSavedPrograms) {
    // A tap on the add tile's title reports nothing; only the saved tile's reports "title 1".
    harness.tap(0, addPictureX, titleY);
    harness.tap(0, savedPictureX, titleY);
    EXPECT_EQ(events, (std::vector<std::string>{"title 1"}));
    EXPECT_EQ(addTile->titleLabel->getString(), "Create new code");
    EXPECT_EQ(savedTile->titleLabel->getString(), "くるま");
}

TEST_F(SaveItemViewTest, ThumbnailIsShownWhenPresentAndReadAgainWhenRewritten) {
    auto picture = [this] { return savedTile->pictureArea->getChildren().at(0); };
    // With no thumbnail the only child is the 285-point new-program picture.
    EXPECT_EQ(picture()->getContentSize(), engine::Size(285, 285));  // missing: the new-program picture
    EXPECT_EQ(savedTile->pictureArea->getChildren().size(), 1u);

    // A thumbnail is shown 285 points wide whatever its pixels, in a frame
    // as wide as the tile.
    std::string thumbnail = folder + "/data/savedatas/img1.png";
    HeadlessHarness::writeSolidPng(thumbnail, 200, 200, {0, 0, 255, 255});
    savedTile->setSaveData(record.get());
    // Content size here is half the pixel size: 200 pixels give 100 points, and scaling brings the
    // box to 285.
    EXPECT_EQ(picture()->getContentSize(), engine::Size(100, 100));
    EXPECT_EQ(picture()->getBoundingBox().size, engine::Size(285, 285));
    ASSERT_EQ(savedTile->pictureArea->getChildren().size(), 2u);
    // A second child, a 300-point frame, appears beside the thumbnail.
    EXPECT_EQ(savedTile->pictureArea->getChildren().at(1)->getContentSize(), engine::Size(300, 300));

    HeadlessHarness::writeSolidPng(thumbnail, 240, 240, {0, 255, 0, 255});
    savedTile->setSaveData(record.get());
    // 240 pixels now give 120, so the file is read again, not reused. The child count stays at 2.
    EXPECT_EQ(picture()->getContentSize(), engine::Size(120, 120));  // read again
    EXPECT_EQ(picture()->getBoundingBox().size, engine::Size(285, 285));
    EXPECT_EQ(savedTile->pictureArea->getChildren().size(), 2u);
}

TEST_F(SaveItemViewTest, AThumbnailGoesWithTheTileBindingThatShowedIt) {
    engine::RefPtr<SaveData> other = SaveData::create();
    other->imagepath = "savedatas/img2.png";
    const std::string first = folder + "/data/savedatas/img1.png";
    HeadlessHarness::writeSolidPng(first, 200, 200, {0, 0, 255, 255});
    HeadlessHarness::writeSolidPng(folder + "/data/savedatas/img2.png", 240, 240, {0, 255, 0, 255});
    auto* cache = engine::Director::getInstance()->getTextureCache();
    savedTile->setSaveData(record.get());
    engine::RefPtr<engine::Texture2D> shown =
        static_cast<engine::Sprite*>(savedTile->pictureArea->getChildren().at(0))->getTexture();
    const std::size_t cached = cache->size();
    savedTile->setSaveData(other.get());  // the tile reused for another program
    // Drains autoreleased objects, so reference counts show only real owners.
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(cache->getTextureForKey(first), nullptr);
    // A count of 1 means only `shown` holds the old texture: neither the tile nor the cache does.
    EXPECT_EQ(shown->getReferenceCount(), 1u);  // only this test still holds the old thumbnail
    EXPECT_EQ(cache->size(), cached);           // the new one is not kept by the cache either
}

TEST_F(SaveItemViewTest, ThumbnailPathOutsideTheSaveFolderIsNeverRead) {
    HeadlessHarness::writeSolidPng(folder + "/data/elsewhere.png", 200, 200, {0, 0, 255, 255});
    // The ".." climbs out of savedatas, so the tile keeps the 285-point placeholder although the
    // file exists.
    record->imagepath = "savedatas/../elsewhere.png";
    savedTile->setSaveData(record.get());
    EXPECT_EQ(savedTile->pictureArea->getChildren().at(0)->getContentSize(), engine::Size(285, 285));
}

}  // namespace
