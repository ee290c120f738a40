#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cards/LocalizedResources.h"
#include "engine/platform/FileUtils.h"

namespace {

namespace fs = std::filesystem;

class LocalizedResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("fennick-l10n-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        savedSearchPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({folder_.string()});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths_);
        fs::remove_all(folder_);
        resources()->setLanguage(LocalizedResources::languageFromEnvironment());
        resources()->reloadListedPaths();
    }
    static LocalizedResources* resources() { return LocalizedResources::getInstance(); }
    void writeList(const std::string& text) {
        std::ofstream(folder_ / "file.csv", std::ios::binary) << text;
        resources()->reloadListedPaths();
    }

    fs::path folder_;
    std::vector<std::string> savedSearchPaths_;
};

TEST_F(LocalizedResourcesTest, ListedPicturesMoveToTheEnglishFolderOnlyOffJapanese) {
    writeList("res/r_play.png\nres/cards/full/r_beep.png\n");
    EXPECT_EQ(resources()->listedPaths,
              (std::vector<std::string>{"res/r_play.png", "res/cards/full/r_beep.png"}));

    resources()->setLanguage(0);
    EXPECT_EQ(resources()->translate("res/r_play.png"), "res_en/r_play.png");
    EXPECT_EQ(resources()->translate("res/cards/full/r_beep.png"), "res_en/cards/full/r_beep.png");
    EXPECT_EQ(resources()->translate("res/r_stop.png"), "res/r_stop.png");  // not listed
    EXPECT_EQ(resources()->translate("RES/r_play.png"), "RES/r_play.png");  // case matters

    resources()->setLanguage(LocalizedResources::japanese);
    EXPECT_EQ(resources()->language, 9);
    EXPECT_EQ(resources()->translate("res/r_play.png"), "res/r_play.png");
}

TEST_F(LocalizedResourcesTest, LinesAreTakenExactlyAsWritten) {
    writeList("res/a.png\r\nres/b.png\r\n");  // written with carriage returns
    resources()->setLanguage(0);
    EXPECT_EQ(resources()->translate("res/a.png"), "res/a.png");
    EXPECT_EQ(resources()->listedPaths.size(), 2u);

    EXPECT_EQ(LocalizedResources::parseListedPaths(""), std::vector<std::string>{});
    EXPECT_EQ(LocalizedResources::parseListedPaths("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(LocalizedResources::parseListedPaths(" a ,x\n"), (std::vector<std::string>{" a ,x"}));
    EXPECT_EQ(LocalizedResources::parseListedPaths("\n"), (std::vector<std::string>{""}));
}

TEST_F(LocalizedResourcesTest, MissingListRedirectsNothingButPickStillFollowsTheLanguage) {
    resources()->reloadListedPaths();
    EXPECT_TRUE(resources()->listedPaths.empty());
    resources()->setLanguage(0);
    EXPECT_EQ(resources()->translate("res/r_play.png"), "res/r_play.png");
    EXPECT_EQ(resources()->pick("しっぱい", "Failed"), "Failed");
    resources()->setLanguage(9);
    EXPECT_EQ(resources()->pick("しっぱい", "Failed"), "しっぱい");
    resources()->setLanguage(3);  // any other language code means "not Japanese"
    EXPECT_EQ(resources()->language, 0);
}

TEST_F(LocalizedResourcesTest, PathWithoutResFolderIsNeverRedirected) {
    writeList("fonts/IchigoJam-1.2.ttf\nimg/res.png\n");
    resources()->setLanguage(0);
    EXPECT_EQ(resources()->translate("fonts/IchigoJam-1.2.ttf"), "fonts/IchigoJam-1.2.ttf");
    EXPECT_EQ(resources()->translate("img/res.png"), "img/res.png");
}

TEST_F(LocalizedResourcesTest, LanguageComesFromThePreferredLocale) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        int expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", 9},
        {nullptr, nullptr, "en_GB.UTF-8", 0},
        {"ja_JP.UTF-8", nullptr, "en_US.UTF-8", 9},  // LC_ALL wins
        {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", 0},  // then LC_MESSAGES
        {nullptr, nullptr, nullptr, 0},
    };
    auto set = [](const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    for (const auto& c : cases) {
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(LocalizedResources::languageFromEnvironment(), c.expected) << (c.lang ? c.lang : "none");
    }
    for (std::size_t i = 0; i < 3; ++i) {
        set(names[i], saved[i] ? saved[i]->c_str() : nullptr);
    }
}

}  // namespace
