#include <gtest/gtest.h>

#include <cmath>
#include <locale>

#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "link/ProgramTextGenerator.h"

namespace {

using Gen = ProgramTextGenerator;

StatementCard card(const char* name, std::string value = "") {
    auto found = CardCatalogue::findCard(name);
    EXPECT_TRUE(found) << name;
    return StatementCard{found->cardSet, found->index, std::move(value)};
}

// Rows from a list where nullptr leaves a row empty.
ProgramRows rowsOf(std::initializer_list<std::optional<StatementCard>> cards) {
    ProgramRows rows;
    std::size_t row = 0;
    for (const auto& c : cards) {
        if (c) {
            rows.setCard(row, *c);
        }
        ++row;
    }
    return rows;
}

class ProgramTextGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override { DeviceManager::getInstance()->init(); }
    void TearDown() override { DeviceManager::getInstance()->init(); }
    static void useLatte() { DeviceManager::getInstance()->currentTarget = 1; }
    std::vector<TextItem> generate(const ProgramRowsView& rows) {
        braceDepth = 0;
        return Gen::generateProgramLines(rows, braceDepth);
    }
    int braceDepth = 0;
};

TEST_F(ProgramTextGeneratorTest, JamExampleNumbersLinesAndSkipsEmptyRows) {
    auto rows = rowsOf({card("led1"), card("wait_any", "2"), std::nullopt, card("loop_inf_end")});
    EXPECT_EQ(generate(rows), (std::vector<TextItem>{{"10 LED 1\r\n", 50, true},
                                                     {"20 WAIT 120\r\n", 50, true},
                                                     {"40 GOTO @LOOP\r\n", 50, true}}));
}

TEST_F(ProgramTextGeneratorTest, LatteExampleIndentsInsideBlocks) {
    useLatte();
    auto rows = rowsOf({card("loop_3_start"), card("led1"), card("wait1"), card("loop_3_end")});
    std::vector<TextItem> items;
    std::vector<int> depths;
    braceDepth = 0;
    for (std::size_t row = 0; row < 4; ++row) {
        items.push_back(*Gen::generateRowLine(rows, row, braceDepth));
        depths.push_back(braceDepth);
    }
    EXPECT_EQ(items, (std::vector<TextItem>{{"i=0;\nwhile(i<3){\n", 5, true},
                                            {"  led(1);\n", 5, true},
                                            {"  sleep(1000);\n", 5, true},
                                            {"i=i+1;\n}\n", 5, true}}));
    EXPECT_EQ(depths, (std::vector<int>{1, 1, 1, 0}));
}

TEST_F(ProgramTextGeneratorTest, LatteTypedWaitInMilliseconds) {
    useLatte();
    EXPECT_EQ(generate(rowsOf({card("wait_any", "1.5")})),
              (std::vector<TextItem>{{"sleep(1500);\n", 5, true}}));
}

TEST_F(ProgramTextGeneratorTest, EmptyFieldGivesNoLinesAndRowsUseUpTheirNumbers) {
    EXPECT_TRUE(generate(ProgramRows()).empty());
    auto items = generate(rowsOf({card("led1"), std::nullopt, card("led0")}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "10 LED 1\r\n");
    EXPECT_EQ(items[1].text, "30 LED 0\r\n");
    ProgramRows last;
    last.setCard(39, card("beep"));
    EXPECT_EQ(generate(last)[0].text, "400 BEEP\r\n");
}

TEST_F(ProgramTextGeneratorTest, TypedNumbersOnBothTargets) {
    struct Case {
        const char* cardName;
        const char* value;
        const char* jam;
        const char* latte;
    };
    const Case cases[] = {
        {"wait_any", "", "10 WAIT 0\r\n", "sleep(0);\n"},
        {"wait_any", "0.25", "10 WAIT 15\r\n", "sleep(250);\n"},
        {"wait_any", "1.5", "10 WAIT 90\r\n", "sleep(1500);\n"},
        // Whole frames and whole milliseconds, rounded to the nearest.
        {"wait_any", "0.01", "10 WAIT 1\r\n", "sleep(10);\n"},
        {"wait_any", "0.123", "10 WAIT 7\r\n", "sleep(123);\n"},
        {"wait_any", "1.01", "10 WAIT 61\r\n", "sleep(1010);\n"},
        {"wait_any", "546", "10 WAIT 32760\r\n", "sleep(546000);\n"},
        {"wait_any", "0.0085", "10 WAIT 1\r\n", "sleep(9);\n"},
        {"wait_any", "0.008", "10 WAIT 0\r\n", "sleep(8);\n"},
        // Past what the board runs (the check refuses it), never in exponent form.
        {"wait_any", "20000", "10 WAIT 1200000\r\n", "sleep(20000000);\n"},
        {"wait_any", "1e300", "10 WAIT 1000000000000000\r\n", "sleep(1000000000000000);\n"},
        {"wait_any", ".5", "10 WAIT 30\r\n", "sleep(500);\n"},
        {"wait_any", "abc", "10 WAIT 0\r\n", "sleep(0);\n"},
        {"loop_any_start", "4", "10 FOR I = 1 TO 4\r\n", "i=0;\nwhile(i<4){\n"},
        {"loop_any_start", "2.5", "10 FOR I = 1 TO 3\r\n", "i=0;\nwhile(i<3){\n"},
        {"loop_any_start", "2.4", "10 FOR I = 1 TO 2\r\n", "i=0;\nwhile(i<2){\n"},
        {"loop_any_start", "65537", "10 FOR I = 1 TO 65537\r\n", "i=0;\nwhile(i<65537){\n"},
        {"loop_any_start", "1e5", "10 FOR I = 1 TO 100000\r\n", "i=0;\nwhile(i<100000){\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cardName) + "=" + c.value);
        DeviceManager::getInstance()->currentTarget = 0;
        EXPECT_EQ(generate(rowsOf({card(c.cardName, c.value)}))[0].text, c.jam);
        DeviceManager::getInstance()->currentTarget = 1;
        EXPECT_EQ(generate(rowsOf({card(c.cardName, c.value)}))[0].text, c.latte);
    }
}

// Each depth of repeat loops counts with its own variable; endless loops
// need none and do not count as a depth.
TEST_F(ProgramTextGeneratorTest, NestedRepeatLoopsCountWithAVariableEach) {
    auto rows = rowsOf({card("loop_inf_start"), card("loop_3_start"), card("loop_any_start", "4"),
                        card("loop_5_start"), card("beep"), card("loop_5_end"), card("loop_any_end"),
                        card("loop_3_start"), card("loop_3_end"), card("loop_3_end"), card("loop_inf_end")});
    std::vector<std::string> jam;
    for (const TextItem& item : generate(rows)) {
        jam.push_back(item.text);
    }
    EXPECT_EQ(jam, (std::vector<std::string>{"10 @LOOP\r\n", "20 FOR I = 1 TO 3\r\n", "30 FOR J = 1 TO 4\r\n",
                                             "40 FOR K = 1 TO 5\r\n", "50 BEEP\r\n", "60 NEXT\r\n",
                                             "70 NEXT\r\n", "80 FOR J = 1 TO 3\r\n", "90 NEXT\r\n",
                                             "100 NEXT\r\n", "110 GOTO @LOOP\r\n"}));
    useLatte();
    std::vector<std::string> latte;
    for (const TextItem& item : generate(rows)) {
        latte.push_back(item.text);
    }
    // Only a line's start is indented, as for one level.
    EXPECT_EQ(latte, (std::vector<std::string>{"while(uart()==-1){\n", "  i=0;\nwhile(i<3){\n",
                                               "    var j=0;\nwhile(j<4){\n", "      var k=0;\nwhile(k<5){\n",
                                               "        beep();\n", "      k=k+1;\n}\n", "    j=j+1;\n}\n",
                                               "    var j=0;\nwhile(j<3){\n", "    j=j+1;\n}\n",
                                               "  i=i+1;\n}\n", "}\n"}));
}

// On jam an endless loop jumps back to its label: one inside another needs a
// label of its own, or its end would jump back to the outer loop's start.
TEST_F(ProgramTextGeneratorTest, EndlessLoopsInsideEachOtherJumpToTheirOwnLabels) {
    auto rows = rowsOf({card("loop_inf_start"), card("wait3"), card("loop_inf_start"), card("loop_3_start"),
                        card("loop_inf_start"), card("beep"), card("loop_inf_end"), card("loop_3_end"),
                        card("loop_inf_end"), card("loop_inf_end")});
    std::vector<std::string> jam;
    for (const TextItem& item : generate(rows)) {
        jam.push_back(item.text);
    }
    EXPECT_EQ(jam, (std::vector<std::string>{"10 @LOOP\r\n", "20 WAIT 180\r\n", "30 @LOOQ\r\n",
                                             "40 FOR I = 1 TO 3\r\n", "50 @LOOR\r\n", "60 BEEP\r\n",
                                             "70 GOTO @LOOR\r\n", "80 NEXT\r\n", "90 GOTO @LOOQ\r\n",
                                             "100 GOTO @LOOP\r\n"}));
    useLatte();
    EXPECT_EQ(generate(rows)[2].text, "  while(uart()==-1){\n") << "latte's blocks nest by themselves";
}

TEST_F(ProgramTextGeneratorTest, CounterNamesFollowTheAlphabetAndRenameWholeNamesOnly) {
    EXPECT_EQ(Gen::counterName("I", 0), "I");
    EXPECT_EQ(Gen::counterName("I", 5), "N");
    EXPECT_EQ(Gen::counterName("i", 2), "k");
    EXPECT_EQ(Gen::counterName("I", 18), "A");
    EXPECT_EQ(Gen::counterName("LOOP", 1), "LOOQ");
    EXPECT_EQ(Gen::counterName("LOOP", 0), "LOOP");
    EXPECT_EQ(Gen::renameCounter("i=0;\nwhile(i<3){", "i", "j"), "j=0;\nwhile(j<3){");
    EXPECT_EQ(Gen::renameCounter("i=i+1;\n}", "i", "m"), "m=m+1;\n}");
    EXPECT_EQ(Gen::renameCounter("FOR I = 1 TO 3", "I", "J"), "FOR J = 1 TO 3");
    EXPECT_EQ(Gen::renameCounter("IF I1", "I", "J"), "IF I1");
    // An end with no open loop and a start after unbalanced ends keep the first name.
    EXPECT_EQ(Gen::openLoops(rowsOf({card("loop_3_end"), card("loop_3_start")}), 1, 0, true), 0);
    auto lines = generate(rowsOf({card("loop_3_end"), card("loop_3_start"), card("loop_3_end")}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "20 FOR I = 1 TO 3\r\n");
}

TEST_F(ProgramTextGeneratorTest, SeveralCardsInOneRowAreJoinedWithTheSeparator) {
    ProgramRows rows;
    rows.setCard(0, card("led1"), 0);
    rows.setCard(0, card("wait1"), 2);  // slot 1 stays empty
    EXPECT_EQ(generate(rows)[0].text, "10 LED 1:WAIT 60\r\n");
    useLatte();
    EXPECT_EQ(generate(rows)[0].text, "led(1);sleep(1000);\n");
}

TEST_F(ProgramTextGeneratorTest, UnknownCardIndexGivesABareLineNumberOnJam) {
    ProgramRows rows;
    rows.setCard(0, StatementCard{0, 99, ""});
    EXPECT_EQ(generate(rows), (std::vector<TextItem>{{"10 \r\n", 50, true}}));
    useLatte();
    EXPECT_TRUE(generate(rows).empty());
}

TEST_F(ProgramTextGeneratorTest, BraceDepthBelowZeroAndRestartOnEverySend) {
    useLatte();
    auto rows = rowsOf({card("loop_inf_end"), card("led1"), card("loop_inf_start"), card("led0"),
                        card("loop_inf_start"), card("beep")});
    auto items = generate(rows);
    EXPECT_EQ(braceDepth, 1);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].text, "}\n");        // depth now -1
    EXPECT_EQ(items[1].text, "led(1);\n");  // still below zero: no indent
    EXPECT_EQ(items[2].text, "while(uart()==-1){\n");
    EXPECT_EQ(items[3].text, "led(0);\n");  // back at 0
    EXPECT_EQ(items[4].text, "while(uart()==-1){\n");
    EXPECT_EQ(items[5].text, "  beep();\n");

    // A send stopped inside a block leaves the depth raised; the next send
    // starts again from 0.
    auto again = generate(rowsOf({card("led1")}));
    EXPECT_EQ(again[0].text, "led(1);\n");
}

TEST_F(ProgramTextGeneratorTest, JamNeverIndentsOrTouchesBraceDepth) {
    braceDepth = 3;
    auto item = Gen::generateRowLine(rowsOf({card("loop_3_start")}), 0, braceDepth);
    EXPECT_EQ(item->text, "10 FOR I = 1 TO 3\r\n");
    EXPECT_EQ(braceDepth, 3);
}

TEST_F(ProgramTextGeneratorTest, FormatNumberMatchesTheDefaultStreamFormat) {
    const std::pair<double, const char*> cases[] = {
        {120, "120"},         {1500, "1500"},     {15, "15"},         {0.5, "0.5"},
        {1200000, "1.2e+06"}, {0, "0"},           {123456, "123456"}, {1234567, "1.23457e+06"},
        {0.0001, "0.0001"},   {0.00001, "1e-05"}, {-90, "-90"},       {2.5, "2.5"},
        {999999.5, "1e+06"},  {1e100, "1e+100"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(Gen::formatNumber(number), text) << number;
    }
}

TEST_F(ProgramTextGeneratorTest, WholeNumbersHaveNoPointAndNoExponent) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {0.49, "0"},
        {0.5, "1"},
        {0.6, "1"},
        {7.38, "7"},
        {60.6, "61"},
        {32760, "32760"},
        {1200000, "1200000"},
        {-2.5, "-3"},
        {1e100, "1000000000000000"},
        {HUGE_VAL, "1000000000000000"},
        {-HUGE_VAL, "-1000000000000000"},
        {std::nan(""), "0"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(Gen::wholeNumber(number), text) << number;
    }
}

TEST_F(ProgramTextGeneratorTest, CardNumberReadsDecimalPrefixesOnly) {
    const std::pair<const char*, double> cases[] = {
        {"2", 2},      {"  1.5", 1.5},  {"+3", 3},     {"-2", -2}, {".5", 0.5}, {"5.", 5},
        {"1e3", 1000}, {"1E+2", 100},   {"1e", 1},     {"1e+", 1}, {"2x", 2},   {"1.2.3", 1.2},
        {"", 0},       {".", 0},        {"-", 0},      {"abc", 0}, {"0x10", 0}, {"inf", 0},
        {"nan", 0},    {"infinity", 0}, {"1e-999", 0},
    };
    CardCode plain;
    for (const auto& [text, expected] : cases) {
        EXPECT_DOUBLE_EQ(Gen::cardNumber(StatementCard{2, 2, text}, plain), expected) << '"' << text << '"';
    }
    CardCode sixty;
    sixty.multiplier = 60;
    EXPECT_DOUBLE_EQ(Gen::cardNumber(StatementCard{2, 2, "0.25"}, sixty), 15);
}

// A locale that writes and reads numbers with a decimal comma, as German
// and French users have.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(ProgramTextGeneratorTest, NumbersReadAndWriteTheSameInEveryLocale) {
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_DOUBLE_EQ(Gen::readDecimal("1.5"), 1.5);
    EXPECT_EQ(Gen::formatNumber(1.5), "1.5");
    EXPECT_EQ(Gen::formatNumber(1500), "1500");
    useLatte();
    EXPECT_EQ(generate(rowsOf({card("wait_any", "1.5")}))[0].text, "sleep(1500);\n");
    std::locale::global(previous);
}

TEST_F(ProgramTextGeneratorTest, SubstitutionReplacesEveryOccurrenceOnce) {
    EXPECT_EQ(Gen::substituteNumber("WAIT @", "@", "120"), "WAIT 120");
    EXPECT_EQ(Gen::substituteNumber("@+@", "@", "1"), "1+1");
    EXPECT_EQ(Gen::substituteNumber("@@", "@", "@x"), "@x@x");  // never searched again
    EXPECT_EQ(Gen::substituteNumber("ab", "@", "1"), "ab");
    EXPECT_EQ(Gen::substituteNumber("a@", "", "1"), "a@");
}

TEST_F(ProgramTextGeneratorTest, CommandsBecomeItemsWithTheirOwnPauseAndEcho) {
    auto* device = DeviceManager::getInstance();
    auto footer = device->getFooterCodes();
    EXPECT_EQ(Gen::itemFromCode(footer[0]), (TextItem{"SAVE 0", 60, true}));
    EXPECT_EQ(Gen::itemFromCode(footer[1]), (TextItem{"\n", 1000, true}));
    EXPECT_EQ(Gen::itemFromCode(footer[2]), (TextItem{"RUN\r\n", 50, true}));
    EXPECT_EQ(Gen::itemFromCode(device->getHeaderCodes()[0]), (TextItem{"\n\n\n\n\nNEW\r\n", 50, true}));
    useLatte();
    auto latteFooter = device->getFooterCodes();
    EXPECT_EQ(Gen::itemFromCode(latteFooter[0]), (TextItem{"while(uart()!=-1){led(0);out(0);}\n", 5, false}));
    EXPECT_EQ(Gen::itemFromCode(latteFooter[1]), (TextItem{"\x04\n", 2000, false}));
    EXPECT_EQ(Gen::itemFromCode(device->getHeaderCodes()[0]), (TextItem{"cat uart > .\n", 5, false}));
    EXPECT_EQ(Gen::itemFromCode(device->getHeaderCodes()[1]), (TextItem{"var i=0;var o=0;\n", 5, true}));
    // A placeholder in a command is left alone.
    CardCode command;
    command.text = "X@";
    command.placeholder = "@";
    EXPECT_EQ(Gen::itemFromCode(command).text, "X@\n");
}

}  // namespace
