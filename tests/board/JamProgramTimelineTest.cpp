// Programs as the cards make them, sent with the application's bytes and
// pauses, and the timeline the modelled board gives for each: the model is
// the oracle for what a program does on the board.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardTestSupport.h"
#include "board/WireScript.h"

namespace {

// The events from the program's start on (after the send's SAVE and its
// "OK"), stamped in seconds from the first of them: "1.000 LED off".
std::vector<std::string> runTimeline(const Board& board) {
    const std::vector<BoardEvent>& events = board.timeline().events();
    std::size_t start = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind == BoardEventKind::print && events[i].text.rfind("Saved ", 0) == 0) {
            start = i + 2;  // past the save's size and its "OK"
        }
    }
    std::vector<std::string> lines;
    for (std::size_t i = start; i < events.size(); ++i) {
        std::string what = events[i].describe();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.3f", microsToSeconds(events[i].at - events[start].at));
        lines.push_back(stamp + what.substr(what.find(' ')));
    }
    return lines;
}

std::vector<std::string> nestedLoops(int depth, int count, const std::string& body) {
    std::vector<std::string> lines;
    for (int level = 0; level < depth; ++level) {
        lines.push_back(std::to_string(10 + level) + " FOR " + static_cast<char>('A' + level) + " = 1 TO " +
                        std::to_string(count));
    }
    lines.push_back("50 " + body);
    for (int level = 0; level < depth; ++level) {
        lines.push_back(std::to_string(60 + level) + " NEXT");
    }
    return lines;
}

std::vector<std::string> waitProgram(int frames) {
    return {"10 LED 1", "20 WAIT " + std::to_string(frames), "30 LED 0"};
}

struct ProgramCase {
    const char* name;
    std::vector<std::string> program;
    double seconds;
    // The timeline starts with these events...
    std::vector<std::string> first;
    // ...ends with this one (nullopt: the program never ends)...
    std::optional<std::string> last;
    // ...and holds this many tones.
    std::size_t tones;
};

TEST(JamProgramTimeline, ProgramsRunAsTheModelSays) {
    const std::string beep = "beep tone 10 for 3 frames";
    const std::vector<ProgramCase> cases = {
        {"blink",
         {"10 @LOOP", "20 LED 1", "30 WAIT 60", "40 LED 0", "50 WAIT 60", "60 GOTO @LOOP"},
         4.5,
         {"0.000 LED on", "1.000 LED off", "2.000 LED on", "3.000 LED off", "4.000 LED on"},
         std::nullopt,
         0},
        // Waits of 0.01, 0.123, 0.25, 1.5 and 546 s as whole frames.
        {"wait 1 frame", waitProgram(1), 1, {"0.000 LED on", "0.017 LED off"}, "0.017 prints OK", 0},
        {"wait 7 frames", waitProgram(7), 1, {"0.000 LED on", "0.117 LED off"}, "0.117 prints OK", 0},
        {"wait 15 frames", waitProgram(15), 1, {"0.000 LED on", "0.250 LED off"}, "0.250 prints OK", 0},
        {"wait 90 frames", waitProgram(90), 2, {"0.000 LED on", "1.500 LED off"}, "1.500 prints OK", 0},
        {"wait 32760 frames",
         waitProgram(32760),
         550,
         {"0.000 LED on", "546.000 LED off"},
         "546.000 prints OK",
         0},
        {"wait 0.6 is refused",
         {"10 LED 1", "20 WAIT 0.6", "30 LED 0"},
         1,
         {"0.000 LED on", "0.000 prints Syntax error in 20", "0.000 prints 20 WAIT 0.6", "0.000 " + beep},
         "0.000 " + beep,
         1},
        {"repeat 0 times is refused",
         {"10 FOR I = 1 TO 0", "20 BEEP", "30 NEXT"},
         1,
         {"0.000 prints Illegal argument in 10", "0.000 prints 10 FOR I = 1 TO 0", "0.000 " + beep},
         "0.000 " + beep,
         1},
        {"repeat 65537 times runs once",
         {"10 FOR I = 1 TO 65537", "20 BEEP", "30 WAIT 10", "40 NEXT"},
         1,
         {"0.000 " + beep},
         "0.167 prints OK",
         1},
        // Loops sharing I: 3 inside 3 beeps 3 times, 3 inside 5 never ends.
        {"3 inside 3",
         {"10 FOR I = 1 TO 3", "20 FOR I = 1 TO 3", "30 BEEP", "40 WAIT 10", "50 NEXT", "60 NEXT"},
         5,
         {"0.000 " + beep, "0.167 " + beep, "0.333 " + beep},
         "0.500 prints OK",
         3},
        {"3 inside 5",
         {"10 FOR I = 1 TO 5", "20 FOR I = 1 TO 3", "30 BEEP", "40 WAIT 10", "50 NEXT", "60 NEXT"},
         10,
         {"0.000 " + beep, "0.167 " + beep, "0.333 " + beep, "0.500 " + beep},
         std::nullopt,
         61},
        {"6 levels",
         nestedLoops(6, 2, "BEEP:WAIT 4"),
         6,
         {"0.000 " + beep, "0.067 " + beep},
         "4.267 prints OK",
         64},
        {"7 levels",
         nestedLoops(7, 2, "BEEP:WAIT 4"),
         1,
         {"0.000 prints Stack overflow in 16", "0.000 prints 16 FOR G = 1 TO 2", "0.000 " + beep},
         "0.000 " + beep,
         1},
        {"beeps without a wait are one tone",
         {"10 FOR I = 1 TO 600", "20 BEEP", "30 WAIT 1", "40 NEXT"},
         12,
         {"0.000 beep tone 10 for 602 frames"},
         "10.000 prints OK",
         1},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(BoardTarget::jam);
        play(board, jamSend(c.program));
        board.advance(c.seconds);
        EXPECT_EQ(board.lostBytes(), 0u);
        std::vector<std::string> timeline = runTimeline(board);
        ASSERT_GE(timeline.size(), c.first.size());
        EXPECT_EQ(std::vector<std::string>(timeline.begin(), timeline.begin() + c.first.size()), c.first);
        if (c.last) {
            EXPECT_EQ(timeline.back(), *c.last);
            EXPECT_EQ(board.runningLine(), std::nullopt);
        } else {
            EXPECT_TRUE(board.runningLine().has_value()) << "still running";
            for (const std::string& line : timeline) {
                EXPECT_EQ(line.find(" prints "), std::string::npos) << line;
            }
        }
        EXPECT_EQ(board.timeline().eventsOf(BoardEventKind::beep).size(), c.tones);
    }
}

// The stop (ESC, then the reset) after programs that leave the LED, outputs
// and a PWM on: the reset sets each output on its own, which also ends a PWM,
// and switches the LED off.
TEST(JamProgramTimeline, StopSwitchesOffTheLedOutputsAndPwm) {
    struct StopCase {
        const char* name;
        std::vector<std::string> program;
        bool led;
        int pwm3;
    };
    const std::vector<StopCase> cases = {
        {"blink",
         {"10 @LOOP", "20 LED 1", "30 WAIT 60", "40 LED 0", "50 WAIT 60", "60 GOTO @LOOP"},
         false,
         0},
        {"motor", {"10 @LOOP", "20 OUT 33", "30 PWM 3, 230", "40 WAIT 60", "50 GOTO @LOOP"}, false, 0},
        {"outputs on",
         {"10 LED 1", "20 OUT 1, 1", "30 OUT 6, 1", "40 @LOOP", "50 WAIT 60", "60 GOTO @LOOP"},
         false,
         0},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(BoardTarget::jam);
        play(board, jamSend(c.program));
        board.advance(0.5);
        ASSERT_TRUE(board.timeline().led() || board.timeline().outputs() != 0);
        play(board, jamStop());
        board.advance(1.0);
        EXPECT_EQ(board.timeline().led(), c.led);
        EXPECT_EQ(board.timeline().outputs(), 0);
        EXPECT_EQ(board.timeline().pwm(3), c.pwm3);
        EXPECT_EQ(board.runningLine(), std::nullopt);
        std::vector<std::string> answers = board.timeline().printedLines();
        ASSERT_GE(answers.size(), 3u);
        EXPECT_EQ(answers[answers.size() - 3].rfind("Break in ", 0), 0u);
        EXPECT_EQ(answers.back(), "OK");
    }
}

}  // namespace
