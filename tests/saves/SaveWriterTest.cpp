// Saves written behind the frames: the main thread hands the file over and
// goes on; the order on disk, the atomic write, the last state at exit and
// the failure sign all still hold.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <vector>

#include <SDL_image.h>

#include "engine/core/Director.h"
#include "engine/core/PropertyList.h"
#include "engine/render/RenderTexture.h"
#include "engine/testing/HeadlessHarness.h"
#include "saves/SaveStoreFixture.h"

namespace {

class SaveWriterTest : public SaveStoreFixture {
  protected:
    void SetUp() override {
        SaveStoreFixture::SetUp();
        store()->writeInBackground();
    }
    void TearDown() override {
        store()->writeImmediately();
        store()->clearWriteListener(this);
        runMainThreadQueue();
        SaveStoreFixture::TearDown();
    }
    static void runMainThreadQueue() {
        engine::Director::getInstance()->getScheduler()->runFunctionsInCocosThread();
    }

    // From now on every file written is noted, by name, in the order written,
    // from whichever thread writes it.
    void recordWrites() {
        FileUtils::getInstance()->failWritesWith = [this](const std::string& path) {
            std::lock_guard<std::mutex> guard(writtenLock_);
            written_.push_back(fs::path(path).filename().string());
            return 0;
        };
    }
    std::vector<std::string> written() {
        std::lock_guard<std::mutex> guard(writtenLock_);
        return written_;
    }

    // The cards of a program file on disk, without its title entry.
    std::size_t cardsOnDisk(const SaveData* record, const std::string& under = "") {
        auto program = engine::PropertyList::parseVector(readRaw(under + record->path));
        if (!program) {
            return static_cast<std::size_t>(-1);
        }
        std::size_t cards = 0;
        for (const Value& element : *program) {
            cards += element.asValueMap().count("tab");
        }
        return cards;
    }

    // A thumbnail-sized picture of one colour, as the editor renders one.
    engine::RefPtr<engine::RenderTexture> pictureOf(uint8_t red) {
        engine::RefPtr<engine::RenderTexture> picture =
            engine::RenderTexture::create(SaveDataManager::thumbnailSide, SaveDataManager::thumbnailSide);
        picture->beginWithClear(red / 255.0f, 0.5f, 0.25f, 1);
        picture->end();
        return picture;
    }
    // The red of the thumbnail's first pixel, -1 when it is no whole picture.
    int redOnDisk(const std::string& relative) {
        SDL_Surface* read = IMG_Load(file(relative).string().c_str());
        if (!read) {
            return -1;
        }
        SDL_Surface* pixels = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(read);
        const int red = pixels && pixels->w == 285 ? static_cast<const uint8_t*>(pixels->pixels)[0] : -1;
        SDL_FreeSurface(pixels);
        return red;
    }
    bool noTemporaries() {
        for (const auto& item : fs::directory_iterator(root_ / "savedatas")) {
            if (FileUtils::isTemporaryName(item.path().filename().string())) {
                return false;
            }
        }
        return true;
    }

    engine::HeadlessHarness harness_;

  private:
    std::mutex writtenLock_;
    std::vector<std::string> written_;
};

TEST_F(SaveWriterTest, ABurstOfDropsThenTheEndOfTheProgramLeavesTheLastStateOnDisk) {
    engine::RefPtr<SaveData> record = storeNew(1);
    for (int cards = 2; cards <= 40; ++cards) {
        store()->saveProgram(record.get(), programWith(cards));
    }
    store()->finishWrites();  // what the program does before it ends
    EXPECT_EQ(cardsOnDisk(record.get()), 40u);
    runMainThreadQueue();
    EXPECT_FALSE(store()->lastFailure());
    for (const auto& item : fs::directory_iterator(root_ / "savedatas")) {
        EXPECT_FALSE(FileUtils::isTemporaryName(item.path().filename().string()));
    }
}

TEST_F(SaveWriterTest, WritesReachTheDiskInTheOrderOfTheSaves) {
    engine::RefPtr<SaveData> first = storeNew(1);
    store()->finishWrites();
    recordWrites();
    store()->saveProgram(first.get(), programWith(2));  // handed over
    engine::RefPtr<SaveData> second = storeNew(1);      // a new program: its file, then the list
    store()->saveProgram(first.get(), programWith(3));
    store()->finishWrites();
    const std::vector<std::string> expected{"1.plist", "2.plist", "list.plist", "1.plist"};
    EXPECT_EQ(written(), expected);
    EXPECT_EQ(cardsOnDisk(first.get()), 3u);
    EXPECT_EQ(listOnDisk()["datas"].asValueVector().size(), 2u);
}

TEST_F(SaveWriterTest, AFailedWriteIsToldOnTheMainThreadAndASaveThatWorksClearsIt) {
    engine::RefPtr<SaveData> record = storeNew(1);
    int told = 0;
    store()->setWriteListener(this, [&] { ++told; });
    FileUtils::getInstance()->failWritesWith = [](const std::string& path) {
        return path.find("1.plist") != std::string::npos ? ENOSPC : 0;
    };
    store()->saveProgram(record.get(), programWith(2));
    store()->finishWrites();
    EXPECT_EQ(told, 0);  // nothing is told off the main thread
    runMainThreadQueue();
    EXPECT_EQ(told, 1);
    ASSERT_TRUE(store()->lastFailure());
    EXPECT_EQ(store()->lastFailure()->error, ENOSPC);
    EXPECT_EQ(cardsOnDisk(record.get()), 1u);  // the previous file is whole

    FileUtils::getInstance()->failWritesWith = nullptr;
    store()->saveProgram(record.get(), programWith(3));  // the sign's retry
    store()->finishWrites();
    runMainThreadQueue();
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(store()->lastFailure());
    EXPECT_EQ(cardsOnDisk(record.get()), 3u);
}

TEST_F(SaveWriterTest, AThumbnailIsEncodedAndWrittenBehindTheFramesAfterItsProgramFile) {
    engine::RefPtr<SaveData> record = storeNew(1);
    store()->finishWrites();
    recordWrites();
    int done = 0;
    store()->saveProgram(record.get(), programWith(2));  // a drop, handed over
    store()->saveImage(record.get(), pictureOf(200).get(), [&] { ++done; });
    store()->finishWrites();
    EXPECT_EQ(done, 0);  // told on the main thread only, after the write
    runMainThreadQueue();
    EXPECT_EQ(done, 1);
    const std::vector<std::string> expected{"1.plist", "img1.png"};
    EXPECT_EQ(written(), expected);
    EXPECT_EQ(redOnDisk(record->imagepath), 200);
    EXPECT_TRUE(SaveDataManager::thumbnailFits(store()->getImagePath(record.get())));
    EXPECT_TRUE(noTemporaries());
}

// Back presses in a burst (each press's list opening waits for its picture),
// then the end of the program: the last picture is the one on disk, every
// press is told, in order, and the pictures replaced while waiting are never written.
TEST_F(SaveWriterTest, ABurstOfThumbnailsThenTheEndOfTheProgramLeavesTheLastOnDisk) {
    engine::RefPtr<SaveData> record = storeNew(1);
    store()->finishWrites();
    std::mutex lock;
    int pictureWrites = 0;
    FileUtils::getInstance()->failWritesWith = [&](const std::string& path) {
        std::lock_guard<std::mutex> guard(lock);
        pictureWrites += path.find("img1.png") != std::string::npos;
        return 0;
    };
    std::vector<int> told;
    {
        // Held up behind a slow write, as on a busy disk, so the presses queue.
        std::unique_lock<std::mutex> holdUp(lock);
        store()->saveProgram(record.get(), programWith(2));
        for (int press = 1; press <= 5; ++press) {
            store()->saveImage(record.get(), pictureOf(static_cast<uint8_t>(40 * press)).get(),
                               [&told, press] { told.push_back(press); });
        }
    }
    store()->finishWrites();
    runMainThreadQueue();
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(redOnDisk(record->imagepath), 200);
    EXPECT_EQ(pictureWrites, 1);
    EXPECT_TRUE(noTemporaries());
}

#ifndef _WIN32  // fork() has no Windows counterpart
// Runs body in a forked child that ends with it; the child's exit code, -1
// when it did not exit (or could not be started).
int exitCodeOfChild(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SaveWriterTest, ACrashInTheMiddleOfABackgroundThumbnailWriteLeavesThePreviousPictureWhole) {
    engine::RefPtr<SaveData> record = storeNew(1);
    store()->writeImmediately();  // no thread across the fork
    store()->saveImage(record.get(), pictureOf(60).get(), {});
    ASSERT_EQ(redOnDisk(record->imagepath), 60);
    // Each step of the write in turn: create, write, flush, close, rename.
    for (long step = 1; step <= 5; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        const int exitCode = exitCodeOfChild([&] {
            store()->writeInBackground();
            FileUtils::getInstance()->setKillAtWriteStep(FileUtils::getInstance()->writeStepCount() + step);
            // The listed record: start-up made it anew.
            store()->saveImage(store()->getDatas().at(0), pictureOf(250).get(), {});
            store()->finishWrites();
        });
        EXPECT_EQ(exitCode, 77);  // the writer died, as a crash would end it
        EXPECT_EQ(redOnDisk(record->imagepath), 60);
        store()->reload();  // start-up removes what the killed write left
        EXPECT_TRUE(noTemporaries());
    }
}

TEST_F(SaveWriterTest, ACrashInTheMiddleOfABackgroundWriteLeavesThePreviousFileWhole) {
    store()->writeImmediately();  // no thread across the fork
    const fs::path folder = root_ / "crashed";
    fs::create_directories(folder);
    // Each step of the write in turn: create, write, flush, close, rename.
    for (long step = 1; step <= 5; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        fs::remove_all(folder / "savedatas");
        const int exitCode = exitCodeOfChild([&] {
            FileUtils::getInstance()->setWritablePath(folder.string());
            store()->reload();
            engine::RefPtr<SaveData> record = SaveData::create();
            store()->saveProgram(record.get(), programWith(2));
            store()->writeInBackground();
            FileUtils::getInstance()->setKillAtWriteStep(FileUtils::getInstance()->writeStepCount() + step);
            store()->saveProgram(record.get(), programWith(3));
            store()->finishWrites();
        });
        EXPECT_EQ(exitCode, 77);  // the writer died, as a crash would end it
        FileUtils::getInstance()->setWritablePath(folder.string());
        store()->reload();
        ASSERT_EQ(store()->getDatas().size(), 1u);
        EXPECT_EQ(cardsOnDisk(store()->getDatas().at(0), "crashed/"), 2u);
        FileUtils::getInstance()->setWritablePath(root_.string());
        store()->reload();
    }
}
#endif

}  // namespace
