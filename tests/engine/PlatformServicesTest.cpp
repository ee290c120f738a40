// The platform's services: the user's language, the screen's DPI and
// opening a web address in the desktop's browser.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ScopedEnvironment.h"
#include "engine/core/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/LocaleLanguage.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

// Each locale maps by its language part. 'ja', 'ja_JP.eucJP@x' and 'japanese' give Japanese, but
// 'jam' gives English, so a bare two-letter prefix match would fail here. C, C.UTF-8, POSIX, the
// empty name and an unknown language all give English.
TEST(LocaleLanguage, TheLanguageIsTheLocalesFirstPart) {
    const struct {
        const char* locale;
        LanguageType language;
    } cases[] = {
        {"ja_JP.UTF-8", LanguageType::JAPANESE},
        {"ja", LanguageType::JAPANESE},
        {"ja_JP.eucJP@x", LanguageType::JAPANESE},
        {"japanese", LanguageType::JAPANESE},
        {"jam", LanguageType::ENGLISH},
        {"en_US.UTF-8", LanguageType::ENGLISH},
        {"C", LanguageType::ENGLISH},
        {"C.UTF-8", LanguageType::ENGLISH},
        {"POSIX", LanguageType::ENGLISH},
        {"", LanguageType::ENGLISH},
        {"fr_FR", LanguageType::FRENCH},
        {"de_DE.UTF-8", LanguageType::GERMAN},
        {"zh_TW", LanguageType::CHINESE},
        {"pt_BR.UTF-8", LanguageType::PORTUGUESE},
        {"nb_NO", LanguageType::NORWEGIAN},
        {"ko_KR", LanguageType::KOREAN},
        {"xx_YY", LanguageType::ENGLISH},
    };
    for (const auto& c : cases) {
        // Streaming the locale name into the assertion makes a failure report which case broke.
        EXPECT_EQ(LocaleLanguage::fromLocaleName(c.locale), c.language) << c.locale;
    }
    // This check pins the integer value of the Japanese enumerator, so renumbering LanguageType
    // breaks the test.
    EXPECT_EQ(static_cast<int>(LanguageType::JAPANESE), 9);
}

// The cases give the order of precedence. A set LC_ALL beats LC_MESSAGES and LANG, and LC_MESSAGES
// beats LANG. Empty strings are passed over as if unset, so LANG decides in the fifth case. With
// nothing set the result is English with the code 'en'.
TEST(LocaleLanguage, TheMessagesLocaleOfTheEnvironmentDecides) {
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        LanguageType language;
        const char* code;
    } cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", LanguageType::JAPANESE, "ja"},
        {nullptr, nullptr, "en_GB.UTF-8", LanguageType::ENGLISH, "en"},
        {"ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", LanguageType::JAPANESE, "ja"},
        {nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8", LanguageType::FRENCH, "fr"},
        {"", "", "ja_JP.UTF-8", LanguageType::JAPANESE, "ja"},
        {nullptr, nullptr, nullptr, LanguageType::ENGLISH, "en"},
    };
    for (const auto& c : cases) {
        // A fresh guard is built inside the loop, so its scope ends with each case and the next
        // case starts from its own settings.
        ScopedEnvironment environment;
        environment.set("LC_ALL", c.all);
        environment.set("LC_MESSAGES", c.messages);
        environment.set("LANG", c.lang);
        EXPECT_EQ(Application::getCurrentLanguage(), c.language) << (c.lang ? c.lang : "-");
        EXPECT_EQ(Application::getCurrentLanguageCode(), c.code);
    }
}

TEST(Device, WithoutAReportedDpiTheFallbackIsUsed) {
    // Video must not yet be initialised here. Before SDL video runs, getDPI answers with the
    // kFallbackDpi constant.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(Device::getDPI(), Device::kFallbackDpi);
    // The dummy driver runs the video but knows nothing of a screen.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Once video is running without a reported DPI, the expected value is the literal 96 rather
    // than the constant.
    EXPECT_EQ(Device::getDPI(), 96);
    // Shutting video down again lets a later run of this test pass its opening assertion.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A stand-in for the desktop's opener: xdg-open earlier on PATH that writes
// the address it was given to a file.
TEST(OpenUrl, HandsTheAddressToTheDesktopsOpener) {
    // The temporary folder holds both the script and its output, and it is removed at the end.
    const std::string folder = HeadlessHarness::makeTempDirectory();
    const std::string received = folder + "received.txt";
    {
        // The script writes its argument to a .part file and then renames it. Because of the
        // rename, the wait loop never reads a half-written received file.
        std::ofstream script(folder + "xdg-open");
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << received << ".part' && mv '" << received
               << ".part' '" << received << "'\n";
    }
    // owner_all includes the execute bit; without it the PATH lookup could not run the script.
    std::filesystem::permissions(folder + "xdg-open", std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    const char* path = std::getenv("PATH");
    // Putting the folder first on PATH finds this xdg-open before any installed one. If PATH is
    // unset, /usr/bin:/bin keeps the shell and mv reachable.
    environment.set("PATH", (folder + ":" + (path ? path : "/usr/bin:/bin")).c_str());

    const std::string url = "https://example.org/fennick?lang=ja&x=1";
    // The address includes a query with '&', which must reach the opener as one argument and
    // unchanged.
    ASSERT_TRUE(Application::openURL(url));
    // The opener runs in another process: wait for its file, with a deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop polls every 10 ms for up to ten seconds. On timeout the file is missing, the
    // content reads as empty and the comparison fails instead of hanging.
    while (!std::filesystem::exists(received) && std::chrono::steady_clock::now() < deadline) {
        SDL_Delay(10);
    }
    std::ifstream in(received);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), url);
    // An empty address is refused with false.
    EXPECT_FALSE(Application::openURL(""));
    std::filesystem::remove_all(folder);
}

}  // namespace
