/*
 * Tests SaveDataManager's files and its recovery through the SaveDataManagerTest fixture. The
 * fixture provides store(), storeNew, listOnDisk, readRaw and writeRaw, file(), root_, and now_,
 * which tests set to fix the time a save records. The tests pin the format of list.plist (lastid
 * plus datas entries keyed "identifer") and how program files are numbered from lastid. They also
 * cover timestamps without padding, deletion, and reload after damaged lists, bad entries,
 * unreadable program files, read-only folders and foreign files. Last, they check which relative
 * paths isInsideSaveFolder accepts.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <filesystem>
#include <fstream>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "saves/SaveDataManager.h"
#include "saves/SaveStoreFixture.h"

namespace {

// tm_year counts from 1900 and tm_mon from 0, so month 1 becomes 0. tm_isdst = -1 lets mktime
// decide daylight saving, so the result maps back to the same wall-clock fields that timeStamp
// later prints.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

// The fixture has already run the store once, so a new folder already holds a list with lastid 0
// and no entries.
TEST_F(SaveDataManagerTest, FirstRunCreatesAnEmptyList) {
    EXPECT_TRUE(fs::exists(file("savedatas/list.plist")));
    ValueMap list = listOnDisk();
    EXPECT_EQ(list["lastid"].getType(), Value::Type::integer);
    EXPECT_EQ(list["lastid"].asInt(), 0);
    EXPECT_EQ(list["datas"].getType(), Value::Type::vector);
    EXPECT_TRUE(list["datas"].asValueVector().empty());
    EXPECT_TRUE(store()->getDatas().empty());
}

TEST_F(SaveDataManagerTest, TimeStampHasNoLeadingZeros) {
    // Each field is printed without padding, so 00:00:09 on January 1st comes out as "0:0:9".
    EXPECT_EQ(SaveDataManager::timeStamp(localTime(2030, 1, 1, 0, 0, 9)), "2030/1/1 0:0:9");
    EXPECT_EQ(SaveDataManager::timeStamp(localTime(2018, 3, 9, 14, 5, 7)), "2018/3/9 14:5:7");
    EXPECT_EQ(SaveDataManager::timeStamp(localTime(2026, 12, 31, 23, 59, 59)), "2026/12/31 23:59:59");
}

// saveProgram returns false for a record that has never been stored, and true when an already
// listed record is stored again (see the next test). The number 1 names both the program file and
// the image file, and the title defaults to the same timestamp as modify.
TEST_F(SaveDataManagerTest, FirstStoreNumbersTheProgramAndListsIt) {
    now_ = localTime(2030, 1, 1, 0, 0, 9);
    engine::RefPtr<SaveData> record = SaveData::create();
    EXPECT_FALSE(store()->saveProgram(record.get(), programWith(2)));

    EXPECT_EQ(record->identifier, 1);
    EXPECT_EQ(record->path, "savedatas/1.plist");
    EXPECT_EQ(record->imagepath, "savedatas/img1.png");
    EXPECT_EQ(record->title, "2030/1/1 0:0:9");
    EXPECT_EQ(record->modify, "2030/1/1 0:0:9");
    EXPECT_EQ(store()->getImagePath(record.get()), (root_ / "savedatas/img1.png").string());
    // The file holds the cards and, last, the title for when the list loses it.
    ValueVector onDisk = FileUtils::getInstance()->getValueVectorFromFile(file("savedatas/1.plist").string());
    // Two cards plus one trailing map that holds the title make three elements.
    ASSERT_EQ(onDisk.size(), 3u);
    EXPECT_EQ(onDisk[2].asValueMap().at("title").asString(), "2030/1/1 0:0:9");
    EXPECT_EQ(store()->loadProgram(record.get()).size(), 2u);

    ValueMap list = listOnDisk();
    EXPECT_EQ(list["lastid"].asInt(), 1);
    ASSERT_EQ(list["datas"].asValueVector().size(), 1u);
    const ValueMap& entry = list["datas"].asValueVector()[0].asValueMap();
    // The list's key is spelled exactly "identifer". The raw XML is checked as well, so a reader
    // using another spelling would not find the number.
    EXPECT_EQ(entry.at("identifer").asInt(), 1);
    EXPECT_EQ(entry.count("identifier"), 0u);
    EXPECT_EQ(entry.at("title").asString(), "2030/1/1 0:0:9");
    EXPECT_EQ(entry.at("path").asString(), "savedatas/1.plist");
    EXPECT_EQ(entry.at("imagepath").asString(), "savedatas/img1.png");
    EXPECT_NE(readRaw("savedatas/list.plist").find("<key>identifer</key>"), std::string::npos);
}

// Storing an already listed record an hour later changes only its program file. The list bytes and
// the record's modify stamp stay as they were.
TEST_F(SaveDataManagerTest, SecondStoreRewritesOnlyTheProgramFile) {
    auto record = storeNew(1);
    std::string listBefore = readRaw("savedatas/list.plist");
    std::string modifyBefore = record->modify;
    now_ += 3600;
    EXPECT_TRUE(store()->saveProgram(record.get(), programWith(3)));
    EXPECT_EQ(readRaw("savedatas/list.plist"), listBefore);
    EXPECT_EQ(record->modify, modifyBefore);
    EXPECT_EQ(store()->loadProgram(record.get()).size(), 3u);
}

TEST_F(SaveDataManagerTest, DeletingTheMiddleProgramKeepsOrderAndNeverReusesItsNumber) {
    auto first = storeNew();
    auto second = storeNew();
    auto third = storeNew();
    // A copy of a program file is placed at img2.png, so removeData has an image file to delete.
    fs::copy_file(file("savedatas/1.plist"), file("savedatas/img2.png"));  // stands in for a thumbnail

    store()->removeData(second.get());
    EXPECT_FALSE(fs::exists(file("savedatas/2.plist")));
    EXPECT_FALSE(fs::exists(file("savedatas/img2.png")));
    ASSERT_EQ(store()->getDatas().size(), 2u);
    EXPECT_EQ(store()->getDatas().at(0), first.get());
    EXPECT_EQ(store()->getDatas().at(1), third.get());
    // lastid stays at 3 after the deletion, which is why the next store gets 4 and not 2 or 3.
    EXPECT_EQ(listOnDisk()["lastid"].asInt(), 3);

    auto fourth = storeNew();
    EXPECT_EQ(fourth->identifier, 4);
}

// The changed title reaches the disk only through the explicit saveList(). Reload must then bring
// back the order, title, timestamp, card count and last number.
TEST_F(SaveDataManagerTest, RestartReadsEverythingBack) {
    now_ = localTime(2029, 5, 6, 7, 8, 9);
    auto first = storeNew(2);
    auto second = storeNew(5);
    second->title = "ぼくの くるま";
    store()->saveList();

    store()->reload();
    ASSERT_EQ(store()->getDatas().size(), 2u);
    SaveData* reloaded = store()->getDatas().at(1);
    EXPECT_EQ(reloaded->identifier, 2);
    EXPECT_EQ(reloaded->title, "ぼくの くるま");
    EXPECT_EQ(reloaded->modify, "2029/5/6 7:8:9");
    EXPECT_EQ(store()->loadProgram(reloaded).size(), 5u);
    EXPECT_EQ(store()->getLastId(), 2);
}

TEST_F(SaveDataManagerTest, LoadProgramOfNewOrMissingProgramIsEmpty) {
    // A null record, a record never stored, and a record whose file has been deleted all load as
    // an empty card list rather than failing.
    EXPECT_TRUE(store()->loadProgram(nullptr).empty());
    engine::RefPtr<SaveData> fresh = SaveData::create();
    EXPECT_TRUE(store()->loadProgram(fresh.get()).empty());
    auto record = storeNew(2);
    fs::remove(file(record->path));  // deleted while its tile is shown
    EXPECT_TRUE(store()->loadProgram(record.get()).empty());
    store()->removeData(record.get());  // deleting it still works
    EXPECT_TRUE(store()->getDatas().empty());
}

// Each of the three damaged lists must be moved aside as list.plist.broken and rebuilt from the
// numbered program files. After the rebuild, both programs are back in order and the next number
// is 3.
TEST_F(SaveDataManagerTest, UnreadableListIsKeptAsideAndProgramsAreRecovered) {
    storeNew(2);
    storeNew(3);
    std::string good = readRaw("savedatas/list.plist");
    const std::pair<const char*, std::string> damages[] = {
        {"truncated", good.substr(0, good.size() / 3)},
        {"array root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"empty", ""},
    };
    for (const auto& [name, text] : damages) {
        SCOPED_TRACE(name);
        // The .broken file from the previous round is removed first, so the comparison sees only
        // this round's text.
        fs::remove(file("savedatas/list.plist.broken"));
        writeRaw("savedatas/list.plist", text);
        store()->reload();
        EXPECT_EQ(readRaw("savedatas/list.plist.broken"), text);
        ASSERT_EQ(store()->getDatas().size(), 2u);
        EXPECT_EQ(store()->getDatas().at(1)->identifier, 2);
        EXPECT_EQ(store()->loadProgram(store()->getDatas().at(1)).size(), 3u);
        EXPECT_EQ(listOnDisk()["datas"].asValueVector().size(), 2u);  // the new list is whole
        auto next = storeNew();
        EXPECT_EQ(next->identifier, 3);
        // The extra program and its file are deleted, so each round starts again with exactly two
        // programs.
        store()->removeData(next.get());
        fs::remove(file("savedatas/3.plist"));
    }
}

// Trace of the entries: the non-map value is dropped; number 1 has its outside paths rebuilt as
// savedatas/1.plist and img1.png; the too-large number takes 2 from its path; -7 with "x" and the
// too-large number with "../x" are skipped; 3 is repaired; 4 is kept with an empty title; the
// unlisted 5.plist on disk is added. That makes five records, and the list's lastid of -20 gives
// way to 5.
TEST_F(SaveDataManagerTest, BadEntriesAreSkippedOrRepairedAndNeverReachOutside) {
    writeRaw("outside.txt", "keep me");
    writeRaw("savedatas/5.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    auto entry = [](Value id, const char* path, const char* image) {
        return Value(ValueMap{{"identifer", id},
                              {"title", Value("t")},
                              {"path", Value(path)},
                              {"imagepath", Value(image)},
                              {"modify", Value("m")}});
    };
    ValueVector entries{
        Value("not a dictionary"),
        entry(Value(1), "../../outside.txt", "/etc/passwd"),  // repaired from the number
        entry(Value(int64_t{99999999999}), "savedatas/2.plist", "savedatas/img2.png"),  // number from path
        entry(Value(-7), "x", "y"),                                            // nothing to go on: skipped
        entry(Value(int64_t{99999999999}), "../x", "y"),                       // skipped
        entry(Value(3), "savedatas/../../outside.txt", "savedatas/img3.png"),  // repaired
        Value(ValueMap{{"identifer", Value(4)}}),                              // missing keys
    };
    FileUtils::getInstance()->writeValueMapToFile({{"lastid", Value(-20)}, {"datas", Value(entries)}},
                                                  file("savedatas/list.plist").string());
    store()->reload();

    const auto& datas = store()->getDatas();
    ASSERT_EQ(datas.size(), 5u);
    EXPECT_EQ(datas.at(0)->identifier, 1);
    EXPECT_EQ(datas.at(0)->path, "savedatas/1.plist");
    EXPECT_EQ(datas.at(0)->imagepath, "savedatas/img1.png");
    EXPECT_EQ(datas.at(1)->identifier, 2);
    EXPECT_EQ(datas.at(2)->path, "savedatas/3.plist");
    EXPECT_EQ(datas.at(3)->identifier, 4);
    EXPECT_EQ(datas.at(3)->title, "");
    EXPECT_EQ(datas.at(4)->path, "savedatas/5.plist");  // on disk though unlisted: listed again
    EXPECT_EQ(store()->getLastId(), 5);

    // Removing every record must delete only files inside the save folder. outside.txt and
    // /etc/passwd stay, and numbering continues at 6.
    while (!store()->getDatas().empty()) {
        store()->removeData(store()->getDatas().at(0));
    }
    EXPECT_EQ(readRaw("outside.txt"), "keep me");
    EXPECT_TRUE(fs::exists("/etc/passwd"));
    EXPECT_EQ(storeNew()->identifier, 6);
}

TEST_F(SaveDataManagerTest, UnreadableProgramFileIsKeptAsideBeforeTheNextSave) {
    auto record = storeNew(2);
    // Writes a cut-off XML file. Loading it returns no cards and first copies it aside as .broken,
    // and the next save then writes a fresh file beside that copy.
    writeRaw(record->path, "<?xml version=\"1.0\"?><plist><array><dict><key>tab</key>");
    EXPECT_TRUE(store()->loadProgram(record.get()).empty());
    EXPECT_TRUE(fs::exists(file(record->path + ".broken")));
    store()->saveProgram(record.get(), programWith(1));
    EXPECT_EQ(store()->loadProgram(record.get()).size(), 1u);
    EXPECT_NE(readRaw(record->path + ".broken").find("<key>tab</key>"), std::string::npos);
}

TEST_F(SaveDataManagerTest, ReadOnlyFolderFailsQuietlyAndNumbersStayUnique) {
    auto kept = storeNew(2);
    std::string listBefore = readRaw("savedatas/list.plist");
    // Everything is opened to all users so that the unprivileged process can read it. Only
    // savedatas then loses its write bits.
    fs::permissions(root_, fs::perms::all);
    for (const auto& item : fs::recursive_directory_iterator(root_)) {
        fs::permissions(item.path(), fs::perms::all);
    }
    fs::permissions(file("savedatas"), fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    // Inside, a failed store still uses up its number, leaves modify empty and writes no file. The
    // next store therefore gets 3, not 2 again.
    runUnprivileged([&] {
        auto failed = storeNew();
        EXPECT_EQ(failed->identifier, 2);
        EXPECT_EQ(failed->modify, "");  // not stored, so not listed
        EXPECT_FALSE(fs::exists(file("savedatas/2.plist")));
        auto other = storeNew();
        EXPECT_EQ(other->identifier, 3);  // never the same number twice
        store()->removeData(kept.get());  // nothing can be removed; no crash
    });
    // The owner's write bit is given back before checking that the list and the kept program are
    // untouched on disk.
    fs::permissions(file("savedatas"), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(readRaw("savedatas/list.plist"), listBefore);
    EXPECT_TRUE(fs::exists(file("savedatas/1.plist")));
    store()->reload();
    ASSERT_EQ(store()->getDatas().size(), 1u);
    EXPECT_EQ(store()->loadProgram(store()->getDatas().at(0)).size(), 2u);
}

// A folder at 1.plist and a foreign file at img2.png make numbers 1 and 2 taken, so the first new
// record gets 3 and the foreign file keeps its bytes.
TEST_F(SaveDataManagerTest, AnythingAtANumbersFileNamesMakesItTaken) {
    fs::create_directories(file("savedatas/1.plist"));
    writeRaw("savedatas/img2.png", "not ours");
    auto record = storeNew();
    EXPECT_EQ(record->identifier, 3);
    EXPECT_EQ(store()->loadProgram(record.get()).size(), 1u);
    EXPECT_EQ(readRaw("savedatas/img2.png"), "not ours");
    // Only plain files are listed again at start-up: not a folder, not a link.
    fs::create_symlink(file("savedatas/3.plist"), file("savedatas/4.plist"));
    store()->reload();
    ASSERT_EQ(store()->getDatas().size(), 1u);
    EXPECT_EQ(store()->getDatas().at(0)->identifier, 3);
    EXPECT_EQ(storeNew()->identifier, 5);
}

TEST_F(SaveDataManagerTest, PathsAreTrustedOnlyInsideTheSaveFolder) {
    // Only a plain file name directly inside savedatas/ is accepted. An empty name, "..", a nested
    // folder, an absolute path, a folder name with a suffix, and backslash separators are all
    // rejected.
    const std::pair<const char*, bool> cases[] = {
        {"savedatas/1.plist", true},   {"savedatas/img1.png", true},  {"savedatas/", false},
        {"savedatas/..", false},       {"savedatas/../x", false},     {"../../x", false},
        {"/etc/passwd", false},        {"savedatas/a/b", false},      {"", false},
        {"savedatasx/1.plist", false}, {"savedatas/a\\..\\b", false},
    };
    for (const auto& [path, inside] : cases) {
        EXPECT_EQ(SaveDataManager::isInsideSaveFolder(path), inside) << path;
    }
}

}  // namespace
