// What the BASIC board does with the exact bytes and pauses of a send and a
// stop, for programs the cards make.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardTestSupport.h"
#include "board/JamFirmware.h"
#include "board/WireScript.h"

namespace {

const std::vector<std::string> kBlink = {"10 @LOOP", "20 LED 1",   "30 WAIT 60",
                                         "40 LED 0", "50 WAIT 60", "60 GOTO @LOOP"};

const JamFirmware& jam(const Board& board) {
    return dynamic_cast<const JamFirmware&>(board.firmware());
}

TEST(JamTransfer, BlinkingProgramBlinksWithATwoSecondPeriod) {
    Board board(BoardTarget::jam);
    play(board, jamSend(kBlink));
    BoardMicros sent = board.now();
    board.advance(10.0);

    EXPECT_EQ(board.lostBytes(), 0u);
    EXPECT_EQ(jam(board).program().listing(), kBlink);
    // OUT0 of the reset, NEW of the header, then SAVE 0: the blink takes
    // 68 bytes of program memory.
    EXPECT_EQ(printedSince(board, 0), (std::vector<std::string>{"OK", "OK", "Saved 68byte", "OK"}));
    EXPECT_EQ(board.takeOutput(), "OK\r\nOK\r\nSaved 68byte\r\nOK\r\n");

    std::vector<BoardMicros> on = board.timeline().ledOnTimes();
    ASSERT_GE(on.size(), 5u);
    EXPECT_LT(on.front(), sent) << "the program starts within the RUN line's pauses";
    for (BoardMicros gap : gaps(on)) {
        EXPECT_EQ(gap, 2'000'000);
    }
    for (BoardMicros t : on) {
        if (t + 1'001'000 > board.now()) {
            break;
        }
        EXPECT_TRUE(board.timeline().ledAt(t + 999'000));
        EXPECT_FALSE(board.timeline().ledAt(t + 1'001'000));
    }
}

TEST(JamTransfer, TypedWaitOfOneAndAHalfSeconds) {
    Board board(BoardTarget::jam);
    // A wait card holding 1.5 becomes WAIT 90.
    play(board, jamSend({"10 LED 1", "20 WAIT 90", "30 LED 0"}));
    board.advance(3.0);
    std::vector<BoardEvent> led = board.timeline().eventsOf(BoardEventKind::led);
    ASSERT_EQ(led.size(), 2u);
    EXPECT_EQ(led[1].at - led[0].at, 1'500'000);
    EXPECT_EQ(printedSince(board, led[1].at), std::vector<std::string>{"OK"});
}

TEST(JamTransfer, RepeatBlockBeepsItsCount) {
    for (int count : {3, 5, 1}) {
        Board board(BoardTarget::jam);
        play(board,
             jamSend({"10 FOR I = 1 TO " + std::to_string(count), "20 BEEP", "30 WAIT 60", "40 NEXT"}));
        board.advance(count + 2.0);
        std::vector<BoardMicros> beeps = timesOf(board, BoardEventKind::beep);
        ASSERT_EQ(beeps.size(), static_cast<std::size_t>(count)) << count;
        for (BoardMicros gap : gaps(beeps)) {
            EXPECT_EQ(gap, 1'000'000);
        }
        EXPECT_EQ(board.timeline().printedLines().back(), "OK");
    }
}

TEST(JamTransfer, StopDuringTheRunLeavesLedOutputsAndPwmOff) {
    const std::vector<std::string> drive = {"10 @LOOP",    "20 OUT 33",  "30 PWM 3, 145", "40 WAIT 60",
                                            "50 OUT 1, 1", "60 WAIT 30", "70 GOTO @LOOP"};
    // Stops at several moments of the loop, in a wait and right after a change.
    for (double runFor : {0.2, 1.0, 1.25, 4.6}) {
        Board board(BoardTarget::jam);
        play(board, jamSend(drive));
        board.advance(runFor);
        ASSERT_NE(board.timeline().outputs(), 0) << runFor;
        BoardMicros stopped = board.now();
        play(board, jamStop());
        // The reset's 48 keys take the board 0.8 s at one key a frame.
        board.advance(1.0);
        EXPECT_EQ(board.timeline().outputs(), 0) << runFor;
        // Each output is set on its own, which also ends its PWM.
        EXPECT_EQ(board.timeline().pwm(3), 0) << runFor;
        EXPECT_FALSE(board.timeline().led()) << runFor;
        std::vector<std::string> answers = printedSince(board, stopped);
        ASSERT_EQ(answers.size(), 3u) << runFor;
        EXPECT_EQ(answers[0].rfind("Break in ", 0), 0u) << answers[0];
        // Then the line it stopped in, as listed.
        const std::string number = answers[0].substr(std::string("Break in ").size());
        EXPECT_EQ(answers[1], number + " " + jam(board).program().line(std::stoi(number)).value_or("?"));
        EXPECT_EQ(answers[2], "OK");
        EXPECT_EQ(board.runningLine(), std::nullopt);
        // Nothing runs any more: the outputs stay off.
        board.advance(5.0);
        EXPECT_EQ(board.timeline().outputs(), 0) << runFor;
        EXPECT_EQ(board.lostBytes(), 0u);
    }
}

TEST(JamTransfer, SendOverARunningProgramReplacesIt) {
    Board board(BoardTarget::jam);
    play(board, jamSend(kBlink));
    board.advance(3.0);
    play(board, jamSend({"10 OUT 18"}));
    board.advance(1.0);
    EXPECT_EQ(jam(board).program().listing(), std::vector<std::string>{"10 OUT 18"});
    EXPECT_EQ(board.timeline().outputs(), 18);
    EXPECT_EQ(board.lostBytes(), 0u);
    BoardMicros later = board.now();
    board.advance(5.0);
    EXPECT_TRUE(timesOf(board, BoardEventKind::led, later).empty()) << "the blinking has stopped";
}

// Twenty-four rows of cards: long enough that typing it much faster than the
// board takes keys overruns the key buffer.
std::vector<std::string> longProgram() {
    std::vector<std::string> lines;
    for (int row = 0; row < 24; ++row) {
        const char* code[] = {"LED 1", "WAIT 6", "LED 0", "WAIT 6"};
        lines.push_back(std::to_string(10 * (row + 1)) + " " + code[row % 4]);
    }
    return lines;
}

TEST(JamTransfer, ThePausesKeepTheKeyBufferFromOverflowing) {
    Board board(BoardTarget::jam);
    play(board, jamSend(longProgram()));
    board.advance(2.0);
    EXPECT_EQ(board.lostBytes(), 0u);
    EXPECT_EQ(jam(board).program().listing(), longProgram());
    EXPECT_EQ(board.timeline().ledOnTimes().size(), 6u);
}

TEST(JamTransfer, ASenderWithoutPausesLosesCharacters) {
    Board board(BoardTarget::jam);
    playWithoutPauses(board, jamSend(longProgram()));
    board.advance(10.0);
    EXPECT_GT(board.lostBytes(), 0u);
    EXPECT_NE(jam(board).program().listing(), longProgram());
    EXPECT_TRUE(board.timeline().ledOnTimes().empty()) << "RUN was among the lost characters";
}

TEST(JamTransfer, PausesBelowTheBoardsPaceLoseCharacters) {
    // The board takes 60 keys a second: 20 ms a byte (50 a second) keeps up,
    // 5 ms a byte (200 a second) fills the buffer within the program.
    struct Case {
        int maxPauseMs;
        bool loses;
    };
    for (Case c : {Case{20, false}, Case{5, true}}) {
        WireScript script = jamSend(longProgram());
        for (WireText& item : script) {
            item.pauseMs = std::min(item.pauseMs, c.maxPauseMs);
        }
        Board board(BoardTarget::jam);
        play(board, script);
        board.advance(10.0);
        EXPECT_EQ(board.lostBytes() > 0, c.loses) << c.maxPauseMs;
        EXPECT_EQ(jam(board).program().listing() == longProgram(), !c.loses) << c.maxPauseMs;
    }
}

}  // namespace
