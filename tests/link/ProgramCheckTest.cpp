/*
 * Checks ProgramCheck on programs built from catalogue card names, with each case run under target
 * 0 and target 1, which the test strings call jam and latte. It covers the problems found (loop
 * pairing, missing or out-of-range values, nesting depth, memory size), their messages in both
 * languages, describe's text, and byte counting of stored lines. The fixture resets the
 * DeviceManager singleton and the language, because check reads the current target from that
 * singleton.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "link/ProgramCheck.h"

namespace {

using Kind = ProgramProblem::Kind;

// "name" or "name=value"; "-" leaves the row empty.
ProgramRows rowsOf(const std::vector<std::string>& cards) {
    // Example: "loop_any_start=3" puts that card in the row with value "3". Without '=', find
    // returns npos, so the whole string is the name and the value is "". Skipped rows stay empty,
    // and a name missing from the catalogue fails the expectation.
    ProgramRows rows;
    for (std::size_t row = 0; row < cards.size(); ++row) {
        if (cards[row] == "-") {
            continue;
        }
        const auto equals = cards[row].find('=');
        const std::string name = cards[row].substr(0, equals);
        auto ref = CardCatalogue::findCard(name);
        EXPECT_TRUE(ref) << name;
        rows.setCard(row, StatementCard{ref->cardSet, ref->index,
                                        equals == std::string::npos ? "" : cards[row].substr(equals + 1)});
    }
    return rows;
}

// Keeps only kind and row, so the cases compare problems without their card, slot or messages.
struct Found {
    Kind kind;
    std::size_t row;
    bool operator==(const Found&) const = default;
};

// Lets gtest print a Found when a comparison fails; the kind is shown as its integer.
std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << "{kind " << static_cast<int>(found.kind) << ", row " << found.row << "}";
}

std::vector<Found> found(const std::vector<ProgramProblem>& problems) {
    std::vector<Found> result;
    for (const ProgramProblem& problem : problems) {
        result.push_back({problem.kind, problem.row});
    }
    return result;
}

// Example: nested(2) gives start, start, beep, end, end. With 7 levels the seventh start is at row
// 6, where nestedTooDeep is reported.
std::vector<std::string> nested(int levels, const char* start = "loop_3_start",
                                const char* end = "loop_3_end") {
    std::vector<std::string> cards(static_cast<std::size_t>(levels), start);
    cards.push_back("beep");
    cards.insert(cards.end(), static_cast<std::size_t>(levels), end);
    return cards;
}

class ProgramCheckTest : public ::testing::Test {
  protected:
    void SetUp() override { DeviceManager::getInstance()->init(); }
    void TearDown() override {
        DeviceManager::getInstance()->init();
        LocalizedResources::getInstance()->setLanguage(0);
    }
    // check reads currentTarget, so this must be called before each check that depends on the
    // target.
    static void useTarget(int target) { DeviceManager::getInstance()->currentTarget = target; }
};

// Values are checked as typed: counts must be whole numbers from 1 to 32767, with 0 or empty
// counting as missing, and waits run from 0 to 546. Exponent form is rejected even though 1e2 is
// 100. The only case that differs between targets is a start card in the last row.
TEST_F(ProgramCheckTest, EachKindOfProblemIsFoundOnItsCardOnBothTargets) {
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        std::vector<Found> jam;
        std::vector<Found> latte;
    };
    const Case cases[] = {
        {"no card", {}, {}, {}},
        {"a good program",
         {"loop_inf_start", "loop_any_start=3", "led1", "wait_any=0.5", "loop_any_end", "loop_inf_end"},
         {},
         {}},
        {"end without start",
         {"led1", "loop_3_end"},
         {{Kind::endWithoutStart, 1}},
         {{Kind::endWithoutStart, 1}}},
        {"endless end without start",
         {"loop_inf_end", "led1"},
         {{Kind::endWithoutStart, 0}},
         {{Kind::endWithoutStart, 0}}},
        {"repeat start without end",
         {"loop_5_start", "beep"},
         {{Kind::startWithoutEnd, 0}},
         {{Kind::startWithoutEnd, 0}}},
        {"endless start without end",
         {"loop_inf_start", "led1"},
         {{Kind::startWithoutEnd, 0}},
         {{Kind::startWithoutEnd, 0}}},
        // On jam a last start changes nothing; on latte the block stays open.
        {"start as the last card", {"led1", "loop_inf_start"}, {}, {{Kind::startWithoutEnd, 1}}},
        {"loops that cross",
         {"loop_inf_start", "loop_3_start", "loop_inf_end", "loop_3_end"},
         {{Kind::loopsCross, 2}},
         {{Kind::loopsCross, 2}}},
        {"empty count",
         {"loop_any_start", "beep", "loop_any_end"},
         {{Kind::missingCount, 0}},
         {{Kind::missingCount, 0}}},
        {"count 0",
         {"loop_any_start=0", "beep", "loop_any_end"},
         {{Kind::missingCount, 0}},
         {{Kind::missingCount, 0}}},
        {"count 0.0",
         {"loop_any_start=0.0", "beep", "loop_any_end"},
         {{Kind::missingCount, 0}},
         {{Kind::missingCount, 0}}},
        {"count too big",
         {"loop_any_start=32768", "beep", "loop_any_end"},
         {{Kind::valueOutOfRange, 0}},
         {{Kind::valueOutOfRange, 0}}},
        {"count not whole",
         {"loop_any_start=2.5", "beep", "loop_any_end"},
         {{Kind::valueOutOfRange, 0}},
         {{Kind::valueOutOfRange, 0}}},
        {"count from elsewhere",
         {"loop_any_start=-3", "beep", "loop_any_end"},
         {{Kind::valueOutOfRange, 0}},
         {{Kind::valueOutOfRange, 0}}},
        {"largest count", {"loop_any_start=32767", "beep", "loop_any_end"}, {}, {}},
        {"empty wait", {"led1", "wait_any"}, {{Kind::emptyWait, 1}}, {{Kind::emptyWait, 1}}},
        {"wait too long", {"wait_any=546.5"}, {{Kind::valueOutOfRange, 0}}, {{Kind::valueOutOfRange, 0}}},
        {"wait in exponent form",
         {"wait_any=1e2"},
         {{Kind::valueOutOfRange, 0}},
         {{Kind::valueOutOfRange, 0}}},
        {"longest and shortest waits", {"wait_any=546", "wait_any=0", "wait_any=0.01"}, {}, {}},
        {"six repeat levels", nested(6), {}, {}},
        {"seven repeat levels", nested(7), {{Kind::nestedTooDeep, 6}}, {{Kind::nestedTooDeep, 6}}},
        {"endless loops add no depth",
         [] {
             auto cards = nested(6);
             cards.insert(cards.begin(), "loop_inf_start");
             cards.push_back("loop_inf_end");
             return cards;
         }(),
         {},
         {}},
    };
    // The same rows are checked under both targets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRows rows = rowsOf(c.cards);
        useTarget(0);
        EXPECT_EQ(found(ProgramCheck::check(rows)), c.jam) << "jam";
        useTarget(1);
        EXPECT_EQ(found(ProgramCheck::check(rows)), c.latte) << "latte";
    }
}

// Rows are led1, an empty count, an empty wait, a closed loop, then an unmatched end. The three
// problems therefore come back in row order: rows 1, 2 and 4. describe numbers rows from 1, so row
// index 1 prints as "row 2".
TEST_F(ProgramCheckTest, ProblemsNameTheirCardAndSayWhatToChangeInBothLanguages) {
    const ProgramRows rows = rowsOf({"led1", "loop_any_start", "wait_any", "loop_any_end", "loop_3_end"});
    const std::vector<ProgramProblem> problems = ProgramCheck::check(rows);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].card, rows.slotCard(1, 0));
    EXPECT_EQ(problems[0].japanese, "くりかえしの かずを いれてね");
    EXPECT_EQ(problems[0].english, "Type how many times to repeat");
    EXPECT_EQ(problems[1].english, "Type how long to wait");
    EXPECT_EQ(problems[2].kind, Kind::endWithoutStart);
    for (const ProgramProblem& problem : problems) {
        EXPECT_FALSE(problem.japanese.empty());
        EXPECT_NE(problem.japanese, problem.english);
    }
    // message picks the Japanese or English text by the current language.
    LocalizedResources::getInstance()->setLanguage(LocalizedResources::japanese);
    EXPECT_EQ(ProgramCheck::message(problems[0]), "くりかえしの かずを いれてね");
    LocalizedResources::getInstance()->setLanguage(0);
    EXPECT_EQ(ProgramCheck::message(problems[0]), "Type how many times to repeat");
    EXPECT_EQ(ProgramCheck::describe(problems[0]), "row 2, loop_any_start: Type how many times to repeat");
    EXPECT_EQ(ProgramCheck::describe(problems[2]),
              "row 5, loop_3_end: Put the loop's start card before its end card");
}

// Card set 7 and index 99 are absent from the catalogue; check ignores them, on either target,
// without throwing. describe prints such a card as "card=" with its value, and the newline in
// "1\n2" is shown as "?".
TEST_F(ProgramCheckTest, CardsOutsideTheCatalogueAreNoProblemOfTheCheck) {
    ProgramRows rows;
    rows.setCard(0, StatementCard{7, 0, ""});
    rows.setCard(1, StatementCard{2, 99, "5"});
    for (int target : {0, 1}) {
        useTarget(target);
        EXPECT_NO_THROW(EXPECT_TRUE(ProgramCheck::check(rows).empty()));
    }
    EXPECT_EQ(
        ProgramCheck::describe(ProgramProblem{Kind::emptyWait, 0, 0, StatementCard{7, 0, "1\n2"}, "", "x"}),
        "row 1, card=1?2: x");
}

// Each line takes its text length plus 4, rounded up to even: 0 gives 4, 5 gives 9 rounded to 10,
// and 7 gives 11 rounded to 12.
TEST_F(ProgramCheckTest, StoredLinesTakeTheirTextAndFourBytesPaddedToEven) {
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 4}, {1, 6}, {2, 6}, {5, 10}, {7, 12}, {10, 14}};
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(ProgramCheck::storedLineBytes(text), bytes) << text;
    }
    // The board answers "Saved 68byte" for this program.
    const ProgramRows blink = rowsOf({"loop_inf_start", "led1", "wait1", "led0", "wait1", "loop_inf_end"});
    EXPECT_EQ(ProgramCheck::storedProgramBytes(blink), 68u);
}

// Forty lines of 24 bytes make 960, within 1024. Adding BEEP gives 19 + 5 = 24 characters, and 24
// + 4 = 28 bytes a line. 36 lines take 1008 bytes and the 37th would reach 1036, so the problem is
// reported at row index 36, slot 0, and only on target 0.
TEST_F(ProgramCheckTest, AProgramPastTheBoardsMemoryIsCaughtOnJamAtTheRowWhereItRunsOut) {
    // Rows of three cards "LED 1:WAIT 60:LED 0" (19 characters: 24 bytes each).
    ProgramRows rows;
    auto card = [](const char* name) {
        auto ref = CardCatalogue::findCard(name);
        return StatementCard{ref->cardSet, ref->index, ""};
    };
    for (std::size_t row = 0; row < 40; ++row) {
        // The third argument is the slot within the row, so each row holds several cards.
        rows.setCard(row, card("led1"), 0);
        rows.setCard(row, card("wait1"), 1);
        rows.setCard(row, card("led0"), 2);
    }
    EXPECT_EQ(ProgramCheck::storedProgramBytes(rows), 40u * 24u);
    EXPECT_TRUE(ProgramCheck::check(rows).empty()) << "960 bytes fit";
    for (std::size_t row = 0; row < 40; ++row) {
        rows.setCard(row, card("beep"), 3);  // ":BEEP" makes 28 bytes a line
    }
    const auto problems = ProgramCheck::check(rows);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, Kind::programTooLarge);
    EXPECT_EQ(problems[0].row, 36u) << "36 lines take 1008 bytes, the 37th passes 1024";
    EXPECT_EQ(problems[0].slot, 0u);
    useTarget(1);
    EXPECT_TRUE(ProgramCheck::check(rows).empty()) << "latte keeps its program in a file";
}

}  // namespace
