/*
 * Exercises the FileUtils singleton against a fresh temporary folder for each test. It covers
 * property-list writing and reading, refusal of malformed or over-deep lists, write failures and
 * their error codes, file replacement that leaves the old content after an interrupted or failed
 * write, temporary names, lookup through search paths, and the writable path. The fixture saves
 * and restores the singleton's search paths because they are process-wide state shared between
 * tests. Files with broken content are planted with plain stream writes, so they never pass
 * through the code under test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "engine/core/PropertyList.h"
#include "engine/platform/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name includes the process id and the test name, so concurrent runs and
        // different tests never share a folder; remove_all first clears anything an earlier
        // crashed run left behind.
        folder_ =
            fs::temp_directory_path() / ("fennick-files-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Search paths belong to the singleton and outlive the test, so they are saved here and
        // put back in TearDown.
        savedSearchPaths_ = files()->getSearchPaths();
    }
    void TearDown() override {
        files()->setSearchPaths(savedSearchPaths_);
        // One test removes the owner's write permission from the folder; adding it back first lets
        // remove_all delete the folder's contents.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    static FileUtils* files() { return FileUtils::getInstance(); }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    // Writes through a plain stream, bypassing FileUtils, so content the library would never
    // produce can be put on disk.
    void writeRaw(const std::string& name, const std::string& text) const {
        std::ofstream(path(name)) << text;
    }

    fs::path folder_;
    std::vector<std::string> savedSearchPaths_;
};

const char* plistHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

TEST_F(FileUtilsTest, PropertyListRoundTripKeepsEveryTypeAndNegativeIntegers) {
    ValueMap card{{"tab", Value(2)},       {"index", Value(8)},
                  {"x", Value(100)},       {"y", Value(-20)},
                  {"value", Value("1.5")}, {"real", Value(0.25)},
                  {"flag", Value(true)},   {"title", Value("あたらしい ぷろぐらむ")}};
    // An empty vector and an empty map are included, so empty containers must survive as their own
    // types.
    ValueVector program{Value(card), Value(ValueVector{}), Value(ValueMap{})};
    ASSERT_TRUE(files()->writeValueVectorToFile(program, path("1.plist")));

    std::string text = files()->getStringFromFile(path("1.plist"));
    // The negative integer is checked in the written text as well as after reading back, so a sign
    // lost in either direction fails.
    EXPECT_NE(text.find("<integer>-20</integer>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key>tab</key>"), std::string::npos);

    ValueVector back = files()->getValueVectorFromFile(path("1.plist"));
    ASSERT_EQ(back.size(), 3u);
    // Whole-map equality covers every type at once; the lines after pinpoint the negative integer
    // and the UTF-8 title.
    EXPECT_TRUE(back[0] == Value(card));
    EXPECT_EQ(back[0].asValueMap().at("y").asInt(), -20);
    EXPECT_EQ(back[0].asValueMap().at("title").asString(), "あたらしい ぷろぐらむ");

    // Nesting the program vector inside a map checks the map writer with a nested array.
    ValueMap list{{"lastid", Value(3)}, {"datas", Value(program)}};
    ASSERT_TRUE(files()->writeValueMapToFile(list, path("list.plist")));
    EXPECT_TRUE(Value(files()->getValueMapFromFile(path("list.plist"))) == Value(list));
}

TEST_F(FileUtilsTest, BadPropertyListsReadAsEmptyContainers) {
    // The good file is written by the library itself, so cutting it in half gives a truncated but
    // otherwise well-formed prefix; an empty string here means the write failed.
    std::string good = files()->writeValueMapToFile({{"lastid", Value(1)}}, path("good.plist"))
                           ? files()->getStringFromFile(path("good.plist"))
                           : "";
    ASSERT_FALSE(good.empty());
    std::string deep = std::string(plistHeader) + "<plist version=\"1.0\">";
    // This builds 100000 nested arrays, far past the nesting bound, and the reader must still
    // return an empty map.
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    for (int i = 0; i < 100000; ++i) deep += "</array>";
    deep += "</plist>";

    const std::pair<const char*, std::string> cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"not xml", "lastid = 1"},
        {"binary garbage", std::string("bplist00\x01\x02\x03", 11)},
        {"wrong root",
         std::string(plistHeader) + "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"absurdly deep", deep},
        {"zero byte in a string", std::string(plistHeader) +
                                      "<plist version=\"1.0\"><dict><key>a</key><string>x" +
                                      std::string(3, '\0') + "</string></dict></plist>"},
    };
    // Each case overwrites the same file, and SCOPED_TRACE names the case in any failure.
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        writeRaw("bad.plist", text);
        EXPECT_TRUE(files()->getValueMapFromFile(path("bad.plist")).empty());
    }
    EXPECT_TRUE(files()->getValueVectorFromFile(path("good.plist")).empty());  // a dict is not an array
    EXPECT_TRUE(files()->getValueMapFromFile(path("missing.plist")).empty());
}

TEST_F(FileUtilsTest, NestingJustWithinTheLimitIsRead) {
    std::string text = std::string(plistHeader) + "<plist version=\"1.0\">";
    // Exactly maxDepth nested arrays must still be read; the outermost array then holds the next
    // one, so the result has one element.
    for (int i = 0; i < engine::PropertyList::maxDepth; ++i) text += "<array>";
    for (int i = 0; i < engine::PropertyList::maxDepth; ++i) text += "</array>";
    text += "</plist>";
    writeRaw("deep.plist", text);
    EXPECT_EQ(files()->getValueVectorFromFile(path("deep.plist")).size(), 1u);
}

// Every form of an opening tag counts towards the nesting bound, so no
// spelling lets a deep file reach the parser (which would overflow its stack).
TEST_F(FileUtilsTest, DeepFilesAreRefusedWhateverTheTagSpelling) {
    // Each entry is used as the only opening tag: extra spaces, tabs, a newline, CRLF, an
    // attribute with a '>' inside quotes, upper case, and dict instead of array.
    const char* opens[] = {"<array >",         "<array\n>", "<array\t\t>", "<dict >",
                           "<array a=\"x>\">", "<ARRAY>",   "<dict\r\n>"};
    for (const char* open : opens) {
        SCOPED_TRACE(open);
        std::string text = std::string(plistHeader) + "<plist version=\"1.0\">";
        while (text.size() < 1'600'000) text += open;
        writeRaw("deep.plist", text);
        EXPECT_TRUE(files()->getValueVectorFromFile(path("deep.plist")).empty());
        EXPECT_FALSE(engine::PropertyList::parse(text));
    }
    // Closing tags hidden in a comment or CDATA, or naming another element,
    // do not take levels off the count.
    std::string hidden = std::string(plistHeader) + "<plist version=\"1.0\">";
    for (int i = 0; i < 60; ++i) hidden += "<array>";
    // Sixty opens are followed by sixty closes inside a comment, sixty inside CDATA, and sixty
    // closing dict instead of array. If any of these were counted, the final sixty opens would
    // start again from depth zero.
    hidden += "<!--";
    for (int i = 0; i < 60; ++i) hidden += "</array>";
    hidden += "--><string><![CDATA[";
    for (int i = 0; i < 60; ++i) hidden += "</array>";
    hidden += "]]></string>";
    for (int i = 0; i < 60; ++i) hidden += "</dict>";
    for (int i = 0; i < 60; ++i) hidden += "<array>";
    EXPECT_FALSE(engine::PropertyList::parse(hidden));
    // Within the bound, spaces in tags are still read.
    std::string spaced = std::string(plistHeader) + "<plist version=\"1.0\">";
    for (int i = 0; i < engine::PropertyList::maxDepth; ++i) spaced += "<array >";
    for (int i = 0; i < engine::PropertyList::maxDepth; ++i) spaced += "</array >";
    spaced += "</plist>";
    writeRaw("spaced.plist", spaced);
    EXPECT_EQ(files()->getValueVectorFromFile(path("spaced.plist")).size(), 1u);
}

TEST_F(FileUtilsTest, FailedWritesTellWhyAndLeaveTheOldFileAndNoTemporary) {
    // This creates the old content that every failed write below must leave untouched.
    ASSERT_TRUE(files()->writeStringToFile("old", path("a.txt")));
    for (int error : {ENOSPC, EDQUOT, EIO}) {
        // The hook makes each write fail with the given errno, and lastWriteError must report that
        // same value.
        files()->failWritesWith = [error](const std::string&) { return error; };
        EXPECT_FALSE(files()->writeStringToFile("new", path("a.txt")));
        EXPECT_EQ(files()->lastWriteError(), error);
    }
    // With the hook cleared, the next failure comes from the file system itself: a missing parent
    // folder gives ENOENT.
    files()->failWritesWith = nullptr;
    EXPECT_FALSE(files()->writeStringToFile("x", path("no/such/folder/a.txt")));
    EXPECT_EQ(files()->lastWriteError(), ENOENT);
    EXPECT_EQ(files()->getStringFromFile(path("a.txt")), "old");
    // Only a.txt remains, so no failed attempt left a temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

    // A link planted at the target is replaced, never written through.
    writeRaw("outside.txt", "keep me");
    fs::create_symlink(path("outside.txt"), path("b.txt"));
    ASSERT_TRUE(files()->writeStringToFile("mine", path("b.txt")));
    // The target is now a regular file, and outside.txt keeps its own content.
    EXPECT_FALSE(fs::is_symlink(path("b.txt")));
    EXPECT_EQ(files()->getStringFromFile(path("outside.txt")), "keep me");

    int error = 0;
    // On failure readFile returns an empty optional and sets error to the errno; on success error
    // is reset to 0.
    EXPECT_FALSE(files()->readFile(path("missing.txt"), error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(files()->readFile(folder_.string(), error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(files()->readFile(path("b.txt"), error).value_or(""), "mine");
    EXPECT_EQ(error, 0);
}

TEST_F(FileUtilsTest, TemporaryNamesAreRecognised) {
    // Expected answers, including a .tmp- suffix that does not count (x.tmp-ab) and a .broken name
    // that is not temporary.
    const std::pair<const char*, bool> cases[] = {
        {"list.plist.tmp-a1B2c3", true}, {"img3.png.tmp", true}, {"3.plist", false},
        {"list.plist", false},           {"x.tmp-ab", false},    {"3.plist.broken", false},
    };
    for (const auto& [name, temporary] : cases) {
        EXPECT_EQ(FileUtils::isTemporaryName(name), temporary) << name;
    }
}

#ifndef _WIN32  // fork() has no Windows counterpart
// A process killed in the middle of a write leaves the old file whole.
TEST_F(FileUtilsTest, KillAtAnyWriteStepLeavesTheOldFileOrTheNew) {
    ASSERT_TRUE(files()->writeStringToFile("old", path("a.txt")));
    // Writing the same content a second time measures how many steps one write takes; at least
    // four are required.
    const long before = files()->writeStepCount();
    ASSERT_TRUE(files()->writeStringToFile("old", path("a.txt")));
    const long steps = files()->writeStepCount() - before;
    ASSERT_GE(steps, 4);
    for (long step = 1; step <= steps; ++step) {
        // Each step is tried in a separate child, so the kill ends only the child and the parent
        // can inspect the file afterwards.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child's step counter starts where the parent's was at fork, so adding step aims
            // the kill at that step of the write that follows.
            files()->setKillAtWriteStep(files()->writeStepCount() + step);
            files()->writeStringToFile("new content", path("a.txt"));
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        // The child must exit with 77, not with the 0 from _exit, which shows the write stopped at
        // the kill step.
        EXPECT_EQ(WEXITSTATUS(status), 77) << step;
        std::string content = files()->getStringFromFile(path("a.txt"));
        // Only a kill at the last step may leave the new content; any earlier kill must leave the
        // old file whole.
        EXPECT_TRUE(content == "old" || (step == steps && content == "new content"))
            << step << ": " << content;
        // Resets the file so each step starts from "old".
        ASSERT_TRUE(files()->writeStringToFile("old", path("a.txt")));
    }
}
#endif

TEST_F(FileUtilsTest, WritesReplaceAtomicallyAndReportFailure) {
    ASSERT_TRUE(files()->writeStringToFile("old", path("a.txt")));
    ASSERT_TRUE(files()->writeStringToFile("new content", path("a.txt")));
    EXPECT_EQ(files()->getStringFromFile(path("a.txt")), "new content");
    // Nothing but the target is left behind in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

    // A missing parent folder makes the write fail; the folder is not created.
    EXPECT_FALSE(files()->writeStringToFile("x", path("no/such/folder/a.txt")));
    if (::geteuid() != 0) {  // root writes anywhere
        // With write permission removed, nothing can be created beside the target, so the write
        // fails and a.txt keeps "new content".
        fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(files()->writeStringToFile("lost", path("a.txt")));
        fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(files()->getStringFromFile(path("a.txt")), "new content");
    }
}

TEST_F(FileUtilsTest, ResourcesAreFoundThroughTheSearchPathsInOrder) {
    fs::create_directories(folder_ / "first/res");
    fs::create_directories(folder_ / "second/res");
    writeRaw("second/res/only-second.txt", "2");
    writeRaw("first/res/both.txt", "1");
    writeRaw("second/res/both.txt", "2");
    // Paths are searched in list order, and a relative name is tried against each in turn.
    files()->setSearchPaths({path("first"), path("second")});

    // both.txt exists under both paths, so the first path's "1" wins; only-second.txt falls
    // through to the second path.
    EXPECT_EQ(files()->getStringFromFile("res/both.txt"), "1");
    EXPECT_EQ(files()->getStringFromFile("res/only-second.txt"), "2");
    EXPECT_EQ(files()->fullPathForFilename("res/only-second.txt"), path("second/res/only-second.txt"));
    // A name found under no path resolves to an empty string.
    EXPECT_EQ(files()->fullPathForFilename("res/none.txt"), "");
    EXPECT_FALSE(files()->isFileExist("res"));  // a folder is not a file
    // An absolute path that exists is returned unchanged.
    EXPECT_EQ(files()->fullPathForFilename(path("first/res/both.txt")), path("first/res/both.txt"));
}

TEST_F(FileUtilsTest, WritablePathEndsWithASeparatorAndExists) {
    std::string before = files()->getWritablePath();
    // setWritablePath appends the separator and creates the folder. The old path is restored
    // afterwards because it is singleton state.
    files()->setWritablePath(path("data"));
    EXPECT_EQ(files()->getWritablePath(), path("data") + "/");
    EXPECT_TRUE(files()->isDirectoryExist(path("data")));
    files()->setWritablePath(before);
}

}  // namespace
