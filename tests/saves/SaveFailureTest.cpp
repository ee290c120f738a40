// The store after failed writes, unreadable files, leftovers of killed saves
// and a second copy of the application on the same folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "cards/LocalizedResources.h"
#include "saves/SaveStoreFixture.h"

namespace {

using SaveFailureTest = SaveStoreFixture;

// The size is checked first, so the start offset passed to compare can never wrap below zero.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The list write fails after the program file was written (a full disk, or a
// kill between the two); the program must come back either way.
TEST_F(SaveFailureTest, ProgramWhoseListWriteFailedIsListedAgain) {
    // For each of three follow-ups, the list write fails with ENOSPC while program files are still
    // written. After reload, the new program must come back from its own file with its title and
    // its latest cards.
    auto kept = storeNew(1);
    enum class Then { restart, saveAgain, otherCopysListThenRestart };
    for (Then then : {Then::restart, Then::saveAgain, Then::otherCopysListThenRestart}) {
        SCOPED_TRACE(static_cast<int>(then));
        const std::string listBefore = readRaw("savedatas/list.plist");
        // The hook returns an errno value for a path, with 0 meaning the write goes ahead. Here
        // only paths ending in list.plist fail.
        FileUtils::getInstance()->failWritesWith = [](const std::string& path) {
            return endsWith(path, "list.plist") ? ENOSPC : 0;
        };
        engine::RefPtr<SaveData> record = SaveData::create();
        store()->saveProgram(record.get(), programWith(2));
        record->title = "ぼくの くるま";
        // The second save writes the title into the program file, and that is the only place the
        // title survives, because the list write fails.
        store()->saveProgram(record.get(), programWith(3));  // the file carries the new title
        ASSERT_TRUE(fs::exists(file(record->path)));
        ASSERT_TRUE(store()->lastFailure());
        EXPECT_EQ(store()->lastFailure()->error, ENOSPC);
        EXPECT_EQ(readRaw("savedatas/list.plist"), listBefore);
        FileUtils::getInstance()->failWritesWith = nullptr;

        if (then == Then::saveAgain) {
            store()->saveProgram(record.get(), programWith(4));
            // A later save that succeeds clears the earlier failure.
            EXPECT_FALSE(store()->lastFailure());
        } else if (then == Then::otherCopysListThenRestart) {
            // A copy that never saw the program rewrites the list from its memory.
            writeRaw("savedatas/list.plist", listBefore);
        }
        store()->reload();
        ASSERT_EQ(store()->getDatas().size(), 2u);
        SaveData* back = store()->getDatas().at(1);
        EXPECT_EQ(back->identifier, record->identifier);
        EXPECT_EQ(back->title, "ぼくの くるま");
        // The saveAgain pass wrote 4 cards. The other passes kept the 3 cards written under the
        // failing hook.
        EXPECT_EQ(store()->loadProgram(back).size(), then == Then::saveAgain ? 4u : 3u);
        EXPECT_EQ(listOnDisk()["datas"].asValueVector().size(), 2u);  // start-up wrote the list
        // The recovered program is deleted, so the next pass starts with only the kept program.
        EXPECT_TRUE(store()->removeData(back));
        ASSERT_EQ(store()->getDatas().at(0)->identifier, kept->identifier);
    }
}

// Removing every permission from the program file makes it unreadable to the unprivileged process.
// It must then be marked read-only with an EACCES failure and never be replaced.
TEST_F(SaveFailureTest, UnreadableProgramFileOpensReadOnlyAndIsNeverOverwritten) {
    auto record = storeNew(2);
    const std::string before = readRaw(record->path);
    openToEveryone(root_);
    fs::permissions(file(record->path), fs::perms::none);
    runUnprivileged([&] {
        store()->reload();
        SaveData* listed = store()->getDatas().at(0);
        EXPECT_TRUE(store()->loadProgram(listed).empty());
        EXPECT_TRUE(store()->isReadOnly(listed));
        ASSERT_TRUE(store()->lastFailure());
        EXPECT_EQ(store()->lastFailure()->kind, SaveDataManager::Failure::Kind::unreadable);
        EXPECT_EQ(store()->lastFailure()->error, EACCES);
        // The first drop on the empty field saves one card: refused.
        store()->saveProgram(listed, programWith(1));
        EXPECT_TRUE(store()->lastFailure());
        EXPECT_EQ(store()->lastFailure()->path, file(record->path).string());
    });
    fs::permissions(file(record->path), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readRaw(record->path), before);
    // Unlike the malformed file in the test further up, an unreadable file is not copied aside.
    EXPECT_FALSE(fs::exists(file(record->path + ".broken")));
}

TEST_F(SaveFailureTest, FailedSavesAreToldWithTheReasonAndThePathAndTheLastGoodFileStays) {
    LocalizedResources::getInstance()->setLanguage(0);  // English
    auto record = storeNew(2);
    const std::string before = readRaw(record->path);
    struct Case {
        const char* name;
        bool readOnlyFolder;
        int injected;
        const char* reason;
    };
    // Each case pairs a way to fail with the English reason that describeFailure must include. The
    // full disk is injected through the write hook, and the read-only folder through real
    // permissions.
    const Case cases[] = {
        {"full disk", false, ENOSPC, "The disk is full."},
        {"read-only folder", true, 0, "The folder is read-only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Besides storing the existing record, the lambda checks that a brand-new record fails in
        // the same way and that the message names the program file's full path.
        auto attempt = [&] {
            store()->saveProgram(record.get(), programWith(5));
            ASSERT_TRUE(store()->lastFailure());
            const std::string told = store()->describeFailure();
            EXPECT_NE(told.find("Can't save"), std::string::npos) << told;
            EXPECT_NE(told.find(c.reason), std::string::npos) << told;
            EXPECT_NE(told.find(file(record->path).string()), std::string::npos) << told;
            engine::RefPtr<SaveData> fresh = SaveData::create();
            store()->saveProgram(fresh.get(), programWith(1));
            EXPECT_TRUE(store()->lastFailure());
        };
        if (c.readOnlyFolder) {
            openToEveryone(root_);
            fs::permissions(file("savedatas"), fs::perms::owner_read | fs::perms::owner_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
            runUnprivileged(attempt);
            // The owner's write bit is given back before the file and the next save are checked.
            fs::permissions(file("savedatas"), fs::perms::owner_all, fs::perm_options::add);
        } else {
            FileUtils::getInstance()->failWritesWith = [&](const std::string&) { return c.injected; };
            attempt();
            FileUtils::getInstance()->failWritesWith = nullptr;
        }
        EXPECT_EQ(readRaw(record->path), before);
        // Room again: the next save goes through and the failure is gone.
        store()->saveProgram(record.get(), programWith(2));
        EXPECT_FALSE(store()->lastFailure());
        EXPECT_EQ(store()->describeFailure(), "");
    }
    LocalizedResources::getInstance()->setLanguage(LocalizedResources::languageFromEnvironment());
}

// Builds 100000 copies of a three-byte character, a million one-byte characters and a short title.
// Each must load trimmed to what boundedTitle gives, from the list and again from an unlisted
// program file.
TEST_F(SaveFailureTest, LongTitlesAreCutAtACharacterBoundaryOnLoad) {
    std::string japanese;
    for (int i = 0; i < 100000; ++i) japanese += "あ";
    const std::pair<const char*, std::string> cases[] = {
        {"three-byte characters", japanese},
        {"one-byte characters", std::string(1'000'000, 'a')},
        {"short", "くるま"},
    };
    for (const auto& [name, title] : cases) {
        SCOPED_TRACE(name);
        std::string expected = SaveDataManager::boundedTitle(title);
        ValueVector entries{Value(ValueMap{
            {"identifer", Value(1)}, {"title", Value(title)}, {"path", Value("savedatas/1.plist")}})};
        // An empty program file is written at 1.plist so that the listed entry points at a real
        // plain file.
        writeRaw("savedatas/1.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
        FileUtils::getInstance()->writeValueMapToFile({{"lastid", Value(1)}, {"datas", Value(entries)}},
                                                      file("savedatas/list.plist").string());
        store()->reload();
        ASSERT_EQ(store()->getDatas().size(), 1u);
        EXPECT_EQ(store()->getDatas().at(0)->title, expected);
        // From the program file too, when the list lost the program.
        FileUtils::getInstance()->writeValueVectorToFile({Value(ValueMap{{"title", Value(title)}})},
                                                         file("savedatas/2.plist").string());
        store()->reload();
        ASSERT_EQ(store()->getDatas().size(), 2u);
        EXPECT_EQ(store()->getDatas().at(1)->title, expected);
        fs::remove(file("savedatas/2.plist"));
    }
    // A bound of maxTitleLength characters gives 3 bytes per character for the Japanese text and 1
    // byte per character for the ASCII text.
    EXPECT_EQ(SaveDataManager::boundedTitle(japanese).size(), SaveDataManager::maxTitleLength * 3);
    EXPECT_EQ(SaveDataManager::boundedTitle(std::string(1'000'000, 'a')).size(),
              SaveDataManager::maxTitleLength);
    EXPECT_EQ(SaveDataManager::boundedTitle("くるま"), "くるま");
}

TEST_F(SaveFailureTest, LeftoversOfKilledSavesAreRemovedAtStartUp) {
    auto record = storeNew(1);
    // Names with a .tmp suffix, with or without extra characters after it, must all be gone after
    // reload. A foreign notes.txt must stay.
    const char* leftovers[] = {"savedatas/list.plist.tmp-a1B2c3", "savedatas/1.plist.tmp-XYZ789",
                               "savedatas/img1.png.tmp"};
    for (const char* name : leftovers) writeRaw(name, "half");
    writeRaw("savedatas/notes.txt", "mine");
    store()->reload();
    for (const char* name : leftovers) EXPECT_FALSE(fs::exists(file(name))) << name;
    EXPECT_EQ(readRaw("savedatas/notes.txt"), "mine");
    EXPECT_EQ(store()->loadProgram(store()->getDatas().at(0)).size(), 1u);
}

TEST_F(SaveFailureTest, DeletionWhoseListWriteFailsKeepsTheProgramWhole) {
    auto first = storeNew(1);
    auto second = storeNew(2);
    // Every write fails, so the deletion must report false and leave both the record's place in
    // the list and its program file.
    FileUtils::getInstance()->failWritesWith = [](const std::string&) { return ENOSPC; };
    EXPECT_FALSE(store()->removeData(first.get()));
    FileUtils::getInstance()->failWritesWith = nullptr;
    ASSERT_EQ(store()->getDatas().size(), 2u);
    EXPECT_EQ(store()->getDatas().at(0), first.get());  // still there, in its place
    EXPECT_TRUE(fs::exists(file(first->path)));
    EXPECT_TRUE(store()->removeData(first.get()));
    EXPECT_FALSE(fs::exists(file(first->path)));
    store()->reload();
    ASSERT_EQ(store()->getDatas().size(), 1u);
    EXPECT_EQ(store()->getDatas().at(0)->identifier, second->identifier);
}

// A second copy of the application on the same folder reads but never writes.
TEST_F(SaveFailureTest, SecondCopyOnTheSameFolderWritesNothing) {
    auto record = storeNew(2);
    writeRaw("savedatas/1.plist.tmp-q1w2e3", "the first copy's write in progress");
    const std::string list = readRaw("savedatas/list.plist");
    const std::string program = readRaw(record->path);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store()->releaseLock();  // the child stands for a process of its own
        store()->reload();
        // The child can still read the list and the cards, but both saves and the removal must
        // fail with kind locked. Its result is passed back through the exit code.
        bool ok = store()->isLockedByAnotherCopy() && store()->getDatas().size() == 1;
        SaveData* listed = store()->getDatas().at(0);
        ok = ok && store()->loadProgram(listed).size() == 2u;
        store()->saveProgram(listed, programWith(1));
        engine::RefPtr<SaveData> fresh = SaveData::create();
        store()->saveProgram(fresh.get(), programWith(1));
        ok = ok && store()->lastFailure() &&
             store()->lastFailure()->kind == SaveDataManager::Failure::Kind::locked;
        ok = ok && !store()->removeData(listed);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readRaw("savedatas/list.plist"), list);
    EXPECT_EQ(readRaw(record->path), program);
    EXPECT_FALSE(fs::exists(file("savedatas/2.plist")));
    // The parent's file bytes are unchanged, no new program appeared, and the parent's temporary
    // file was not cleaned away by the locked copy.
    EXPECT_TRUE(fs::exists(file("savedatas/1.plist.tmp-q1w2e3")));  // not cleaned under the other copy

    // The lock goes with its process: after a copy ends, the folder is free.
    const fs::path other = root_ / "other";
    fs::create_directories(other);
    child = ::fork();
    ASSERT_GE(child, 0);
    // This child takes the lock on a separate folder and exits without releasing it. _exit skips
    // gtest's teardown in the child.
    if (child == 0) {
        store()->releaseLock();
        FileUtils::getInstance()->setWritablePath(other.string());
        store()->reload();
        ::_exit(store()->isLockedByAnotherCopy() ? 1 : 0);  // ends holding the lock
    }
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    FileUtils::getInstance()->setWritablePath(other.string());
    store()->reload();
    // The parent gets the folder and can write 1.plist there, so the lock ended with the child's
    // process. The writable path is then set back to root_.
    EXPECT_FALSE(store()->isLockedByAnotherCopy());
    EXPECT_FALSE(storeNew()->path.empty());
    EXPECT_TRUE(fs::exists(other / "savedatas/1.plist"));
    FileUtils::getInstance()->setWritablePath(root_.string());
}

TEST_F(SaveFailureTest, ThumbnailsBiggerThanTheirSizeAreRefusedByTheirHeader) {
    // Builds a PNG header as 16 fixed bytes, then width and height as big-endian 32-bit values,
    // then 5 more fixed bytes.
    auto header = [](uint32_t width, uint32_t height) {
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (uint32_t value : {width, height}) {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<char>(value >> shift & 0xFF));
        }
        return bytes + std::string("\x08\x06\0\0\0", 5);
    };
    // 285 by 285 and 100 by 285 fit. A width of 286, 20000 by 20000, 0 by 0, a header cut to 20
    // bytes, and data that is not a PNG are all refused, and so is a file that does not exist.
    const std::pair<std::string, bool> cases[] = {
        {header(285, 285), true},           {header(100, 285), true}, {header(20000, 20000), false},
        {header(286, 285), false},          {header(0, 0), false},    {header(285, 285).substr(0, 20), false},
        {"GIF89a not a png at all", false},
    };
    for (const auto& [bytes, fits] : cases) {
        writeRaw("savedatas/img9.png", bytes);
        EXPECT_EQ(SaveDataManager::thumbnailFits(file("savedatas/img9.png").string()), fits) << bytes.size();
    }
    EXPECT_FALSE(SaveDataManager::thumbnailFits(file("savedatas/none.png").string()));
}

}  // namespace
