/*
 * Tests MessageBox when there is no display. In that case show returns at once, writes "title:
 * message" to stderr and appends the pair to a list of shown messages, which clearShownMessages
 * empties. It also tests how isHeadless decides: first from the SDL video driver, and before video
 * starts from the DISPLAY and WAYLAND_DISPLAY variables.
 */
#include "engine/platform/MessageBox.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/ScopedEnvironment.h"

using engine::MessageBox;
using engine::ScopedEnvironment;

namespace {

TEST(MessageBox, WithoutADisplayItReturnsAtOnceRecordsTheMessageAndPrintsIt) {
    // The list of shown messages outlives a single test, so it is emptied first.
    MessageBox::clearShownMessages();
    ASSERT_TRUE(MessageBox::isHeadless());
    ::testing::internal::CaptureStderr();
    // Were it to wait for a user, this test would never end.
    MessageBox::show("ポートがみつかりません", "エラー");
    MessageBox::show("Second message", "Error");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // Each message prints as "title: text" on its own line, with UTF-8 text kept as is.
    EXPECT_NE(printed.find("エラー: ポートがみつかりません\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Error: Second message\n"), std::string::npos) << printed;
    EXPECT_EQ(MessageBox::getShownMessages(),
              (std::vector<MessageBox::Message>{{"ポートがみつかりません", "エラー"},
                                                {"Second message", "Error"}}));
    MessageBox::clearShownMessages();
    EXPECT_TRUE(MessageBox::getShownMessages().empty());
}

TEST(MessageBox, TheDummyDriverCountsAsHeadlessEvenWithADisplaySet) {
    ScopedEnvironment environment;
    // A Wayland display: with an X one, D-Bus would try to start a session bus.
    environment.set("WAYLAND_DISPLAY", "wayland-9");
    environment.set("SDL_VIDEODRIVER", "dummy");
    // The dummy driver is actually started here. Even with a display variable set, it must still
    // count as headless.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(MessageBox::isHeadless());
    ::testing::internal::CaptureStderr();
    MessageBox::show("text", "title");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "title: text\n");
    // Video is shut down again, because the next test asserts it is not initialised.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    MessageBox::clearShownMessages();
}

TEST(MessageBox, BeforeTheVideoStartsTheEnvironmentSaysWhetherThereIsADisplay) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const struct {
        const char* driver;
        const char* x11;
        const char* wayland;
        bool headless;
    } cases[] = {
        {"dummy", ":0", nullptr, true},    {"offscreen", nullptr, "wayland-0", true},
        {nullptr, nullptr, nullptr, true}, {nullptr, "", "", true},
        {nullptr, ":5", nullptr, false},   {nullptr, nullptr, "wayland-0", false},
        {"x11", ":5", nullptr, false},
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment;
        environment.set("SDL_VIDEODRIVER", c.driver);
        environment.set("DISPLAY", c.x11);
        environment.set("WAYLAND_DISPLAY", c.wayland);
        // On failure, prints the case's three settings, with "-" for each null one.
        EXPECT_EQ(MessageBox::isHeadless(), c.headless)
            << (c.driver ? c.driver : "-") << " " << (c.x11 ? c.x11 : "-") << " "
            << (c.wayland ? c.wayland : "-");
    }
}

}  // namespace
