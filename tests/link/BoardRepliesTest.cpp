/*
 * Checks BoardReplies: spotting the board's error messages with their optional line numbers, and
 * splitting received text into lines however it arrives. It also checks the bounded history of the
 * newest lines and reading the line number a listing line starts with.
 */
#include <gtest/gtest.h>

#include "link/BoardReplies.h"

namespace {

using Error = BoardReplies::Error;

// A line is an error only as a whole known form, "<message> in <number>" or a bare message such as
// "Out of memory"; near misses such as "Syntax errors", and the empty line, give no error.
TEST(BoardRepliesTest, ErrorLinesAreToldFromEverythingElseTheBoardPrints) {
    struct Case {
        const char* line;
        std::optional<Error> error;
    };
    const Case cases[] = {
        {"Syntax error in 20", Error{"Syntax error", 20}},
        {"Illegal argument in 10", Error{"Illegal argument", 10}},
        {"Stack overflow in 70", Error{"Stack overflow", 70}},
        {"Out of memory", Error{"Out of memory", std::nullopt}},
        {"Break in 30", Error{"Break", 30}},
        {"Not match in 400", Error{"Not match", 400}},
        {"OK", std::nullopt},
        {"Saved 68byte", std::nullopt},
        {"20 WAIT 60", std::nullopt},
        {"Syntax errors", std::nullopt},
        {"Line error in", std::nullopt},  // cut short: not a message the board prints
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardReplies::parseError(c.line), c.error) << c.line;
    }
}

TEST(BoardRepliesTest, LinesEndAtTheLineFeedWhateverPiecesTheyCameInAndTheNewestAreKept) {
    // Keeps at most 3 lines in lastLines. "OK" arrives in two pieces and its carriage return is
    // dropped. The final "OK\r" has no line feed yet, so it is neither taken nor kept. Of the four
    // lines taken, only the newest three remain in lastLines.
    BoardReplies replies(3);
    EXPECT_FALSE(replies.heardAnything());
    replies.add("O");
    EXPECT_TRUE(replies.heardAnything());
    EXPECT_TRUE(replies.takeLines().empty()) << "no line feed yet";
    replies.add("K\r");
    replies.add("\nSyntax error in 20\r\n20 WAIT 0.6\r\nSaved 68byte\r\nOK\r");
    EXPECT_EQ(replies.takeLines(),
              (std::vector<std::string>{"OK", "Syntax error in 20", "20 WAIT 0.6", "Saved 68byte"}));
    EXPECT_TRUE(replies.takeLines().empty()) << "taken once";
    EXPECT_EQ(std::vector<std::string>(replies.lastLines().begin(), replies.lastLines().end()),
              (std::vector<std::string>{"Syntax error in 20", "20 WAIT 0.6", "Saved 68byte"}));
    // Noise without a line end stays bounded.
    replies.add(std::string(10000, 'x') + "\n");
    // A line longer than 256 characters is cut to 256.
    EXPECT_EQ(replies.takeLines().at(0).size(), 256u);
}

TEST(BoardRepliesTest, LineNumbersAreReadAsTheListingShowsThem) {
    EXPECT_EQ(BoardReplies::lineNumber("20 WAIT 60"), 20);
    EXPECT_EQ(BoardReplies::lineNumber("400 GOTO @LOOP"), 400);
    EXPECT_EQ(BoardReplies::lineNumber("OK"), std::nullopt);
    // Digits beyond the int range give no number.
    EXPECT_EQ(BoardReplies::lineNumber("99999999999"), std::nullopt);
}

}  // namespace
