// Starts the real program in a virtual X display, drives it with xdotool as
// a user would, and checks what arrived (through the program's probe log)
// and what the window shows (through a screenshot).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "XvfbDisplay.h"
#include "engine/testing/HeadlessHarness.h"
#include "support/TextFiles.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Start-up under AddressSanitizer takes seconds, not milliseconds.
constexpr auto kPatience = 60s;

using testsupport::onPath;
using testsupport::readFile;
using testsupport::splitLines;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

const Rgb kBackground{105, 208, 238};
const Rgb kBar{0, 0, 0};

class ProgramUnderXvfb : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            if (!onPath(tool)) {
                GTEST_SKIP() << tool << " is missing; scripts/setup.sh installs it";
            }
        }
        program_ = std::string(FENNICK_BINARY_DIR) + "/app/fennickapps";
        ASSERT_TRUE(std::filesystem::exists(program_)) << program_;
        folder_ = engine::HeadlessHarness::makeTempDirectory();
        probe_ = folder_ + "probe.log";
        startXvfb();
        startProgram();
    }

    void TearDown() override {
        if (app_) {
            // SDL turns the terminate signal into a quit: the program ends normally.
            app_->signal(SIGTERM);
            EXPECT_EQ(app_->waitForExit(kPatience), 0) << readFile(folder_ + "program.txt");
            app_.reset();
        }
        xvfb_.reset();
        if (!folder_.empty() && !HasFailure()) {
            std::filesystem::remove_all(folder_);
        }
    }

    void startXvfb() {
        xvfb_ = std::make_unique<XvfbDisplay>(folder_ + "xvfb.txt");
        ASSERT_FALSE(xvfb_->name().empty()) << readFile(folder_ + "xvfb.txt");
        display_ = xvfb_->name();
        environment_ = xvfb_->environment();
    }

    void startProgram() {
        ChildProcess::Environment environment = environment_;
        ChildProcess::setVariable(environment, "FENNICK_PROBE_LOG", probe_.c_str());
        ChildProcess::setVariable(environment, "FENNICK_WRITABLE_PATH", (folder_ + "saves").c_str());
        // Built with AddressSanitizer, the program is checked for leaks at its
        // exit too, except inside the system libraries SDL loads for a display
        // (D-Bus, X11), which keep allocations to the end.
        const std::string suppressions =
            "suppressions=" + std::string(FENNICK_SOURCE_DIR) + "/scripts/lsan.supp:print_suppressions=0";
        ChildProcess::setVariable(environment, "LSAN_OPTIONS", suppressions.c_str());
        app_ = std::make_unique<ChildProcess>(std::vector<std::string>{program_}, environment,
                                              folder_ + "program.txt");
        ASSERT_TRUE(app_->isStarted());
        waitForLine([](const std::string& line) { return line.rfind("presented 1 ", 0) == 0; });
        const ChildProcess::Result found =
            xdotool({"search", "--sync", "--onlyvisible", "--name", "^FennickApps$"});
        ASSERT_EQ(found.exitCode, 0) << found.output;
        window_ = splitLines(found.output).at(0);
    }

    ChildProcess::Result xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return ChildProcess::run(arguments, environment_, kPatience);
    }

    // Waits for a probe line that matches and returns every line up to it.
    Lines waitForLine(const std::function<bool(const std::string&)>& matches) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            const Lines lines = splitLines(readFile(probe_));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (matches(lines[i])) {
                    return Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                }
            }
            if (std::chrono::steady_clock::now() > deadline || !app_->isRunning()) {
                ADD_FAILURE() << "the probe never said it; it said:\n"
                              << readFile(probe_) << "program output:\n"
                              << readFile(folder_ + "program.txt");
                return lines;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    Lines waitForLine(const std::string& exact) {
        return waitForLine([&](const std::string& line) { return line == exact; });
    }

    // Lines from the probe that begin with prefix, in order.
    static Lines only(const Lines& lines, const std::string& prefix) {
        Lines kept;
        for (const std::string& line : lines) {
            if (line.rfind(prefix, 0) == 0) {
                kept.push_back(line);
            }
        }
        return kept;
    }

    std::pair<int, int> windowPosition() {
        const ChildProcess::Result geometry = xdotool({"getwindowgeometry", "--shell", window_});
        int x = -1;
        int y = -1;
        for (const std::string& line : splitLines(geometry.output)) {
            if (line.rfind("X=", 0) == 0) {
                x = std::stoi(line.substr(2));
            } else if (line.rfind("Y=", 0) == 0) {
                y = std::stoi(line.substr(2));
            }
        }
        return {x, y};
    }

    // Resizes the window and waits until a frame at the new size is shown.
    void resize(int wide, int high, const std::string& resizedLine) {
        ASSERT_EQ(xdotool({"windowsize", window_, std::to_string(wide), std::to_string(high)}).exitCode, 0);
        bool resized = false;
        waitForLine([&](const std::string& line) {
            resized = resized || line == resizedLine;
            return resized && line.rfind("presented ", 0) == 0;
        });
    }

    // Screenshots of the whole screen until check accepts one (a frame can
    // reach the X server a moment after it was presented) or time runs out;
    // the last one is checked either way.
    void screenshotUntil(const std::function<bool(const std::function<Rgb(int, int)>&)>& check) {
        const auto [left, top] = windowPosition();
        ASSERT_GE(left, 0);
        const std::string shot = folder_ + "screen.png";
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            ASSERT_EQ(
                ChildProcess::run({"import", "-window", "root", shot}, environment_, kPatience).exitCode, 0);
            std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(shot.c_str()),
                                                                            SDL_FreeSurface);
            ASSERT_TRUE(loaded) << IMG_GetError();
            std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> image(
                SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
            ASSERT_TRUE(image);
            const auto pixel = [&, left = left, top = top](int x, int y) {
                const auto* row = static_cast<const Uint8*>(image->pixels) + (top + y) * image->pitch;
                Uint32 value = 0;
                SDL_memcpy(&value, row + (left + x) * 4, 4);
                return Rgb{static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                           static_cast<int>(value & 0xFF)};
            };
            if (check(pixel) || std::chrono::steady_clock::now() > deadline) {
                return;
            }
        }
    }

    std::string program_;
    std::string folder_;
    std::string probe_;
    std::string display_;
    std::string window_;
    ChildProcess::Environment environment_;
    std::unique_ptr<XvfbDisplay> xvfb_;
    std::unique_ptr<ChildProcess> app_;
};

TEST_F(ProgramUnderXvfb, AClickAndADragArriveAsTouchesAtDesignPoints) {
    // At 1024 by 768 the window and the design area coincide; y turns upwards.
    ASSERT_EQ(xdotool({"mousemove", "--window", window_, "200", "100", "click", "1"}).exitCode, 0);
    Lines lines = waitForLine("touch ended 0 200.0 668.0");
    EXPECT_EQ(only(lines, "touch "), (Lines{"touch began 0 200.0 668.0", "touch ended 0 200.0 668.0"}));

    ASSERT_EQ(
        xdotool({"mousemove", "--window", window_, "300", "200", "mousedown", "1", "mousemove", "--window",
                 window_, "400", "250", "mousemove", "--window", window_, "500", "300", "mouseup", "1"})
            .exitCode,
        0);
    lines = only(waitForLine("touch ended 0 500.0 468.0"), "touch ");
    ASSERT_GE(lines.size(), 5u);
    const Lines drag(lines.begin() + 2, lines.end());
    EXPECT_EQ(drag.front(), "touch began 0 300.0 568.0");
    EXPECT_EQ(drag.back(), "touch ended 0 500.0 468.0");
    const Lines moves = only(drag, "touch moved ");
    EXPECT_NE(std::find(moves.begin(), moves.end(), "touch moved 0 400.0 518.0"), moves.end());
    EXPECT_EQ(moves.back(), "touch moved 0 500.0 468.0");
    EXPECT_EQ(moves.size() + 2, drag.size());

    // The middle button and the wheel turned away from the user reach the
    // mouse listeners only, the wheel with a negative scroll.
    ASSERT_EQ(xdotool({"mousemove", "--window", window_, "600", "400", "click", "2", "click", "4"}).exitCode,
              0);
    lines = waitForLine([](const std::string& line) { return line.rfind("mouse scroll ", 0) == 0; });
    EXPECT_EQ(only(lines, "mouse down 2 "), Lines{"mouse down 2 600.0 368.0"});
    EXPECT_EQ(only(lines, "mouse scroll "), Lines{"mouse scroll 600.0 368.0 0.0 -1.0"});
    EXPECT_EQ(only(lines, "touch ").size(), 2u + drag.size());
}

TEST_F(ProgramUnderXvfb, AfterAResizeTheWindowShowsTheWholeDesignAreaBetweenBars) {
    // 800 by 400: 400 / 768 pixels per point, 533 pixels wide from x = 133.
    resize(800, 400, "resized 800 400 viewport 133 0 533 400");
    Rgb seen[6];
    screenshotUntil([&](const auto& pixel) {
        const int xs[6] = {0, 132, 133, 400, 665, 666};
        for (int i = 0; i < 6; ++i) {
            seen[i] = pixel(xs[i], 20);  // above the program list's tiles
        }
        return seen[0] == kBar && seen[1] == kBar && seen[2] == kBackground && seen[3] == kBackground &&
               seen[4] == kBackground && seen[5] == kBar;
    });
    EXPECT_EQ(seen[0], kBar);
    EXPECT_EQ(seen[1], kBar);
    EXPECT_EQ(seen[2], kBackground);
    EXPECT_EQ(seen[3], kBackground);
    EXPECT_EQ(seen[4], kBackground);
    EXPECT_EQ(seen[5], kBar);

    // A click at the window's middle column is the design area's middle,
    // give or take the rounding of the bars (near the top, where it opens nothing).
    ASSERT_EQ(xdotool({"mousemove", "--window", window_, "400", "20", "click", "1"}).exitCode, 0);
    EXPECT_EQ(only(waitForLine("touch ended 0 512.6 729.6"), "touch "),
              (Lines{"touch began 0 512.6 729.6", "touch ended 0 512.6 729.6"}));

    // 600 by 700: bars above and below, the area 450 pixels high from y = 125.
    resize(600, 700, "resized 600 700 viewport 0 125 600 450");
    Rgb column[5];
    screenshotUntil([&](const auto& pixel) {
        const int ys[5] = {124, 125, 350, 574, 575};
        for (int i = 0; i < 5; ++i) {
            column[i] = pixel(30, ys[i]);  // left of the program list's tiles
        }
        return column[0] == kBar && column[1] == kBackground && column[2] == kBackground &&
               column[3] == kBackground && column[4] == kBar;
    });
    EXPECT_EQ(column[0], kBar);
    EXPECT_EQ(column[1], kBackground);
    EXPECT_EQ(column[2], kBackground);
    EXPECT_EQ(column[3], kBackground);
    EXPECT_EQ(column[4], kBar);
}

}  // namespace
