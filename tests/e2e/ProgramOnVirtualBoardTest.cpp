// The real program in a virtual X display, the virtual board command on a
// pseudo-terminal, and xdotool as the child's hand: a new program of two
// cards is played, in real time, and the board reports running it. Every
// wait polls a file with a deadline.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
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

#include <SDL.h>
#include <SDL_image.h>

#include "app/ChildProcess.h"
#include "app/XvfbDisplay.h"
#include "engine/testing/HeadlessHarness.h"
#include "support/TextFiles.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

constexpr auto kPatience = 60s;

// Known places in window pixels: at 1024 by 768 the window is the design
// area, with y turned downwards.
struct Point {
    int x, y;
};
constexpr Point kNewProgramTile{512, 384};
constexpr Point kTrayLedOn{165, 153};
constexpr Point kTrayWaitOneSecond{165, 433};
constexpr Point kRow0{647, 115};
constexpr Point kRow1{647, 245};
constexpr Point kPlay{939, 384};

using testsupport::onPath;
using testsupport::readFile;
using testsupport::readLines;

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

class ProgramOnVirtualBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (!onPath(tool)) {
                GTEST_SKIP() << tool << " is missing; scripts/setup.sh installs it";
            }
        }
        folder_ = engine::HeadlessHarness::makeTempDirectory();
        probe_ = folder_ + "probe.log";
        boardLog_ = folder_ + "board.txt";
        if (withBoard()) {
            startBoard();
            if (HasFatalFailure()) {
                return;
            }
        }

        display_ = std::make_unique<XvfbDisplay>(folder_ + "xvfb.txt");
        ASSERT_FALSE(display_->name().empty()) << readFile(folder_ + "xvfb.txt");
        environment_ = display_->environment();
        ChildProcess::Environment programEnvironment = environment_;
        if (withBoard()) {
            ChildProcess::setVariable(programEnvironment, "FENNICK_EXTRA_PORTS", port_.c_str());
        }
        startProgram(programEnvironment);
    }

    // False: no board anywhere, the program finds only the board it draws itself.
    virtual bool withBoard() const { return true; }

    void startBoard() {
        board_ =
            std::make_unique<ChildProcess>(std::vector<std::string>{FENNICK_BOARD_COMMAND, "--target", "jam"},
                                           ChildProcess::currentEnvironment(), boardLog_);
        ASSERT_TRUE(board_->isStarted());
        const Lines first =
            waitFor(boardLog_, *board_, [](const std::string& line) { return !line.empty(); });
        ASSERT_FALSE(first.empty());
        port_ = first.front();
        ASSERT_TRUE(std::filesystem::exists(port_)) << port_;
    }

    void startProgram(ChildProcess::Environment programEnvironment) {
        ChildProcess::setVariable(programEnvironment, "FENNICK_PROBE_LOG", probe_.c_str());
        ChildProcess::setVariable(programEnvironment, "FENNICK_WRITABLE_PATH", (folder_ + "saves").c_str());
        const std::string suppressions =
            "suppressions=" + std::string(FENNICK_SOURCE_DIR) + "/scripts/lsan.supp:print_suppressions=0";
        ChildProcess::setVariable(programEnvironment, "LSAN_OPTIONS", suppressions.c_str());
        app_ = std::make_unique<ChildProcess>(std::vector<std::string>{FENNICK_APP_COMMAND},
                                              programEnvironment, folder_ + "program.txt");
        ASSERT_TRUE(app_->isStarted());
        waitForProbe([](const std::string& line) { return line.rfind("presented 1 ", 0) == 0; });
        const ChildProcess::Result found =
            xdotool({"search", "--sync", "--onlyvisible", "--name", "^FennickApps$"});
        ASSERT_EQ(found.exitCode, 0) << found.output;
        std::stringstream ids(found.output);
        std::getline(ids, window_);
    }

    void TearDown() override {
        if (app_) {
            app_->signal(SIGTERM);
            EXPECT_EQ(app_->waitForExit(kPatience), 0) << readFile(folder_ + "program.txt");
            app_.reset();
        }
        display_.reset();
        if (board_) {
            board_->signal(SIGTERM);
            board_->waitForExit(kPatience);
            board_.reset();
        }
        if (!folder_.empty() && !HasFailure()) {
            std::filesystem::remove_all(folder_);
        }
    }

    // Polls a growing file until a line matches; returns the lines up to it
    // (all of them, with a failure, when the deadline passes or the process ends).
    // Only lines from index `from` on are looked at.
    Lines waitFor(const std::string& path, ChildProcess& process,
                  const std::function<bool(const std::string&)>& matches, std::size_t from = 0) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            const Lines lines = readLines(path);
            for (std::size_t i = from; i < lines.size(); ++i) {
                if (matches(lines[i])) {
                    return Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                }
            }
            if (std::chrono::steady_clock::now() > deadline || !process.isRunning()) {
                ADD_FAILURE() << "never seen in " << path << ":\n"
                              << readFile(path) << "\nprogram output:\n"
                              << readFile(folder_ + "program.txt") << "\nprobe:\n"
                              << readFile(probe_);
                return lines;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    // Waits for a probe line after those already taken; returns the new
    // lines up to it and takes them.
    Lines waitForProbe(const std::function<bool(const std::string&)>& matches) {
        const std::size_t from = probeTaken_;
        Lines lines = waitFor(probe_, *app_, matches, from);
        if (lines.size() <= from) {
            return {};
        }
        probeTaken_ = lines.size();
        return Lines(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
    }
    // The probe reports touches in design points, y upwards.
    static std::string touchLine(const char* phase, Point at) {
        return std::string("touch ") + phase + " 0 " + std::to_string(at.x) + ".0 " +
               std::to_string(768 - at.y) + ".0";
    }

    ChildProcess::Result xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return ChildProcess::run(arguments, environment_, kPatience);
    }
    void pointAt(Point at) {
        ASSERT_EQ(
            xdotool({"mousemove", "--window", window_, std::to_string(at.x), std::to_string(at.y)}).exitCode,
            0);
    }
    // Presses the button at a point. The probe notes every press as a mouse
    // press; it is a touch too unless the screen takes none (during the
    // slide from one screen to the next): false then, and nothing is held.
    bool press(Point at) {
        pointAt(at);
        EXPECT_EQ(xdotool({"mousedown", "1"}).exitCode, 0);
        const Lines lines =
            waitForProbe([](const std::string& line) { return line.rfind("mouse down ", 0) == 0; });
        if (std::find(lines.begin(), lines.end(), touchLine("began", at)) != lines.end()) {
            return true;
        }
        EXPECT_EQ(xdotool({"mouseup", "1"}).exitCode, 0);
        return false;
    }
    // One movement or release, then a wait until the program has taken it.
    void moveTo(Point at) {
        pointAt(at);
        waitForProbe([&](const std::string& line) { return line == touchLine("moved", at); });
    }
    void release(Point at) {
        EXPECT_EQ(xdotool({"mouseup", "1"}).exitCode, 0);
        waitForProbe([&](const std::string& line) { return line == touchLine("ended", at); });
    }
    void tap(Point at) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (press(at)) {
                release(at);
                return;
            }
        }
        ADD_FAILURE() << "no touch was taken";
    }
    // Takes a card sideways out of the tray and carries it in short steps
    // onto a row, each step taken by the program before the next. False when
    // the screen took no touch.
    bool drag(Point from, Point to) {
        if (!press(from)) {
            return false;
        }
        const Point sideways{from.x + 40, from.y};
        for (int step = 1; step <= 4; ++step) {
            moveTo({from.x + 10 * step, from.y});
        }
        constexpr int steps = 12;
        for (int step = 1; step <= steps; ++step) {
            moveTo({sideways.x + (to.x - sideways.x) * step / steps,
                    sideways.y + (to.y - sideways.y) * step / steps});
        }
        release(to);
        return true;
    }

    // What the save folder holds: every drop on the field saves the program.
    std::vector<std::string> savedState() const {
        std::vector<std::string> state;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ + "saves", error)) {
            if (entry.is_regular_file(error)) {
                state.push_back(entry.path().string() + " " + std::to_string(entry.file_size(error)) + " " +
                                std::to_string(entry.last_write_time(error).time_since_epoch().count()));
            }
        }
        std::sort(state.begin(), state.end());
        return state;
    }
    // Polls until the save folder differs from before or the time is up.
    bool savedSince(const std::vector<std::string>& before, std::chrono::milliseconds patience) const {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (savedState() != before) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // Drags a card onto a row and waits until the field has been saved. The
    // editor slides in after the tap on the list and takes no touches while
    // it does, so a drag whose touch was not taken is tried again.
    void place(Point card, Point row) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            const std::vector<std::string> before = savedState();
            if (drag(card, row)) {
                ASSERT_TRUE(savedSince(before, kPatience)) << "the drop was not saved; probe:\n"
                                                           << readFile(probe_);
                return;
            }
        }
        ADD_FAILURE() << "the editor took no touch; probe:\n" << readFile(probe_);
    }

    std::string folder_;
    std::string probe_;
    std::string boardLog_;
    std::string port_;
    std::string window_;
    ChildProcess::Environment environment_;
    std::unique_ptr<ChildProcess> board_;
    std::unique_ptr<XvfbDisplay> display_;
    std::unique_ptr<ChildProcess> app_;
    std::size_t probeTaken_ = 0;
};

TEST_F(ProgramOnVirtualBoard, TwoCardsPlayedFromTheEditorRunOnTheBoard) {
    tap(kNewProgramTile);
    place(kTrayLedOn, kRow0);
    place(kTrayWaitOneSecond, kRow1);
    tap(kPlay);

    // The board stores the typed program and runs it: the LED goes on after
    // the save's answer, and the program ends with "OK" after its wait.
    const Lines untilLed =
        waitFor(boardLog_, *board_, [](const std::string& line) { return endsWith(line, " LED on"); });
    ASSERT_FALSE(untilLed.empty());
    ASSERT_TRUE(endsWith(untilLed.back(), " LED on")) << readFile(boardLog_);
    const Lines board = waitFor(
        boardLog_, *board_, [](const std::string& line) { return endsWith(line, " prints OK"); },
        untilLed.size());
    // Each line after the port's: "12.345 what happened".
    Lines events;
    std::vector<double> times;
    for (std::size_t i = 1; i < board.size(); ++i) {
        times.push_back(std::stod(board[i]));
        events.push_back(board[i].substr(board[i].find(' ') + 1));
    }
    ASSERT_EQ(events.size(), 9u) << readFile(boardLog_);
    // The reset and the header's NEW answer "OK"; the send asks for the
    // listing before it stores; SAVE 0 answers its size.
    EXPECT_EQ(events[5].rfind("prints Saved ", 0), 0u) << events[5];
    events[5] = "saved";
    EXPECT_EQ(events, (Lines{"prints OK", "prints OK", "prints 10 LED 1", "prints 20 WAIT 60", "prints OK",
                             "saved", "prints OK", "LED on", "prints OK"}));
    // WAIT 60 holds the program one second of board time after the LED.
    EXPECT_NEAR(times[8] - times[7], 1.0, 0.1);
}

// The same child's hand on a machine with no board and no extra port: play
// goes to the board the program draws, whose LED lights on the screen.
class ProgramOnScreenBoard : public ProgramOnVirtualBoard {
  protected:
    bool withBoard() const override { return false; }

    // Whether the LED is drawn lit, from a picture of the program's window.
    bool ledLit(const std::string& picture) {
        const ChildProcess::Result taken =
            ChildProcess::run({"import", "-window", window_, picture}, environment_, kPatience);
        if (taken.exitCode != 0) {
            ADD_FAILURE() << taken.output;
            return false;
        }
        SDL_Surface* loaded = IMG_Load(picture.c_str());
        if (!loaded) {
            return false;
        }
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!surface) {
            return false;
        }
        bool lit = false;
        if (kBoardLed.x < surface->w && kBoardLed.y < surface->h) {
            const auto* row =
                static_cast<const std::uint8_t*>(surface->pixels) + kBoardLed.y * surface->pitch;
            const std::uint8_t* pixel = row + kBoardLed.x * 4;
            lit = pixel[0] > 200 && pixel[1] < 120 && pixel[2] < 120;
        }
        SDL_FreeSurface(surface);
        return lit;
    }

    // The board panel opens by itself at play; its LED sits here.
    static constexpr Point kBoardLed{605, 218};
};

TEST_F(ProgramOnScreenBoard, TwoCardsPlayedWithNoBoardLightTheLedOnScreen) {
    ASSERT_TRUE(onPath("import")) << "ImageMagick's import takes the screen's picture";
    tap(kNewProgramTile);
    place(kTrayLedOn, kRow0);
    place(kTrayWaitOneSecond, kRow1);
    const std::string picture = folder_ + "screen.png";
    EXPECT_FALSE(ledLit(picture)) << "lit before play";
    tap(kPlay);
    // The send types for a few seconds of real time before the board runs the program.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    bool lit = false;
    while (!lit && std::chrono::steady_clock::now() < deadline && app_->isRunning()) {
        lit = ledLit(picture);
        if (!lit) {
            std::this_thread::sleep_for(250ms);
        }
    }
    ASSERT_TRUE(lit) << "the LED on screen never lit; probe:\n" << readFile(probe_);
    std::filesystem::create_directories(std::string(FENNICK_BINARY_DIR) + "/screenshots");
    std::filesystem::copy_file(picture,
                               std::string(FENNICK_BINARY_DIR) + "/screenshots/program-board-led.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
