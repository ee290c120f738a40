#include "board/LineEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Types the bytes and collects every line that Enter finished.
std::vector<std::string> enteredLines(const std::string& bytes) {
    LineEditor editor(200);
    std::vector<std::string> lines;
    for (char byte : bytes) {
        if (editor.key(static_cast<unsigned char>(byte)) == LineEditor::Effect::entered) {
            lines.push_back(editor.takeLine());
        }
    }
    return lines;
}

struct EnterCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(LineEditor, LineFeedEndsTheLineAndCarriageReturnIsIgnored) {
    const std::vector<EnterCase> cases = {
        {"CR LF", "LED 1\r\nLED 0\r\n", {"LED 1", "LED 0"}},
        {"CR alone ends nothing", "LED 1\rLED 0\r", {}},
        {"CR alone, then LF", "LED 1\rLED 0\n", {"LED 1LED 0"}},
        {"LF alone", "LED 1\nLED 0\n", {"LED 1", "LED 0"}},
        {"LF LF is two empty lines", "\n\n", {"", ""}},
        {"CR LF LF", "A\r\n\n", {"A", ""}},
        {"LF CR", "A\n\r", {"A"}},
        {"reset command", "\nOUT0\n", {"", "OUT0"}},
        {"header", "\n\n\n\n\nNEW\r\n", {"", "", "", "", "", "NEW"}},
        {"backspace erases", "LEF\bD 1\n", {"LED 1"}},
        {"control bytes ignored",
         "LE\x01\x04"
         "D\n",
         {"LED"}},
    };
    for (const EnterCase& c : cases) {
        EXPECT_EQ(enteredLines(c.bytes), c.lines) << c.name;
    }
}

TEST(LineEditor, LineStopsGrowingAtItsLimit) {
    LineEditor editor(5);
    for (char byte : std::string("ABCDEFG")) {
        editor.key(static_cast<unsigned char>(byte));
    }
    EXPECT_EQ(editor.line(), "ABCDE");
    EXPECT_EQ(editor.key('H'), LineEditor::Effect::ignored);
    EXPECT_EQ(editor.key('\r'), LineEditor::Effect::ignored);
    EXPECT_EQ(editor.key('\n'), LineEditor::Effect::entered);
    EXPECT_EQ(editor.takeLine(), "ABCDE");
    EXPECT_EQ(editor.line(), "");
}

}  // namespace
