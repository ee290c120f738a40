// Kills a child process at each step of a run of saves, renames and a
// deletion, then starts again on the folder it left and checks it: every
// program file is listed, every listed program has its file, every file
// parses, nothing is left half-written, and everything the child had been
// told was saved is there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/PropertyList.h"
#include "saves/SaveStoreFixture.h"

namespace {

using SaveKillTest = SaveStoreFixture;

// One line per acknowledged operation, appended outside the save folder with
// a plain write, so the log itself is no step of the save sequence.
void acknowledge(const std::string& logPath, const std::string& line) {
    int descriptor = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
        const std::string text = line + "\n";
        [[maybe_unused]] ssize_t written = ::write(descriptor, text.data(), text.size());
        ::close(descriptor);
    }
}

// What a child does in an editor and on the list screen: new programs saved
// card by card, a rename, a deletion. Card counts only grow per program.
void runSaves(const std::string& logPath) {
    SaveDataManager::getInstance()->reload();  // start-up
    std::vector<engine::RefPtr<SaveData>> programs;
    auto save = [&](SaveData* record, int cards) {
        SaveDataManager::getInstance()->saveProgram(record, SaveStoreFixture::programWith(cards));
        if (!SaveDataManager::getInstance()->lastFailure()) {
            acknowledge(logPath, "saved " + std::to_string(record->identifier) + " " + std::to_string(cards));
        }
    };
    for (int i = 0; i < 3; ++i) {
        programs.push_back(SaveData::create());
        save(programs.back().get(), 1);
        save(programs.back().get(), 2);
    }
    programs[0]->title = "くるま";
    if (SaveDataManager::getInstance()->saveList()) {
        acknowledge(logPath, "titled " + std::to_string(programs[0]->identifier));
    }
    // Once a deletion has begun, the program may be gone or still there.
    acknowledge(logPath, "deleting " + std::to_string(programs[1]->identifier));
    if (SaveDataManager::getInstance()->removeData(programs[1].get())) {
        acknowledge(logPath, "deleted " + std::to_string(programs[1]->identifier));
    }
    save(programs[2].get(), 3);
    save(programs[0].get(), 4);
}

TEST_F(SaveKillTest, KillAtAnyWriteStepLosesNothingAcknowledged) {
    auto* files = FileUtils::getInstance();
    files->setDurableWrites(false);  // a killed process, not a power cut: no need to wait for the disk
    const fs::path folder = root_ / "killed";
    const std::string log = (root_ / "acknowledged.txt").string();

    // How many write steps one whole run takes.
    fs::create_directories(folder);
    files->setWritablePath(folder.string());
    const long before = files->writeStepCount();
    runSaves(log);
    const long steps = files->writeStepCount() - before;
    ASSERT_GT(steps, 20);

    const long kills = std::min<long>(steps, 48);
    int killed = 0;
    for (long k = 0; k < kills; ++k) {
        const long step = 1 + k * steps / kills;
        SCOPED_TRACE("killed at write step " + std::to_string(step) + " of " + std::to_string(steps));
        // Away from the folder, so the child finds it free, then a fresh start.
        files->setWritablePath(root_.string());
        store()->reload();
        fs::remove_all(folder);
        fs::remove(log);
        fs::create_directories(folder);

        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            files->setWritablePath(folder.string());
            files->setKillAtWriteStep(files->writeStepCount() + step);
            runSaves(log);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        killed += WEXITSTATUS(status) == 77 ? 1 : 0;

        // The next start of the application on what the kill left.
        files->setWritablePath(folder.string());
        store()->reload();
        std::map<int32_t, SaveData*> listed;
        for (SaveData* record : store()->getDatas()) {
            EXPECT_TRUE(listed.emplace(record->identifier, record).second)
                << "listed twice: " << record->path;
            EXPECT_TRUE(fs::exists(file("killed/" + record->path)))
                << "listed without its file: " << record->path;
            EXPECT_TRUE(engine::PropertyList::parseVector(readRaw("killed/" + record->path))) << record->path;
        }
        EXPECT_TRUE(engine::PropertyList::parseMap(readRaw("killed/savedatas/list.plist"))) << "list";
        for (const auto& item : fs::directory_iterator(folder / "savedatas")) {
            const std::string name = item.path().filename().string();
            EXPECT_FALSE(FileUtils::isTemporaryName(name)) << name << " left behind";
            EXPECT_EQ(name.find(".broken"), std::string::npos) << name << " was unreadable";
            if (name.size() > 6 && name.compare(name.size() - 6, 6, ".plist") == 0 && name != "list.plist") {
                const int32_t number = std::stoi(name);
                EXPECT_TRUE(listed.count(number)) << name << " is on disk but not listed";
            }
        }
        std::vector<std::string> lines;
        std::set<int32_t> deleting;
        std::ifstream acknowledged(log);
        for (std::string line; std::getline(acknowledged, line);) {
            lines.push_back(line);
            if (line.rfind("deleting ", 0) == 0) {
                deleting.insert(std::stoi(line.substr(9)));
            }
        }
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string what;
            int32_t number = 0;
            words >> what >> number;
            if (what == "saved") {
                std::size_t cards = 0;
                words >> cards;
                if (deleting.count(number)) {
                    continue;
                }
                ASSERT_TRUE(listed.count(number)) << line << ": lost";
                EXPECT_GE(store()->loadProgram(listed[number]).size(), cards) << line;
            } else if (what == "titled") {
                ASSERT_TRUE(listed.count(number)) << line;
                EXPECT_EQ(listed[number]->title, "くるま") << line;
            } else if (what == "deleted") {
                EXPECT_FALSE(listed.count(number)) << line << ": back again";
                EXPECT_FALSE(fs::exists(folder / ("savedatas/" + std::to_string(number) + ".plist"))) << line;
            }
        }
        // And the application goes on: a new program gets a number of its own.
        auto next = storeNew(1);
        EXPECT_FALSE(listed.count(next->identifier));
        EXPECT_FALSE(store()->lastFailure());
    }
    EXPECT_EQ(killed, kills);  // every child really died at its step
    files->setDurableWrites(true);
    files->setWritablePath(root_.string());
}

}  // namespace
