/*
 * Gives each save-store test its own empty writable folder and a freshly loaded store whose clock
 * reads the fixture's now_. TearDown undoes all of this: the write-failure hook, the clock, the
 * folder permissions and the writable path. It then reloads the store, drains the autorelease pool
 * and deletes the folder. Helpers build card programs, read and write raw files, and store new
 * records. Two free functions let permission tests run in a non-root child process over files
 * opened to all users.
 */
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "saves/SaveDataManager.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Each test gets its own writable folder and a store loaded from it.
class SaveStoreFixture : public ::testing::Test {
  public:
    // A program of that many cards in a row.
    static ValueVector programWith(int cards) {
        ValueVector program;
        for (int i = 0; i < cards; ++i) {
            // Card i gets index i, x 10·i, y -20, zorder i + 1 and an empty value, so
            // programWith(3) holds cards at x 0, 10 and 20.
            program.push_back(Value(ValueMap{{"tab", Value(0)},
                                             {"index", Value(i)},
                                             {"x", Value(10 * i)},
                                             {"y", Value(-20)},
                                             {"zorder", Value(i + 1)},
                                             {"value", Value("")}}));
        }
        return program;
    }

  protected:
    void SetUp() override {
        // The process id and test name keep concurrent runs and separate tests apart. The
        // remove_all clears whatever an earlier crashed run left.
        root_ = fs::temp_directory_path() / ("fennick-saves-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        previousWritable_ = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(root_.string());
        // The store reads now_ through this pointer each time it asks, so a test can change now_
        // to move time forward.
        store()->clock = [this] { return now_; };
        store()->reload();
    }
    void TearDown() override {
        FileUtils::getInstance()->failWritesWith = nullptr;
        store()->clock = [] { return std::time(nullptr); };
        // Owner permissions are added back in case a test closed the folder, so that remove_all
        // below can delete it.
        fs::permissions(root_ / "savedatas", fs::perms::owner_all, fs::perm_options::add);
        FileUtils::getInstance()->setWritablePath(previousWritable_);
        store()->reload();
        // Records released by the reload are freed before the folder is deleted.
        engine::AutoreleasePool::getInstance().drain();
        fs::remove_all(root_);
    }
    static SaveDataManager* store() { return SaveDataManager::getInstance(); }
    fs::path file(const std::string& relative) const { return root_ / relative; }
    ValueMap listOnDisk() const {
        return FileUtils::getInstance()->getValueMapFromFile(file("savedatas/list.plist").string());
    }
    void writeRaw(const std::string& relative, const std::string& text) const {
        fs::create_directories(file(relative).parent_path());
        // Binary mode writes the text byte for byte, bypassing the store, so tests can plant files
        // in any shape.
        std::ofstream(file(relative), std::ios::binary) << text;
    }
    std::string readRaw(const std::string& relative) const {
        return FileUtils::getInstance()->getStringFromFile(file(relative).string());
    }
    // The RefPtr keeps the record alive for the caller, whatever the store does with it.
    engine::RefPtr<SaveData> storeNew(int cards = 1) {
        engine::RefPtr<SaveData> record = SaveData::create();
        store()->saveProgram(record.get(), programWith(cards));
        return record;
    }

    fs::path root_;
    std::string previousWritable_;
    // A fixed time, so timestamps the store records are predictable.
    std::time_t now_ = 1'900'000'000;
};

using SaveDataManagerTest = SaveStoreFixture;

#ifndef _WIN32  // fork() has no Windows counterpart
// Runs body in a child process without root's power to write anywhere, so a
// read-only folder really refuses writes; the child's failures fail the test.
inline void runUnprivileged(const std::function<void()>& body) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // When running as root, the group is dropped before the user, since after setuid the
        // process could no longer change its group. Exit code 3 means dropping privileges failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        try {
            body();
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

// Opens every file and folder under root to everyone, so that an unprivileged
// child reaches what the test does not close on purpose.
inline void openToEveryone(const fs::path& root) {
    // perms::all grants read, write and execute to owner, group and others, first on root and then
    // on every item below it.
    fs::permissions(root, fs::perms::all);
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        fs::permissions(item.path(), fs::perms::all);
    }
}
