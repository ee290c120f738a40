/*
 * Checks the card catalogue's static tables through its lookup functions alone: card counts per
 * set, picture paths, input layouts, code records, per-target transfer settings and lookup by
 * name. The tests need no setup and share no state, so they can run in any order. Every lookup
 * takes a set, then a target where it applies, then a card index, with the numbers fixed by the
 * constants below. A set, target or index past the end is expected to throw std::out_of_range
 * rather than return a default.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "cards/CardCatalogue.h"

namespace {

// Target numbers as the catalogue takes them: jam is 0 and latte is 1, the same order as the
// code-image and code tables.
constexpr std::size_t jam = 0;
constexpr std::size_t latte = 1;
// Card-set numbers in tray order; the first test shows that basic, paprika and full hold 6, 15 and
// 22 cards.
constexpr std::size_t basic = 0;
constexpr std::size_t paprika = 1;
constexpr std::size_t full = 2;

// For every set and both targets, each card needs a picture under res/cards/, a layout lookup that
// does not throw and non-empty code text, and the first index past the end must throw.
TEST(CardCatalogueTest, EverySetHasTheSameNumberOfEntriesInEveryTable) {
    // Indexed by set number, so the order must stay basic, paprika, full; 6 + 15 + 22 gives the 43
    // names counted at the end.
    const std::size_t expected[] = {6, 15, 22};
    std::set<std::string> names;
    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        EXPECT_EQ(CardCatalogue::cardCount(set), expected[set]);
        for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
            for (std::size_t index = 0; index < expected[set]; ++index) {
                // rfind with start position 0 can only match at the very beginning, so this is a
                // prefix test that returns 0 on success.
                EXPECT_EQ(CardCatalogue::cardCodeImage(set, target, index).rfind("res/cards/", 0), 0u);
                EXPECT_NO_THROW(CardCatalogue::inputLayout(set, target, index));
                EXPECT_FALSE(CardCatalogue::cardCode(set, target, index).text.empty());
            }
            // The first index past the end, for example 6 in the basic set, must throw rather than
            // read into another set's entries.
            EXPECT_THROW(CardCatalogue::cardCode(set, target, expected[set]), std::out_of_range);
        }
        for (std::size_t index = 0; index < expected[set]; ++index) {
            // Names from all sets go into one std::set, so a name used in two sets would leave
            // fewer than 43.
            names.insert(CardCatalogue::cardName(set, index));
        }
    }
    EXPECT_EQ(names.size(), 43u);  // names are unique
    // Set 3 is one past the three sets.
    EXPECT_THROW(CardCatalogue::cardCount(3), std::out_of_range);
}

// Samples cards from the start, middle and end of each set; the paprika cases show that the code
// picture is named after the code (r_out0, r_pwm4_60), not after the front picture.
TEST(CardCatalogueTest, PicturePathsAreTheOnesTheResourcesUse) {
    struct Case {
        std::size_t set, index;
        const char* front;
        const char* jamCode;
        const char* latteCode;
    };
    const Case cases[] = {
        {basic, 0, "res/cards/basic/r_led1.png", "res/cards/basic/jam/r_led1_jam.png",
         "res/cards/basic/latte/r_led1_latte.png"},
        {basic, 5, "res/cards/basic/r_loop_inf_end.png", "res/cards/basic/jam/r_loop_inf_end_jam.png",
         "res/cards/basic/latte/r_loop_inf_end_latte.png"},
        {paprika, 1, "res/cards/pap/r_pap_stop.png", "res/cards/pap/jam/r_out0_jam.png",
         "res/cards/pap/latte/r_out0_latte.png"},
        {paprika, 3, "res/cards/pap/r_pap_left1-1.png", "res/cards/pap/jam/r_out34_jam.png",
         "res/cards/pap/latte/r_out34_latte.png"},
        {paprika, 14, "res/cards/pap/r_pap_right2-3.png", "res/cards/pap/jam/r_pwm4_60_jam.png",
         "res/cards/pap/latte/r_pwm4_60_latte.png"},
        {full, 2, "res/cards/full/r_wait_any.png", "res/cards/full/jam/r_waita_jam.png",
         "res/cards/full/latte/r_waita_latte.png"},
        {full, 21, "res/cards/full/r_out6_off.png", "res/cards/full/jam/r_out6_off_jam.png",
         "res/cards/full/latte/r_out6_off_latte.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.front);
        EXPECT_EQ(CardCatalogue::cardImage(c.set, c.index), c.front);
        EXPECT_EQ(CardCatalogue::cardCodeImage(c.set, jam, c.index), c.jamCode);
        EXPECT_EQ(CardCatalogue::cardCodeImage(c.set, latte, c.index), c.latteCode);
    }
    // Each pair holds the on picture first and the other one second, as the _on and _off file
    // names show.
    EXPECT_EQ(CardCatalogue::targetButtonImage(jam).first, "res/r_to_jam_on.png");
    EXPECT_EQ(CardCatalogue::targetButtonImage(latte).second, "res/r_to_latte.png");
    EXPECT_EQ(CardCatalogue::setTabImage(paprika).first, "res/cards/r_paprika_on.png");
    EXPECT_EQ(CardCatalogue::setTabImage(full).second, "res/cards/r_full_off.png");
    EXPECT_EQ(CardCatalogue::inputNumberImage(latte), "res/r_input_num_latte_l.png");
}

// Only cards 2 and 8 of the full set are input cards; each has three rectangles for each target,
// and every other card has an empty layout.
TEST(CardCatalogueTest, OnlyTheTwoInputCardsHaveLayoutsOfThreeRectangles) {
    using engine::Rect;
    // For the same card the first two rectangles match on both targets and only the third differs:
    // card 8 has (-77, 0, 20, 20) on jam but (-37, -9, 15, 20) on latte.
    EXPECT_EQ(CardCatalogue::inputLayout(full, latte, 8),
              (InputLayout{Rect(0, 3, 50, 30), Rect(-76, -47, 25, 13), Rect(-37, -9, 15, 20)}));
    EXPECT_EQ(CardCatalogue::inputLayout(full, jam, 8)[2], Rect(-77, 0, 20, 20));
    EXPECT_EQ(CardCatalogue::inputLayout(full, jam, 2),
              (InputLayout{Rect(0, -13, 50, 30), Rect(-30, -47, 40, 13), Rect(-47, 0, 60, 20)}));
    EXPECT_EQ(CardCatalogue::inputLayout(full, latte, 2)[2], Rect(-31, 0, 55, 20));

    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
            for (std::size_t index = 0; index < CardCatalogue::cardCount(set); ++index) {
                // Kind and layout must agree: an input card has three rectangles and
                // CardKind::input, every other card none and CardKind::plain.
                bool isInput = set == full && (index == 2 || index == 8);
                EXPECT_EQ(CardCatalogue::inputLayout(set, target, index).size(), isInput ? 3u : 0u);
                EXPECT_EQ(CardCatalogue::cardCode(set, target, index).kind,
                          isInput ? CardKind::input : CardKind::plain);
            }
        }
    }
}

// Checks text, placeholder and multiplier on a sample of records, plus the values every card
// record shares: delay -1, terminator appended and echo on.
TEST(CardCatalogueTest, CodeRecordsCarryTheirTextsAndNumbers) {
    struct Case {
        std::size_t set, target, index;
        const char* text;
        const char* placeholder;
        float multiplier;
    };
    // Only the input cards carry '@' and a multiplier other than 1: 60 on jam and 1000 on latte
    // for the wait card, the same ratio as the fixed waits, where one second is WAIT 60 and
    // sleep(1000).
    const Case cases[] = {
        {basic, jam, 0, "LED 1", "", 1},          {basic, latte, 4, "while(uart()==-1){", "", 1},
        {basic, jam, 5, "GOTO @LOOP", "", 1},  // an '@' that is no placeholder
        {paprika, jam, 10, "PWM 3, 145", "", 1},  {paprika, latte, 9, "pwm(3, 600);", "", 1},
        {full, jam, 2, "WAIT @", "@", 60},        {full, latte, 2, "sleep(@);", "@", 1000},
        {full, jam, 8, "FOR I = 1 TO @", "@", 1}, {full, latte, 8, "i=0;\nwhile(i<@){", "@", 1},
        {full, latte, 9, "i=i+1;\n}", "", 1},     {full, latte, 15, "out(o=o&~4);", "", 1},
        {full, jam, 20, "OUT 6, 1", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CardCode& code = CardCatalogue::cardCode(c.set, c.target, c.index);
        EXPECT_EQ(code.text, c.text);
        EXPECT_EQ(code.placeholder, c.placeholder);
        EXPECT_EQ(code.multiplier, c.multiplier);
        EXPECT_EQ(code.delayMs, -1);
        EXPECT_TRUE(code.appendTerminator);
        EXPECT_TRUE(code.echo);
    }
}

// Pins each target's transfer commands, the same bytes the board tests' wire scripts send:
// interrupt, reset, header lines, then the card lines, then the footer.
TEST(CardCatalogueTest, TargetSettingsHoldTheTransferCommands) {
    const TargetSettings& jamSettings = CardCatalogue::targetSettings(jam);
    EXPECT_EQ(jamSettings.defaultDelayMs, 50);
    EXPECT_TRUE(jamSettings.numberedLines);
    EXPECT_EQ(jamSettings.statementSeparator, ":");
    EXPECT_EQ(jamSettings.lineTerminator, "\r\n");
    EXPECT_EQ(jamSettings.interruptCode.text, "\x1b");
    EXPECT_EQ(jamSettings.interruptCode.delayMs, 500);
    // Each output on its own: the mask form OUT0 leaves outputs a PWM drives running.
    EXPECT_EQ(jamSettings.resetCode.text, "\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n");
    EXPECT_EQ(jamSettings.counterDeclaration, "");
    ASSERT_EQ(jamSettings.headerCodes.size(), 1u);
    EXPECT_EQ(jamSettings.headerCodes[0].text, "\n\n\n\n\nNEW");
    ASSERT_EQ(jamSettings.footerCodes.size(), 3u);
    // The fields in brace order are kind, text, delayMs, appendTerminator, echo, placeholder,
    // multiplier; SAVE 0 gets no terminator, and the next record's newline ends it after a 60 ms
    // pause.
    EXPECT_EQ(jamSettings.footerCodes[0], (CardCode{CardKind::plain, "SAVE 0", 60, false, true, "", 1}));
    EXPECT_EQ(jamSettings.footerCodes[1], (CardCode{CardKind::plain, "\n", 1000, false, true, "", 1}));
    EXPECT_EQ(jamSettings.footerCodes[2], (CardCode{CardKind::plain, "RUN", -1, true, true, "", 1}));

    const TargetSettings& latteSettings = CardCatalogue::targetSettings(latte);
    EXPECT_EQ(latteSettings.defaultDelayMs, 5);
    EXPECT_FALSE(latteSettings.numberedLines);
    EXPECT_EQ(latteSettings.statementSeparator, "");
    EXPECT_EQ(latteSettings.lineTerminator, "\n");
    // On latte the interrupt is one space with a 20 ms delay, and both the terminator and echo
    // flags are set.
    EXPECT_EQ(latteSettings.interruptCode, (CardCode{CardKind::plain, " ", 20, true, true, "", 1}));
    EXPECT_EQ(latteSettings.resetCode.text, "ms\nled(0)\nout(0)\nexit()\n");
    EXPECT_EQ(latteSettings.counterDeclaration, "var ");
    EXPECT_EQ(latteSettings.resetCode.delayMs, -1);
    ASSERT_EQ(latteSettings.headerCodes.size(), 2u);
    // This header record and all three latte footer records have echo off, while every card record
    // has it on.
    EXPECT_EQ(latteSettings.headerCodes[0],
              (CardCode{CardKind::plain, "cat uart > .", 5, true, false, "", 1}));
    EXPECT_EQ(latteSettings.headerCodes[1].text, "var i=0;var o=0;");
    ASSERT_EQ(latteSettings.footerCodes.size(), 3u);
    EXPECT_EQ(latteSettings.footerCodes[0],
              (CardCode{CardKind::plain, "while(uart()!=-1){led(0);out(0);}\n", 5, false, false, "", 1}));
    EXPECT_EQ(latteSettings.footerCodes[1], (CardCode{CardKind::plain, "\x04", 2000, true, false, "", 1}));
    EXPECT_EQ(latteSettings.footerCodes[2], (CardCode{CardKind::plain, "ms .", 5, true, false, "", 1}));
    // Target 2 is one past jam and latte.
    EXPECT_THROW(CardCatalogue::targetSettings(2), std::out_of_range);
}

// The stop writes the reset without pauses right after the interrupt: all of
// it must fit the board's key buffer, which the break has just emptied.
TEST(CardCatalogueTest, EveryResetFitsTheBoardsKeyBuffer) {
    // The jam reset is 48 characters and the latte reset 24, so both are under this limit of 126.
    constexpr std::size_t keyBuffer = 126;
    for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
        const TargetSettings& settings = CardCatalogue::targetSettings(target);
        EXPECT_LE(settings.resetCode.text.size(), keyBuffer) << target;
        // The reset must carry a negative delay, while the interrupt sent before it carries a
        // positive one: 500 ms on jam and 20 ms on latte.
        EXPECT_LT(settings.resetCode.delayMs, 0) << "the stop writes it without pauses";
        EXPECT_GT(settings.interruptCode.delayMs, 0) << "the board needs time after the interrupt";
    }
}

// Each loop card reports for both targets which part of the loop it is and its counter; the
// endless loop uses LOOP on jam and no counter on latte.
TEST(CardCatalogueTest, LoopCardsSayTheirPartAndCounter) {
    struct Case {
        const char* name;
        CardLoop loop;
        const char* jamCounter;
        const char* latteCounter;
    };
    const Case cases[] = {
        {"loop_inf_start", CardLoop::endlessStart, "LOOP", ""},
        {"loop_inf_end", CardLoop::endlessEnd, "LOOP", ""},
        {"loop_3_start", CardLoop::repeatStart, "I", "i"},
        {"loop_3_end", CardLoop::repeatEnd, "I", "i"},
        {"loop_5_start", CardLoop::repeatStart, "I", "i"},
        {"loop_5_end", CardLoop::repeatEnd, "I", "i"},
        {"loop_any_start", CardLoop::repeatStart, "I", "i"},
        {"loop_any_end", CardLoop::repeatEnd, "I", "i"},
        {"led1", CardLoop::none, "", ""},
        {"wait_any", CardLoop::none, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ref = CardCatalogue::findCard(c.name);
        ASSERT_TRUE(ref);
        const CardCode& jamCode = CardCatalogue::cardCode(ref->cardSet, jam, ref->index);
        const CardCode& latteCode = CardCatalogue::cardCode(ref->cardSet, latte, ref->index);
        EXPECT_EQ(jamCode.loop, c.loop);
        EXPECT_EQ(latteCode.loop, c.loop);
        EXPECT_EQ(jamCode.counter, c.jamCounter);
        EXPECT_EQ(latteCode.counter, c.latteCounter);
        // The counter stands in the text as a name of its own.
        if (*c.jamCounter && c.loop == CardLoop::repeatStart) {
            EXPECT_NE(jamCode.text.find(std::string(" ") + c.jamCounter + " "), std::string::npos);
            EXPECT_NE(latteCode.text.find(std::string(c.latteCounter) + "<"), std::string::npos);
        }
    }
}

// findCard searches all sets. It tests false for an unknown or empty name and otherwise compares
// equal to a CardRef of set and index.
TEST(CardCatalogueTest, CardsAreFoundByName) {
    EXPECT_EQ(CardCatalogue::findCard("wait_any"), (CardRef{2, 2}));
    // The lookup name uses underscores, while the front picture file is r_pap_left1-1.png.
    EXPECT_EQ(CardCatalogue::findCard("pap_left1_1"), (CardRef{1, 3}));
    EXPECT_EQ(CardCatalogue::findCard("led1"), (CardRef{0, 0}));
    EXPECT_FALSE(CardCatalogue::findCard("led2"));
    EXPECT_FALSE(CardCatalogue::findCard(""));
}

}  // namespace
