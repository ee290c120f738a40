// What the script board does with the exact bytes and pauses of a send and a
// stop, for programs the cards make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardTestSupport.h"
#include "board/LatteFirmware.h"
#include "board/WireScript.h"

namespace {

const std::vector<std::string> kBlink = {"while(uart()==-1){", "  led(1);",      "  sleep(1000);",
                                         "  led(0);",          "  sleep(1000);", "}"};

const LatteFirmware& latte(const Board& board) {
    return dynamic_cast<const LatteFirmware&>(board.firmware());
}

TEST(LatteTransfer, BlinkingProgramBlinksWithATwoSecondPeriod) {
    Board board(BoardTarget::latte);
    play(board, latteSend(kBlink));
    board.advance(10.0);

    EXPECT_EQ(board.lostBytes(), 0u);
    EXPECT_TRUE(board.timeline().printedLines().empty());
    EXPECT_EQ(latte(board).files().at("."),
              "var i=0;var o=0;\n"
              "while(uart()==-1){\n  led(1);\n  sleep(1000);\n  led(0);\n  sleep(1000);\n}\n"
              "while(uart()!=-1){led(0);out(0);}\n");
    std::vector<BoardMicros> on = board.timeline().ledOnTimes();
    ASSERT_GE(on.size(), 5u);
    for (BoardMicros gap : gaps(on)) {
        EXPECT_EQ(gap, 2'000'000);
    }
    std::vector<BoardMicros> off = timesOf(board, BoardEventKind::led);
    ASSERT_GE(off.size(), 2u);
    EXPECT_EQ(off[1] - off[0], 1'000'000);
}

TEST(LatteTransfer, TypedWaitOfOneAndAHalfSeconds) {
    Board board(BoardTarget::latte);
    // A wait card holding 1.5 becomes sleep(1500);
    play(board, latteSend({"led(1);", "sleep(1500);", "led(0);"}));
    board.advance(3.0);
    std::vector<BoardEvent> led = board.timeline().eventsOf(BoardEventKind::led);
    ASSERT_EQ(led.size(), 2u);
    EXPECT_EQ(led[1].at - led[0].at, 1'500'000);
    EXPECT_FALSE(latte(board).running());
}

TEST(LatteTransfer, RepeatBlockBeepsItsCount) {
    for (int count : {3, 5, 1}) {
        Board board(BoardTarget::latte);
        std::string n = std::to_string(count);
        play(board, latteSend({"i=0;\nwhile(i<" + n + "){", "  beep();", "  sleep(1000);", "i=i+1;\n}"}));
        board.advance(count + 2.0);
        std::vector<BoardMicros> beeps = timesOf(board, BoardEventKind::beep);
        ASSERT_EQ(beeps.size(), static_cast<std::size_t>(count)) << count;
        for (BoardMicros gap : gaps(beeps)) {
            EXPECT_EQ(gap, 1'000'000);
        }
        EXPECT_FALSE(latte(board).running());
    }
}

TEST(LatteTransfer, StopDuringAnEndlessLoopLeavesOutputsOff) {
    // The car drives forward until stopped: the loop checks the line between
    // its steps, so the stop's space ends it at once.
    for (double runFor : {0.1, 1.0, 3.7}) {
        Board board(BoardTarget::latte);
        play(board,
             latteSend({"while(uart()==-1){", "  out(o=o|1);", "  pwm(3, 1450);", "  out(o=o|32);", "}"}));
        board.advance(runFor);
        ASSERT_NE(board.timeline().outputs(), 0) << runFor;
        play(board, latteStop());
        board.advance(0.5);
        EXPECT_EQ(board.timeline().outputs(), 0) << runFor;
        EXPECT_EQ(board.timeline().pwm(3), 0) << runFor;
        EXPECT_FALSE(latte(board).running());
        EXPECT_EQ(latte(board).mode(), LatteFirmware::Mode::shell);
        EXPECT_TRUE(board.timeline().printedLines().empty());
    }
}

TEST(LatteTransfer, StopAfterTheProgramEndedLeavesOutputsOff) {
    Board board(BoardTarget::latte);
    play(board, latteSend({"out(33);", "sleep(500);"}));
    board.advance(2.0);
    ASSERT_FALSE(latte(board).running());
    ASSERT_EQ(board.timeline().outputs(), 33);
    play(board, latteStop());
    board.advance(0.1);
    EXPECT_EQ(board.timeline().outputs(), 0);
}

TEST(LatteTransfer, StopArrivingDuringASleepIsDoneByTheClosingLoop) {
    // The program notices the stop's space only when its sleep ends; by then
    // the reset commands have arrived too. Its closing loop drains them and
    // does the reset's work itself, so one stop leaves the outputs off.
    Board board(BoardTarget::latte);
    play(board, latteSend({"while(uart()==-1){", "  led(1);", "  out(o=o|1);", "  sleep(1000);", "}"}));
    board.advance(0.2);
    ASSERT_EQ(board.timeline().outputs(), 1);
    play(board, latteStop());
    board.advance(1.0);
    EXPECT_FALSE(latte(board).running());
    EXPECT_EQ(board.timeline().outputs(), 0);
    EXPECT_FALSE(board.timeline().led());
}

TEST(LatteTransfer, SendAfterAFinishedProgramReplacesIt) {
    Board board(BoardTarget::latte);
    play(board, latteSend({"led(1);"}));
    board.advance(0.5);
    play(board, latteSend({"out(18);"}));
    board.advance(0.5);
    EXPECT_EQ(board.timeline().outputs(), 18);
    EXPECT_EQ(latte(board).files().at("."),
              "var i=0;var o=0;\nout(18);\nwhile(uart()!=-1){led(0);out(0);}\n");
    EXPECT_EQ(board.lostBytes(), 0u);
}

}  // namespace
