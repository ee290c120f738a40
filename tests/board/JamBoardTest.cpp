// The BASIC board on its own: how it takes keys, stores lines, answers
// commands and keeps time.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardTestSupport.h"
#include "board/JamFirmware.h"

namespace {

const JamFirmware& jam(const Board& board) {
    return dynamic_cast<const JamFirmware&>(board.firmware());
}

struct AnswerCase {
    std::string typed;
    std::vector<std::string> answers;
};

TEST(JamBoard, AnswersTypedCommands) {
    const std::vector<AnswerCase> cases = {
        {"LED 1", {"OK"}},
        {"led 1", {"OK"}},
        {"LED1:WAIT 1:LED 0", {"OK"}},
        {"", {}},
        {"   ", {}},
        {"NEW", {"OK"}},
        {"FOO", {"Syntax error"}},
        {"LED 1\rLED 0", {"Syntax error"}},  // CR does not end the line
        {"LED 1 2", {"Syntax error"}},
        {"FOR I=1 TO 2:NEXT I", {"Syntax error"}},
        {"FOR I=1 TO 2:BEEP:NEXT", {"OK"}},
        {"FOR I = 1 TO 0", {"Illegal argument"}},
        // The limit's range is checked before the digits after the point.
        {"FOR I = 1 TO 0.5", {"Illegal argument"}},
        {"FOR I = 1 TO 1.5", {"Syntax error"}},
        {"FOR I = 1 TO 2.5", {"Syntax error"}},
        {"FOR I = 1 TO 65537:BEEP:NEXT", {"OK"}},
        {"NEXT", {"Not match"}},
        {"GOTO @NOPE", {"Line error"}},
        {"GOTO 500", {"Line error"}},
        {"WAIT 32767:LED 0", {}},  // still waiting when the check comes
        {"WAIT 1.2e+06", {"Syntax error"}},
        {"WAIT 7.38", {"Syntax error"}},
        {"WAIT 0.6", {"Syntax error"}},
        {"WAIT 1e6", {"Syntax error"}},
        {"PRINT 65537", {"1", "OK"}},
        {"PRINT 32768", {"-32768", "OK"}},
        {"PRINT 99999", {"-31073", "OK"}},
        {"OUT 7,1", {"Illegal argument"}},
        {"PWM 3", {"Syntax error"}},
        {"SAVE 0", {"Saved 0byte", "OK"}},
        {"SAVE 9", {"Illegal argument"}},
        {"RUN", {"OK"}},
        {"A=3:PRINT A*2+1", {"7", "OK"}},
    };
    for (const AnswerCase& c : cases) {
        Board board(BoardTarget::jam);
        typeLines(board, {c.typed}, 1.0);
        EXPECT_EQ(printedSince(board, 0), c.answers) << c.typed;
        // An error typed as a command is one line and a beep of three frames.
        if (c.answers.size() == 1 && c.answers[0] != "OK") {
            std::vector<BoardEvent> beeps = board.timeline().eventsOf(BoardEventKind::beep);
            ASSERT_EQ(beeps.size(), 1u) << c.typed;
            EXPECT_EQ(beeps[0].length, 3) << c.typed;
            EXPECT_EQ(beeps[0].at, board.timeline().eventsOf(BoardEventKind::print)[0].at) << c.typed;
        }
    }
}

TEST(JamBoard, NumberedLinesAreStoredReplacedAndDeletedSilently) {
    Board board(BoardTarget::jam);
    typeLines(board, {"10 LED 1", "30 WAIT 60", "20 @LOOP", "10 LED 0", "30", "40  BEEP", "50 "});
    const BasicProgram& program = jam(board).program();
    EXPECT_EQ(program.listing(), (std::vector<std::string>{"10 LED 0", "20 @LOOP", "40  BEEP"}));
    EXPECT_TRUE(printedSince(board, 0).empty());
    EXPECT_EQ(board.takeOutput(), "") << "typed characters are not sent back";
}

TEST(JamBoard, LineFeedRunsTheLineAndCarriageReturnIsIgnored) {
    struct Case {
        const char* name;
        std::string bytes;
        int oks;
    };
    const std::vector<Case> cases = {
        {"CR LF runs once", "LED 1\r\n", 1},   {"LF alone runs", "LED 1\n", 1},
        {"CR alone never runs", "LED 1\r", 0}, {"CR in the middle is dropped", "LE\rD 1\n", 1},
        {"LF CR runs once", "LED 1\n\r", 1},
    };
    for (const Case& c : cases) {
        Board board(BoardTarget::jam);
        play(board, {{c.bytes, 50}});
        board.advance(1.0);
        EXPECT_EQ(board.timeline().led(), c.oks > 0) << c.name;
        EXPECT_EQ(printedSince(board, 0), std::vector<std::string>(static_cast<std::size_t>(c.oks), "OK"))
            << c.name;
        EXPECT_EQ(jam(board).typedLine(), c.oks ? "" : "LED 1") << c.name;
    }
}

TEST(JamBoard, SendsBackItsAnswersOnlyAsBytes) {
    Board board(BoardTarget::jam);
    typeLines(board, {"10 LED 1", "LED 1", "PRINT 12;34"});
    EXPECT_EQ(board.takeOutput(), "OK\r\n1234\r\nOK\r\n");
    EXPECT_EQ(board.takeOutput(), "") << "taken bytes are not sent twice";
    typeLines(board, {"SAVE 0", "LIST", "LDE 0"});
    EXPECT_EQ(board.takeOutput(), "Saved 10byte\r\nOK\r\n10 LED 1\r\nOK\r\nSyntax error\r\n");
    EXPECT_EQ(board.timeline().text(),
              "OK\r\n1234\r\nOK\r\nSaved 10byte\r\nOK\r\n10 LED 1\r\nOK\r\nSyntax error\r\n");
}

TEST(JamBoard, ProgramMemoryFillsUpWithPaddedLines) {
    struct Case {
        std::string text;
        std::size_t lineBytes;
        std::size_t fits;
    };
    // Number, length, text and end mark, padded to an even length: 13
    // characters take 18 bytes, so 56 lines fit in 1024 (not the 60 that 17
    // bytes a line would allow); 12 characters take 16 bytes, 64 lines.
    const std::vector<Case> cases = {
        {"LED 1:WAIT 10", 18, 56},
        {"LED 1:WAIT 1", 16, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BasicProgram::lineBytes(c.text), c.lineBytes) << c.text;
        Board board(BoardTarget::jam);
        std::vector<std::string> lines;
        for (std::size_t number = 1; number <= c.fits + 2; ++number) {
            lines.push_back(std::to_string(number) + " " + c.text);
        }
        typeLines(board, lines);
        EXPECT_EQ(printedSince(board, 0), (std::vector<std::string>{"Out of memory", "Out of memory"}))
            << c.text;
        EXPECT_EQ(board.timeline().eventsOf(BoardEventKind::beep).size(), 2u) << c.text;
        EXPECT_EQ(jam(board).program().lineCount(), c.fits) << c.text;
        EXPECT_EQ(jam(board).program().sizeBytes(), c.fits * c.lineBytes) << c.text;
        // The size SAVE reports is counted the same way.
        typeLines(board, {"SAVE 0"});
        EXPECT_EQ(printedSince(board, 0)[2], "Saved " + std::to_string(c.fits * c.lineBytes) + "byte");
    }
}

TEST(JamBoard, TypedLinesStopAtTwoHundredCharacters) {
    Board board(BoardTarget::jam);
    typeLines(board, {"10 '" + std::string(250, 'A')});
    ASSERT_EQ(jam(board).program().lineCount(), 1u);
    EXPECT_EQ(jam(board).program().listing()[0].size(), 200u);
}

TEST(JamBoard, TakesOneKeyPerFrame) {
    Board board(BoardTarget::jam);
    // Twelve BEEP commands of five keys each arrive at once: sixty keys, one
    // second of frames; the last BEEP runs on frame 60.
    std::string keys;
    for (int i = 0; i < 12; ++i) {
        keys += "BEEP\n";
    }
    board.receive(keys);
    board.advance(2.0);
    std::vector<BoardMicros> beeps = timesOf(board, BoardEventKind::beep);
    ASSERT_EQ(beeps.size(), 12u);
    EXPECT_EQ(beeps.front(), JamFirmware::frameTime(5));
    EXPECT_EQ(beeps.back(), 1'000'000);
    EXPECT_EQ(board.lostBytes(), 0u);
}

TEST(JamBoard, KeysBeyondTheBufferAreLost) {
    Board board(BoardTarget::jam);
    board.receive(std::string(130, ' '));
    EXPECT_EQ(board.lostBytes(), 4u);
    // After one frame there is room for one more.
    board.advance(1.0 / 60);
    board.receive("  ");
    EXPECT_EQ(board.lostBytes(), 5u);
}

TEST(JamBoard, WaitCountsFramesAndKeysWaitMeanwhile) {
    Board board(BoardTarget::jam);
    typeLines(board, {"WAIT 90:LED 1", "LED 0"}, 3.0);
    std::vector<BoardEvent> led = board.timeline().eventsOf(BoardEventKind::led);
    ASSERT_EQ(led.size(), 2u);
    // "WAIT 90:LED 1" is entered on its LF; the LED comes on 90 frames later,
    // and the next line, typed during the wait, is taken only afterwards.
    BoardMicros entered = led[0].at - 1'500'000;
    long frame = std::lround(static_cast<double>(entered) * 60 / 1e6);
    EXPECT_EQ(JamFirmware::frameTime(frame), entered) << "entered on a frame";
    EXPECT_GT(led[1].at, led[0].at);
    EXPECT_EQ(board.lostBytes(), 0u);
    EXPECT_EQ(printedSince(board, 0), (std::vector<std::string>{"OK", "OK"}));
}

TEST(JamBoard, EscapeBreaksTheProgramBeepsAndEmptiesTheBuffer) {
    Board board(BoardTarget::jam);
    typeLines(board, {"10 LED 1", "20 WAIT 6", "30 GOTO 20", "RUN"});
    ASSERT_TRUE(board.timeline().led());
    BoardMicros before = board.now();
    // ESC with a command right behind it: the command goes with the buffer.
    board.receive("\x1bLED 0\n");
    board.advance(1.0);
    EXPECT_EQ(printedSince(board, before), (std::vector<std::string>{"Break in 20", "20 WAIT 6"}));
    EXPECT_EQ(timesOf(board, BoardEventKind::beep, before).size(), 1u);
    EXPECT_EQ(board.runningLine(), std::nullopt);
    EXPECT_TRUE(board.timeline().led()) << "the LED keeps its state after a break";
    // Typed after a pause, the same command is taken.
    typeLines(board, {"LED 0"});
    EXPECT_FALSE(board.timeline().led());
}

TEST(JamBoard, EscapeWhileIdleDoesNothing) {
    Board board(BoardTarget::jam);
    board.receive('\x1b');
    board.advance(0.5);
    typeLines(board, {"LED 1"});
    EXPECT_EQ(printedSince(board, 0), std::vector<std::string>{"OK"});
    EXPECT_TRUE(board.timeline().eventsOf(BoardEventKind::beep).empty());
}

TEST(JamBoard, ProgramErrorsNameTheLine) {
    Board board(BoardTarget::jam);
    typeLines(board, {"10 LED 1", "20 LDE 0", "RUN"});
    EXPECT_EQ(printedSince(board, 0), (std::vector<std::string>{"Syntax error in 20", "20 LDE 0"}));
    EXPECT_TRUE(board.timeline().led());
}

TEST(JamBoard, AnErrorPrintsTwoLinesBeepsAndEmptiesTheKeyBuffer) {
    struct Case {
        std::vector<std::string> program;
        std::vector<std::string> answers;
    };
    const std::vector<Case> cases = {
        {{"10 WAIT 30", "20 WAIT 0.6"}, {"Syntax error in 20", "20 WAIT 0.6"}},
        {{"10 WAIT 30", "20 FOR I = 1 TO 0"}, {"Illegal argument in 20", "20 FOR I = 1 TO 0"}},
        {{"10 WAIT 30", "20 NEXT"}, {"Not match in 20", "20 NEXT"}},
        {{"10 WAIT 30", "20 GOTO @END"}, {"Line error in 20", "20 GOTO @END"}},
        {{"10 WAIT 30:FOR I = 1 TO 2.5"}, {"Syntax error in 10", "10 WAIT 30:FOR I = 1 TO 2.5"}},
    };
    for (const Case& c : cases) {
        Board board(BoardTarget::jam);
        typeLines(board, c.program);
        // A command typed while the program waits is still in the buffer
        // when the error comes, and goes with it.
        play(board, {{"RUN\r\n", 50}, {"LED 1\r\n", 0}});
        BoardMicros typed = board.now();
        board.advance(2.0);
        std::vector<BoardEvent> printed = board.timeline().eventsOf(BoardEventKind::print);
        ASSERT_EQ(printed.size(), 2u) << c.answers[0];
        EXPECT_EQ(printedSince(board, 0), c.answers);
        EXPECT_GT(printed[0].at, typed);
        std::vector<BoardEvent> beeps = board.timeline().eventsOf(BoardEventKind::beep);
        ASSERT_EQ(beeps.size(), 1u) << c.answers[0];
        EXPECT_EQ(beeps[0].at, printed[0].at);
        EXPECT_EQ(beeps[0].length, 3);
        EXPECT_FALSE(board.timeline().led()) << "the typed LED 1 was dropped with the buffer";
        EXPECT_EQ(board.takeOutput(), c.answers[0] + "\r\n" + c.answers[1] + "\r\n");
    }
}

TEST(JamBoard, AFinishedLoopLeavesItsVariableAtTheLimit) {
    Board board(BoardTarget::jam);
    typeLines(board, {"FOR I = 1 TO 3:NEXT:PRINT I", "FOR I = 5 TO 1 STEP -2:NEXT:PRINT I",
                      "FOR I = 32760 TO 32767:NEXT:PRINT I"});
    EXPECT_EQ(printedSince(board, 0), (std::vector<std::string>{"3", "OK", "1", "OK", "32767", "OK"}));
}

TEST(JamBoard, NestedLoopsSharingTheirCounterRunOnceOrForever) {
    // Both loops count with I: the inner one leaves I at m. The outer one
    // then ends after one round when m >= n, and when m < n it steps I to
    // m + 1 and runs again, for ever.
    for (int n = 1; n <= 5; ++n) {
        for (int m = 1; m <= 5; ++m) {
            SCOPED_TRACE(std::to_string(m) + " inside " + std::to_string(n));
            Board board(BoardTarget::jam);
            typeLines(board,
                      {"10 FOR I = 1 TO " + std::to_string(n), "20 FOR I = 1 TO " + std::to_string(m),
                       "30 BEEP", "40 WAIT 10", "50 NEXT", "60 NEXT", "RUN"},
                      0.0);
            // 30 s of board time: many times what any ending case needs.
            board.advance(30.0);
            std::size_t beeps = board.timeline().eventsOf(BoardEventKind::beep).size();
            if (m >= n) {
                EXPECT_EQ(beeps, static_cast<std::size_t>(m));
                EXPECT_EQ(printedSince(board, 0), std::vector<std::string>{"OK"});
                EXPECT_EQ(jam(board).interpreter().variable('I'), m);
                EXPECT_EQ(board.runningLine(), std::nullopt);
            } else {
                // Six rounds of the inner body a second, none lost.
                EXPECT_GT(beeps, 150u);
                EXPECT_TRUE(printedSince(board, 0).empty()) << "it never ends";
                EXPECT_TRUE(board.runningLine().has_value());
            }
        }
    }
}

TEST(JamBoard, LoopsNestSixDeep) {
    auto run = [](int depth) {
        Board board(BoardTarget::jam);
        std::vector<std::string> lines;
        for (int level = 0; level < depth; ++level) {
            lines.push_back(std::to_string(10 + level) + " FOR " + static_cast<char>('A' + level) +
                            "=1 TO 2");
        }
        lines.push_back("50 BEEP");
        for (int level = 0; level < depth; ++level) {
            lines.push_back(std::to_string(60 + level) + " NEXT");
        }
        lines.push_back("RUN");
        typeLines(board, lines, 2.0);
        return board.timeline().printedLines();
    };
    EXPECT_EQ(run(6), std::vector<std::string>{"OK"});
    EXPECT_EQ(run(7), (std::vector<std::string>{"Stack overflow in 16", "16 FOR G=1 TO 2"}));
}

TEST(JamBoard, LabelsMatchWholeNames) {
    Board board(BoardTarget::jam);
    typeLines(board, {"10 @LOOP2:LED 1:END", "20 @LOOP:BEEP", "30 GOTO @LOOP2", "GOTO @loop"});
    EXPECT_EQ(board.timeline().eventsOf(BoardEventKind::beep).size(), 1u);
    EXPECT_TRUE(board.timeline().led());
}

struct OutputCase {
    std::vector<std::string> typed;
    int outputs;
    int pwm3;
};

TEST(JamBoard, OutputsAndPwm) {
    const std::vector<OutputCase> cases = {
        {{"OUT 33"}, 33, 0},
        {{"OUT 18", "OUT 0"}, 0, 0},
        {{"OUT 1, 1", "OUT 6, 1"}, 33, 0},
        {{"OUT 33", "OUT 1, 0"}, 32, 0},
        {{"PWM 3, 60"}, 0, 600},
        {{"PWM 3, 230", "PWM 3, 145"}, 0, 1450},
        {{"PWM 3, 60", "OUT 3, 0"}, 0, 0},
        // The mask form leaves a PWM output alone; OUT p,v ends the PWM.
        {{"PWM 3, 60", "OUT0"}, 0, 600},
        {{"PWM 3, 60", "OUT 63"}, 59, 600},
        {{"OUT 4, 1", "PWM 3, 60", "OUT 0"}, 0, 600},
        {{"PWM 3, 60", "OUT 3, 1"}, 4, 0},
    };
    for (const OutputCase& c : cases) {
        Board board(BoardTarget::jam);
        typeLines(board, c.typed);
        EXPECT_EQ(board.timeline().outputs(), c.outputs) << c.typed.back();
        EXPECT_EQ(board.timeline().pwm(3), c.pwm3) << c.typed.back();
    }
}

TEST(JamBoard, OutZeroLeavesTheLedAndAPwmAsTheyWere) {
    Board board(BoardTarget::jam);
    typeLines(board, {"LED 1", "OUT 33", "PWM 4, 145", "OUT0"});
    EXPECT_TRUE(board.timeline().led());
    EXPECT_EQ(board.timeline().outputs(), 0);
    EXPECT_EQ(board.timeline().pwm(4), 1450);
}

TEST(JamBoard, LiteralsPastSixteenBitsWrapAround) {
    struct Case {
        std::string wait;
        long frames;
    };
    // 32820 is -32716 and 60000 is -5536: a negative wait counts scan lines
    // (262 a frame), so they wait about 2 s and about 0.37 s.
    const std::vector<Case> cases = {
        {"WAIT 32820", 125}, {"WAIT 60000", 22}, {"WAIT 32767", 32767}, {"WAIT 65596", 60}, {"WAIT 0", 0},
    };
    for (const Case& c : cases) {
        Board board(BoardTarget::jam);
        typeLines(board, {"LED 1:" + c.wait + ":LED 0"}, 0.0);
        board.advance(600.0);
        std::vector<BoardEvent> led = board.timeline().eventsOf(BoardEventKind::led);
        ASSERT_EQ(led.size(), 2u) << c.wait;
        EXPECT_NEAR(led[1].at - led[0].at, framesToMicros(c.frames), 1) << c.wait;
        EXPECT_EQ(printedSince(board, 0), std::vector<std::string>{"OK"}) << c.wait;
    }
}

TEST(JamBoard, BeepsFasterThanTheyLastAreOneTone) {
    Board board(BoardTarget::jam);
    typeLines(board, {"10 BEEP", "20 GOTO 10", "RUN"}, 0.0);
    board.advance(2.0);
    BoardMicros stopped = board.now();
    board.receive('\x1b');
    board.advance(1.0);
    std::vector<BoardEvent> beeps = board.timeline().eventsOf(BoardEventKind::beep);
    // One tone from RUN on; the break's own beep is the same tone and joins it.
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0].value, 10);
    BoardMicros end = beeps[0].at + framesToMicros(beeps[0].length);
    EXPECT_GT(end, stopped) << "the tone lasts until the break";
    EXPECT_LE(end, stopped + framesToMicros(5));
    EXPECT_GT(beeps[0].length, 100);
}

TEST(JamBoard, SpacedBeepsStaySeparateAndAnotherToneCutsOneShort) {
    Board board(BoardTarget::jam);
    typeLines(board, {"BEEP:WAIT 3:BEEP:WAIT 4:BEEP", "BEEP 10,20:WAIT 5:BEEP 30"}, 2.0);
    std::vector<BoardEvent> beeps = board.timeline().eventsOf(BoardEventKind::beep);
    ASSERT_EQ(beeps.size(), 4u);
    // A beep right at the end of the last one goes on with it: 3 + 3 frames.
    EXPECT_EQ(beeps[0].length, 6);
    EXPECT_NEAR(beeps[1].at - beeps[0].at, framesToMicros(7), 1);
    EXPECT_EQ(beeps[1].length, 3);
    EXPECT_EQ(beeps[2].length, 5) << "cut short by the next tone";
    EXPECT_EQ(beeps[3].value, 30);
    EXPECT_EQ(beeps[3].length, 3);
}

TEST(JamBoard, RunningLineFollowsTheProgram) {
    Board board(BoardTarget::jam);
    EXPECT_EQ(board.runningLine(), std::nullopt);
    typeLines(board, {"10 @LOOP", "20 LED 1", "30 WAIT 60", "40 LED 0", "50 WAIT 60", "60 GOTO @LOOP"});
    EXPECT_EQ(board.runningLine(), std::nullopt) << "stored lines do not run";
    typeLines(board, {"RUN"}, 0.0);
    board.advance(0.5);
    EXPECT_EQ(board.runningLine(), 30);
    board.advance(1.0);
    EXPECT_EQ(board.runningLine(), 50);
    board.receive('\x1b');
    board.advance(0.1);
    EXPECT_EQ(board.runningLine(), std::nullopt);
    typeLines(board, {"WAIT 120"}, 0.5);
    EXPECT_EQ(board.runningLine(), std::nullopt) << "a typed command is no program line";
}

TEST(JamBoard, SaveStoresTheProgramForLoad) {
    Board board(BoardTarget::jam);
    typeLines(board, {"10 LED 1", "SAVE 0", "NEW", "LOAD 0"});
    EXPECT_EQ(printedSince(board, 0),
              (std::vector<std::string>{"Saved 10byte", "OK", "OK", "Loaded 10byte", "OK"}));
    EXPECT_EQ(jam(board).program().listing(), std::vector<std::string>{"10 LED 1"});
}

}  // namespace
