// "file.csv" names the pictures that have an English twin under "res_en/".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "art/ArtResources.h"

namespace {

namespace fs = std::filesystem;

// Drops the first four characters, which the prefix check in the test makes "res/":
// "res/cards/x.png" becomes "res_en/cards/x.png".
std::string englishTwin(const std::string& path) {
    return "res_en/" + path.substr(4);
}

std::vector<std::string> listedPaths() {
    return art_test::splitLines(art_test::readFile(art_test::resourceDir() / "file.csv"));
}

TEST(LocalisedPicturesTest, EveryLineIsABarePicturePathWithAnEnglishTwinOfTheSameSize) {
    const std::string text = art_test::readFile(art_test::resourceDir() / "file.csv");
    ASSERT_FALSE(text.empty());
    // The program takes each line exactly as written: no carriage returns, no
    // blanks, no second column, and a final line feed that adds no entry.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // back() is reached only after the assertion above has stopped on an empty file.
    EXPECT_EQ(text.back(), '\n');
    std::set<std::string> seen;
    for (const std::string& line : listedPaths()) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(seen.insert(line).second) << "listed twice";
        // This is an assertion rather than an expectation, so a line without the res/ prefix ends
        // the test before englishTwin cuts four characters off it.
        ASSERT_EQ(line.rfind("res/", 0), 0u);
        EXPECT_EQ(line.find_first_of(" ,\t"), std::string::npos);
        auto original = art_test::readPngHeader(art_test::resourceDir() / line);
        auto twin = art_test::readPngHeader(art_test::resourceDir() / englishTwin(line));
        ASSERT_TRUE(original.has_value());
        ASSERT_TRUE(twin.has_value()) << "no English twin";
        EXPECT_EQ(twin->width, original->width);
        EXPECT_EQ(twin->height, original->height);
    }
}

TEST(LocalisedPicturesTest, EveryEnglishPictureIsListedAndEveryPictureWithWordsHasOne) {
    std::set<std::string> listed;
    for (const std::string& line : listedPaths()) {
        listed.insert(line);
    }
    const fs::path englishRoot = art_test::resourceDir() / "res_en";
    ASSERT_TRUE(fs::is_directory(englishRoot));
    for (const auto& file : fs::recursive_directory_iterator(englishRoot)) {
        if (file.is_regular_file()) {
            // Maps each English file back to the res/ path that file.csv would list;
            // generic_string keeps forward slashes on every platform.
            std::string path = "res/" + fs::relative(file.path(), englishRoot).generic_string();
            EXPECT_EQ(listed.count(path), 1u) << file.path() << " is never used";
        }
    }
    // Captions and button words: every card front, the card set tabs, play and stop.
    std::size_t fronts = 0;
    for (const auto& entry : art_test::readManifest()) {
        const std::string& path = entry.path;
        // Fronts lie directly in a card set folder: "res/cards/full/r_wait_any.png" has three
        // slashes, while the code picture "res/cards/full/jam/r_waita_jam.png" has four. English
        // copies never match the res/cards/ prefix.
        bool codePicture =
            path.find("/jam/") != std::string::npos || path.find("/latte/") != std::string::npos;
        bool front = path.rfind("res/cards/", 0) == 0 && !codePicture &&
                     std::count(path.begin(), path.end(), '/') == 3;
        if (front) {
            ++fronts;
        }
        // Pictures directly under res/cards/ with an r_ name have only two slashes, so they are
        // not fronts, but they still count as having words.
        bool hasWords = front || path.rfind("res/cards/r_", 0) == 0 || path == "res/r_play.png" ||
                        path == "res/r_stop.png";
        if (hasWords) {
            EXPECT_EQ(listed.count(path), 1u) << path << " has words but no English twin";
        }
        if (codePicture) {
            EXPECT_EQ(listed.count(path), 0u) << path << ": code reads the same in every language";
        }
    }
    // Only res/ fronts are counted, so each card front is counted once however many English copies
    // exist.
    EXPECT_EQ(fronts, 43u);
}

}  // namespace
