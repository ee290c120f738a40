// The script board's shell: storing a file from the line, running it, and
// the interactive interpreter.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardTestSupport.h"
#include "board/LatteFirmware.h"

namespace {

const LatteFirmware& latte(const Board& board) {
    return dynamic_cast<const LatteFirmware&>(board.firmware());
}

void typeSlowly(Board& board, const std::string& bytes) {
    play(board, {{bytes, 5}});
}

TEST(LatteShell, CatStoresEverythingUpToEndOfFile) {
    Board board(BoardTarget::latte);
    typeSlowly(board, "cat uart > prog\nled(1);\r\n  sleep(5);\n\x04\n");
    ASSERT_EQ(latte(board).files().count("prog"), 1u);
    EXPECT_EQ(latte(board).files().at("prog"), "led(1);\r\n  sleep(5);\n");
    EXPECT_EQ(latte(board).mode(), LatteFirmware::Mode::shell);
    EXPECT_FALSE(board.timeline().led()) << "storing does not run";
    EXPECT_TRUE(board.timeline().printedLines().empty());
}

TEST(LatteShell, RunsAStoredFileAndComesBack) {
    Board board(BoardTarget::latte);
    typeSlowly(board, "cat uart > .\nled(1);sleep(1000);led(0);\n\x04\nms .\n");
    EXPECT_TRUE(board.timeline().led());
    EXPECT_TRUE(latte(board).running());
    board.advance(1.5);
    EXPECT_FALSE(board.timeline().led());
    EXPECT_FALSE(latte(board).running());
    // The shell takes commands again.
    typeSlowly(board, "ms .\n");
    EXPECT_TRUE(board.timeline().led());
}

TEST(LatteShell, InteractiveInterpreterRunsEachLineUntilExit) {
    Board board(BoardTarget::latte);
    typeSlowly(board, "ms\nout(33)\nled(1);\nexit()\nout(0)\n");
    EXPECT_EQ(board.timeline().outputs(), 33) << "out(0) after exit() went to the shell";
    EXPECT_TRUE(board.timeline().led());
    EXPECT_EQ(latte(board).mode(), LatteFirmware::Mode::shell);
    EXPECT_EQ(board.timeline().printedLines(),
              std::vector<std::string>{"commands: ms, ms FILE, cat uart > FILE, cat FILE, ls"});
}

TEST(LatteShell, InterpreterKeepsVariablesBetweenLines) {
    Board board(BoardTarget::latte);
    typeSlowly(board, "ms\nvar o=0;\nout(o=o|1);\nout(o=o|4);\n");
    EXPECT_EQ(board.timeline().outputs(), 5);
}

TEST(LatteShell, ReportsErrors) {
    struct Case {
        std::string typed;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"ms nothing\n", "ms: nothing: no such file"},
        {"led(1)\n", "commands: ms, ms FILE, cat uart > FILE, cat FILE, ls"},
        {"ms\nled(1\n", "SyntaxError: unexpected end of input"},
        {"ms\nfoo()\n", "ReferenceError: foo is not defined"},
        {"cat uart > .\nled(1;\n\x04\nms .\n", "SyntaxError: unexpected ';'"},
    };
    for (const Case& c : cases) {
        Board board(BoardTarget::latte);
        typeSlowly(board, c.typed);
        EXPECT_EQ(board.timeline().printedLines(), std::vector<std::string>{c.answer}) << c.typed;
        // The shell sends its answer back, and nothing of the typing.
        EXPECT_EQ(board.takeOutput(), c.answer + "\r\n") << c.typed;
    }
}

TEST(LatteShell, CarriageReturnDoesNotEndAShellLine) {
    Board board(BoardTarget::latte);
    typeSlowly(board, "ms\rout(1)\r");
    EXPECT_EQ(latte(board).mode(), LatteFirmware::Mode::shell);
    EXPECT_EQ(board.timeline().outputs(), 0);
    typeSlowly(board, "\n");
    EXPECT_EQ(board.takeOutput(), "commands: ms, ms FILE, cat uart > FILE, cat FILE, ls\r\n")
        << "the line \"msout(1)\" ran only at the LF";
}

TEST(LatteShell, RunningLineIsTheLineOfTheRunningFile) {
    Board board(BoardTarget::latte);
    EXPECT_EQ(board.runningLine(), std::nullopt);
    typeSlowly(board,
               "cat uart > .\nvar i=0;\nwhile(uart()==-1){\n  led(1);\n  sleep(1000);\n  led(0);\n"
               "  sleep(1000);\n}\n\x04\nms .\n");
    board.advance(0.5);
    EXPECT_EQ(board.runningLine(), 4) << "in the first sleep";
    board.advance(1.0);
    EXPECT_EQ(board.runningLine(), 6) << "in the second sleep";
    board.receive('x');
    board.advance(1.0);
    EXPECT_FALSE(latte(board).running());
    EXPECT_EQ(board.runningLine(), std::nullopt);
}

TEST(LatteShell, ARunningProgramReadsTheLineOnlyThroughUart) {
    Board board(BoardTarget::latte);
    typeSlowly(board, "cat uart > .\nwhile(uart()==-1){sleep(100);}\nled(1);\n\x04\nms .\n");
    board.advance(1.0);
    ASSERT_TRUE(latte(board).running());
    board.receive('x');
    board.advance(0.05);
    EXPECT_FALSE(board.timeline().led()) << "the byte waits until the sleep ends";
    board.advance(0.1);
    EXPECT_TRUE(board.timeline().led());
    EXPECT_FALSE(latte(board).running());
}

}  // namespace
