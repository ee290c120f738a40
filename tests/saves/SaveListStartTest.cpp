// Start-up as the program does it, with the writer in the background: the
// first tiles come from the list's head at once, the rest of the folder (the
// whole list, the program files it misses, leftovers) arrives from the
// writer's thread a few frames later, and every rule of the store still holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/PropertyList.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessHarness.h"
#include "saves/SaveDataManager.h"
#include "saves/SaveScene.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

class SaveListStartTest : public ::testing::Test {
  protected:
    static constexpr int kPrograms = 130;  // well past the list's head

    void SetUp() override {
        root = engine::HeadlessHarness::makeTempDirectory();
        fs::create_directories(fs::path(root) / "savedatas");
        previousWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(root);
        SaveScene::savedOffset = 0;
    }
    void TearDown() override {
        screen = nullptr;
        store()->writeImmediately();
        engine::Director::getInstance()->getScheduler()->runFunctionsInCocosThread();
        engine::FileUtils::getInstance()->setWritablePath(previousWritable);
        store()->reload();
        engine::AutoreleasePool::getInstance().drain();
        fs::remove_all(root);
    }
    static SaveDataManager* store() { return SaveDataManager::getInstance(); }

    static ValueMap entry(int number, const std::string& title) {
        const std::string name = std::to_string(number);
        return ValueMap{{"identifer", Value(number)},
                        {"title", Value(title)},
                        {"path", Value("savedatas/" + name + ".plist")},
                        {"imagepath", Value("savedatas/img" + name + ".png")},
                        {"modify", Value("2030/1/1 0:0:0")}};
    }
    void writeProgramFile(int number, const std::string& title) const {
        const ValueVector program{Value(ValueMap{{"title", Value(title)}})};
        std::ofstream(fs::path(root) / "savedatas" / (std::to_string(number) + ".plist"), std::ios::binary)
            << engine::PropertyList::toXml(Value(program));
    }
    // Programs 1 to count, listed in that order, each with its file.
    void writeFolder(int count) const {
        ValueVector entries;
        for (int number = 1; number <= count; ++number) {
            writeProgramFile(number, "program " + std::to_string(number));
            entries.push_back(Value(entry(number, "program " + std::to_string(number))));
        }
        writeList(entries, count);
    }
    void writeList(const ValueVector& entries, int lastid) const {
        engine::FileUtils::getInstance()->writeValueMapToFile(
            ValueMap{{"lastid", Value(lastid)}, {"datas", Value(entries)}}, root + "savedatas/list.plist");
    }
    // As the program starts: the writer runs, then the list screen opens.
    // No frame has run yet, so the writer's reading cannot have been taken.
    void startProgram() {
        store()->writeInBackground();
        store()->reload();
        auto* scene = harness.runScene();
        screen = SaveScene::create();
        scene->addChild(screen.get());
    }
    // Frames go on until the writer's reading has been handed back: it
    // starts after the first frame and arrives through the queue.
    void untilFolderRead() {
        for (int frame = 0; frame < 5 && !store()->isFullyLoaded(); ++frame) {
            harness.stepFrames(1);
            store()->finishWrites();
        }
        harness.stepFrames(1);
        ASSERT_TRUE(store()->isFullyLoaded());
    }
    std::vector<std::string> titlesShown() const {
        std::vector<std::string> titles;
        for (SaveItemView* tile : screen->visibleTiles) {
            titles.push_back(tile->saveData ? tile->saveData->title : "new");
        }
        return titles;
    }

    std::string root;
    std::string previousWritable;
    engine::HeadlessHarness harness;
    engine::RefPtr<SaveScene> screen;
};

TEST_F(SaveListStartTest, TheFirstTilesShowAtOnceAndTheRestOfTheListOnScroll) {
    writeFolder(kPrograms);
    startProgram();
    // The first frame: only the head is read, and the tiles show it right.
    EXPECT_EQ(titlesShown(), (std::vector<std::string>{"new", "program 1"}));
    EXPECT_FALSE(store()->isFullyLoaded());
    EXPECT_EQ(store()->count(), SaveDataManager::headEntries);
    SaveData* first = screen->visibleTiles.at(1)->saveData;

    untilFolderRead();
    ASSERT_EQ(store()->count(), static_cast<std::size_t>(kPrograms));
    EXPECT_EQ(store()->dataAt(0), first);  // the tile's record is the program's record
    EXPECT_EQ(store()->getLastId(), kPrograms);
    // The strip reaches the last program now, in list order.
    screen->scrollView->setScrollOffset(screen->scrollView->lowestOffset(), false);
    harness.stepFrames(1);
    ASSERT_FALSE(screen->visibleTiles.empty());
    EXPECT_EQ(screen->visibleTiles.back()->index, kPrograms);
    EXPECT_EQ(screen->visibleTiles.back()->saveData->title, "program " + std::to_string(kPrograms));
    for (SaveItemView* tile : screen->visibleTiles) {
        EXPECT_EQ(tile->saveData, store()->dataAt(static_cast<std::size_t>(tile->index - 1)));
    }
}

TEST_F(SaveListStartTest, AProgramTheListMissesArrivesAndLeftoversGo) {
    writeFolder(kPrograms);
    writeProgramFile(kPrograms + 1, "the lost one");
    const fs::path leftover = fs::path(root) / "savedatas" / "list.plist.tmp-AbC123";
    std::ofstream(leftover) << "half a list";
    startProgram();
    EXPECT_EQ(store()->count(), SaveDataManager::headEntries);

    untilFolderRead();
    ASSERT_EQ(store()->count(), static_cast<std::size_t>(kPrograms + 1));
    EXPECT_EQ(store()->dataAt(kPrograms)->title, "the lost one");
    EXPECT_FALSE(fs::exists(leftover));
    // Listed on disk too, so it stays listed at the next start.
    auto list = engine::FileUtils::getInstance()->getValueMapFromFile(root + "savedatas/list.plist");
    EXPECT_EQ(list["datas"].asValueVector().size(), static_cast<std::size_t>(kPrograms + 1));
    screen->scrollView->setScrollOffset(screen->scrollView->lowestOffset(), false);
    harness.stepFrames(1);
    EXPECT_EQ(screen->visibleTiles.back()->saveData->title, "the lost one");
    // A new program takes the number after every file on disk.
    engine::RefPtr<SaveData> made = SaveData::create();
    store()->saveProgram(made.get(), {});
    EXPECT_EQ(made->identifier, kPrograms + 2);
}

// A save made before the folder has been read waits for it: nothing on disk
// is decided from the head alone.
TEST_F(SaveListStartTest, ASaveBeforeTheFolderIsReadWaitsForItAndKeepsEveryProgram) {
    writeFolder(kPrograms);
    writeProgramFile(kPrograms + 1, "the lost one");
    startProgram();
    ASSERT_FALSE(store()->isFullyLoaded());
    SaveData* first = store()->dataAt(0);
    first->title = "renamed";  // the title editor's commit
    ASSERT_TRUE(store()->saveList());
    EXPECT_TRUE(store()->isFullyLoaded());
    auto list = engine::FileUtils::getInstance()->getValueMapFromFile(root + "savedatas/list.plist");
    const ValueVector& entries = list["datas"].asValueVector();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kPrograms + 1));
    EXPECT_EQ(entries.front().asValueMap().at("title").asString(), "renamed");
    EXPECT_EQ(entries.back().asValueMap().at("title").asString(), "the lost one");
    harness.stepFrames(1);  // the late hand-over changes nothing
    EXPECT_EQ(store()->dataAt(0), first);
    EXPECT_EQ(store()->count(), static_cast<std::size_t>(kPrograms + 1));
}

// Lists this program would not write: the first tiles are the whole read's
// first entries, or there are none until the folder is read.
TEST_F(SaveListStartTest, TheHeadOfAnOddListGivesWhatTheWholeReadGives) {
    const std::string entryXml =
        "<dict><key>identifer</key><integer>%N</integer><key>title</key><string>%T</string>"
        "<key>path</key><string>savedatas/%N.plist</string></dict>";
    auto entryText = [&](int number, const std::string& title) {
        std::string text = entryXml;
        for (std::size_t at; (at = text.find("%N")) != std::string::npos;) {
            text.replace(at, 2, std::to_string(number));
        }
        return text.replace(text.find("%T"), 2, title);
    };
    const std::string open =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>datas</key><array>";
    const std::string close = "</array><key>lastid</key><integer>9</integer></dict></plist>";
    struct Case {
        const char* name;
        std::string list;
        std::size_t headAtLeast;  // entries the head must give
    };
    const Case cases[] = {
        {"escaped text", open + entryText(1, "a &amp; b &lt;c&gt;") + entryText(2, "&#x3042;") + close, 2},
        {"a duplicate and a bad number",
         open + entryText(1, "one") + entryText(1, "again") + entryText(-5, "bad") + entryText(2, "two") +
             close,
         2},
        {"an empty entry first", open + "<dict/>" + entryText(1, "one") + close, 1},
        {"an entry that is no dictionary",
         open + entryText(1, "one") + "<string>x</string>" + entryText(2, "two") + close, 1},
        {"a comment inside an entry",
         open + entryText(1, "one") +
             "<dict><!-- </dict> --><key>identifer</key><integer>2</integer></dict>" + entryText(3, "three") +
             close,
         1},
        {"nested dictionaries",
         open +
             "<dict><key>x</key><dict><key>y</key><dict/></dict><key>identifer</key><integer>1</integer></"
             "dict>" +
             entryText(2, "two") + close,
         2},
        {"cut short", open + entryText(1, "one") + entryText(2, "two"), 0},
        {"not a list of ours", "bplist00 whatever", 0},
        {"empty", open + close, 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        for (int number = 1; number <= 3; ++number) {
            writeProgramFile(number, "file " + std::to_string(number));
        }
        std::ofstream(fs::path(root) / "savedatas" / "list.plist", std::ios::binary) << item.list;
        store()->writeInBackground();
        store()->reload();
        std::vector<std::pair<std::string, std::string>> head;
        std::vector<SaveData*> headRecords;
        for (std::size_t i = 0; i < store()->count(); ++i) {
            head.emplace_back(store()->dataAt(i)->path, store()->dataAt(i)->title);
            headRecords.push_back(store()->dataAt(i));
        }
        EXPECT_GE(head.size(), item.headAtLeast);
        const auto& all = store()->getDatas();  // waits for the whole read
        ASSERT_GE(all.size(), head.size());
        for (std::size_t i = 0; i < head.size(); ++i) {
            EXPECT_EQ(all.at(i)->path, head[i].first) << i;
            EXPECT_EQ(all.at(i)->title, head[i].second) << i;
            EXPECT_EQ(all.at(i), headRecords[i]) << i;
        }
        store()->writeImmediately();
        harness.stepFrames(1);
        store()->releaseLock();  // an open lock file cannot be removed on Windows
        fs::remove_all(fs::path(root) / "savedatas");
        fs::create_directories(fs::path(root) / "savedatas");
    }
}

}  // namespace
