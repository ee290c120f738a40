/*
 * Checks the number limits of the catalogue's two input cards, found by name. rangeOf reports a
 * missing card or range as a failure and falls back to a default range so the loop can go on.
 * Cards without a number, and indices or sets past the tables, have no range.
 */
#include <gtest/gtest.h>

#include "cards/CardCatalogue.h"
#include "cards/CardNumberRange.h"

namespace {

CardNumberRange rangeOf(const char* name) {
    auto ref = CardCatalogue::findCard(name);
    EXPECT_TRUE(ref) << name;
    auto range = CardNumberRange::forCard(ref->cardSet, ref->index);
    EXPECT_TRUE(range) << name;
    return range.value_or(CardNumberRange{});
}

// Both ends are checked: the wait takes fractions from 0 to 546, while the count takes only whole
// numbers from 1 to 32767.
TEST(CardNumberRangeTest, WaitsAndCountsTakeWhatBothTargetsRun) {
    struct Case {
        const char* card;
        double number;
        bool accepted;
    };
    const Case cases[] = {
        {"wait_any", 0, true},          {"wait_any", 0.01, true},
        {"wait_any", 546, true},        {"wait_any", 546.01, false},
        {"wait_any", 20000, false},     {"wait_any", -1, false},
        {"loop_any_start", 1, true},    {"loop_any_start", 32767, true},
        {"loop_any_start", 0, false},   {"loop_any_start", 32768, false},
        {"loop_any_start", 2.5, false}, {"loop_any_start", 65537, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rangeOf(c.card).accepts(c.number), c.accepted) << c.card << " " << c.number;
    }
    EXPECT_EQ(rangeOf("wait_any").hintJapanese, "0〜546 びょう");
    EXPECT_EQ(rangeOf("wait_any").hintEnglish, "0 to 546 seconds");
    EXPECT_EQ(rangeOf("loop_any_start").hintJapanese, "1〜32767 かい");
    EXPECT_EQ(rangeOf("loop_any_start").hintEnglish, "1 to 32767 times");
}

TEST(CardNumberRangeTest, CardsWithoutANumberHaveNoRange) {
    for (const char* name : {"led1", "loop_3_start", "loop_any_end", "wait1"}) {
        auto ref = CardCatalogue::findCard(name);
        ASSERT_TRUE(ref);
        EXPECT_FALSE(CardNumberRange::forCard(ref->cardSet, ref->index)) << name;
    }
    // Card 99 and set 7 are past the tables and give an empty result rather than throwing.
    EXPECT_FALSE(CardNumberRange::forCard(2, 99));
    EXPECT_FALSE(CardNumberRange::forCard(7, 0));
    // Of these two input cards, only card 8 of the full set, the repeat start, is a repeat count.
    EXPECT_TRUE(CardNumberRange::isRepeatCount(2, 8));
    EXPECT_FALSE(CardNumberRange::isRepeatCount(2, 2));
}

}  // namespace
