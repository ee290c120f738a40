// Every card of the catalogue, written out in full: the 43 cards in tray
// order with their pictures and input layouts, and the 86 code records. The
// tables are generated from cards/data at build time; this is what they must
// hold, checked field by field so that a slip in the data or the generator
// names the card and the field it changed.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cards/CardCatalogue.h"

namespace {

// Card-set numbers as the catalogue takes them; GoldenCard::set holds one of these.
constexpr std::size_t basic = 0;
constexpr std::size_t paprika = 1;
constexpr std::size_t full = 2;
// Short names so that each golden record reads like a line of the card data.
constexpr CardKind plain = CardKind::plain;
constexpr CardKind input = CardKind::input;

// One expected code record, with the fields the test compares one by one; plain C strings let the
// table be a constant array and compare by value with the catalogue's strings.
struct GoldenCode {
    CardKind kind;
    const char* text;
    // -1 on every card record in the table; only the target settings carry positive delays.
    int32_t delayMs;
    // Whether the target's line terminator follows the text; true on every card record.
    bool appendTerminator;
    // On for every card record; only latte's first header record and its footer records turn it
    // off.
    bool echo;
    // Empty for plain cards and '@' for the two input cards.
    const char* placeholder;
    // 1 except on wait_any: 60 for jam and 1000 for latte, the same ratio as wait1's WAIT 60 and
    // sleep(1000).
    float multiplier;
    // Which part of a loop the card is, or none for every card that is not a loop card.
    CardLoop loop;
    const char* counter;
};

// One card as the catalogue must hold it: its place, its name and front picture, and for each
// target a code picture, a code record and an input layout.
struct GoldenCard {
    std::size_t set;
    std::size_t index;
    // Compared with cardName; it is the name findCard looks up.
    const char* name;
    // The front picture sits in the set's folder with an r_ prefix; paprika cards use the pap
    // folder.
    const char* front;
    const char* codeImage[2];                       // jam, latte
    GoldenCode code[2];                             // jam, latte
    // Boxes as x, y, width and height, built into engine::Rect by the test; empty unless given,
    // and only the two input cards give three.
    std::vector<std::array<float, 4>> layout[2]{};  // x, y, width, height
};

// Ordered by set, then by index, with no gaps. The pairs follow patterns a slip would break: latte
// PWM values are ten times jam's (60 against 600), latte outputs in the full set set bit n-1 (out3
// uses 4, out6 uses 32) while jam names the output, and each repeat end is NEXT on jam and
// i=i+1;\n} on latte.
const GoldenCard golden[] = {
    {basic,
     0,
     "led1",
     "res/cards/basic/r_led1.png",
     {"res/cards/basic/jam/r_led1_jam.png", "res/cards/basic/latte/r_led1_latte.png"},
     {{plain, "LED 1", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "led(1);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {basic,
     1,
     "led0",
     "res/cards/basic/r_led0.png",
     {"res/cards/basic/jam/r_led0_jam.png", "res/cards/basic/latte/r_led0_latte.png"},
     {{plain, "LED 0", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "led(0);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {basic,
     2,
     "wait1",
     "res/cards/basic/r_wait1.png",
     {"res/cards/basic/jam/r_wait1_jam.png", "res/cards/basic/latte/r_wait1_latte.png"},
     {{plain, "WAIT 60", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "sleep(1000);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {basic,
     3,
     "wait3",
     "res/cards/basic/r_wait3.png",
     {"res/cards/basic/jam/r_wait3_jam.png", "res/cards/basic/latte/r_wait3_latte.png"},
     {{plain, "WAIT 180", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "sleep(3000);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {basic,
     4,
     "loop_inf_start",
     "res/cards/basic/r_loop_inf_start.png",
     {"res/cards/basic/jam/r_loop_inf_start_jam.png", "res/cards/basic/latte/r_loop_inf_start_latte.png"},
     {{plain, "@LOOP", -1, true, true, "", 1, CardLoop::endlessStart, "LOOP"},
      {plain, "while(uart()==-1){", -1, true, true, "", 1, CardLoop::endlessStart, ""}}},
    {basic,
     5,
     "loop_inf_end",
     "res/cards/basic/r_loop_inf_end.png",
     {"res/cards/basic/jam/r_loop_inf_end_jam.png", "res/cards/basic/latte/r_loop_inf_end_latte.png"},
     {{plain, "GOTO @LOOP", -1, true, true, "", 1, CardLoop::endlessEnd, "LOOP"},
      {plain, "}", -1, true, true, "", 1, CardLoop::endlessEnd, ""}}},
    {paprika,
     0,
     "pap_forward",
     "res/cards/pap/r_pap_forward.png",
     {"res/cards/pap/jam/r_out33_jam.png", "res/cards/pap/latte/r_out33_latte.png"},
     {{plain, "OUT 33", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(33);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     1,
     "pap_stop",
     "res/cards/pap/r_pap_stop.png",
     {"res/cards/pap/jam/r_out0_jam.png", "res/cards/pap/latte/r_out0_latte.png"},
     {{plain, "OUT 0", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(0);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     2,
     "pap_back",
     "res/cards/pap/r_pap_back.png",
     {"res/cards/pap/jam/r_out18_jam.png", "res/cards/pap/latte/r_out18_latte.png"},
     {{plain, "OUT 18", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(18);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     3,
     "pap_left1_1",
     "res/cards/pap/r_pap_left1-1.png",
     {"res/cards/pap/jam/r_out34_jam.png", "res/cards/pap/latte/r_out34_latte.png"},
     {{plain, "OUT 34", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(34);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     4,
     "pap_left1_2",
     "res/cards/pap/r_pap_left1-2.png",
     {"res/cards/pap/jam/r_out32_jam.png", "res/cards/pap/latte/r_out32_latte.png"},
     {{plain, "OUT 32", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(32);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     5,
     "pap_left1_3",
     "res/cards/pap/r_pap_left1-3.png",
     {"res/cards/pap/jam/r_out16_jam.png", "res/cards/pap/latte/r_out16_latte.png"},
     {{plain, "OUT 16", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(16);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     6,
     "pap_right1_1",
     "res/cards/pap/r_pap_right1-1.png",
     {"res/cards/pap/jam/r_out17_jam.png", "res/cards/pap/latte/r_out17_latte.png"},
     {{plain, "OUT 17", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(17);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     7,
     "pap_right1_2",
     "res/cards/pap/r_pap_right1-2.png",
     {"res/cards/pap/jam/r_out1_jam.png", "res/cards/pap/latte/r_out1_latte.png"},
     {{plain, "OUT 1", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(1);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     8,
     "pap_right1_3",
     "res/cards/pap/r_pap_right1-3.png",
     {"res/cards/pap/jam/r_out2_jam.png", "res/cards/pap/latte/r_out2_latte.png"},
     {{plain, "OUT 2", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(2);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     9,
     "pap_left2_1",
     "res/cards/pap/r_pap_left2-1.png",
     {"res/cards/pap/jam/r_pwm3_60_jam.png", "res/cards/pap/latte/r_pwm3_60_latte.png"},
     {{plain, "PWM 3, 60", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "pwm(3, 600);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     10,
     "pap_left2_2",
     "res/cards/pap/r_pap_left2-2.png",
     {"res/cards/pap/jam/r_pwm3_145_jam.png", "res/cards/pap/latte/r_pwm3_145_latte.png"},
     {{plain, "PWM 3, 145", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "pwm(3, 1450);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     11,
     "pap_left2_3",
     "res/cards/pap/r_pap_left2-3.png",
     {"res/cards/pap/jam/r_pwm3_230_jam.png", "res/cards/pap/latte/r_pwm3_230_latte.png"},
     {{plain, "PWM 3, 230", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "pwm(3, 2300);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     12,
     "pap_right2_1",
     "res/cards/pap/r_pap_right2-1.png",
     {"res/cards/pap/jam/r_pwm4_230_jam.png", "res/cards/pap/latte/r_pwm4_230_latte.png"},
     {{plain, "PWM 4, 230", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "pwm(4, 2300);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     13,
     "pap_right2_2",
     "res/cards/pap/r_pap_right2-2.png",
     {"res/cards/pap/jam/r_pwm4_145_jam.png", "res/cards/pap/latte/r_pwm4_145_latte.png"},
     {{plain, "PWM 4, 145", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "pwm(4, 1450);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {paprika,
     14,
     "pap_right2_3",
     "res/cards/pap/r_pap_right2-3.png",
     {"res/cards/pap/jam/r_pwm4_60_jam.png", "res/cards/pap/latte/r_pwm4_60_latte.png"},
     {{plain, "PWM 4, 60", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "pwm(4, 600);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     0,
     "wait5",
     "res/cards/full/r_wait5.png",
     {"res/cards/full/jam/r_wait5_jam.png", "res/cards/full/latte/r_wait5_latte.png"},
     {{plain, "WAIT 300", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "sleep(5000);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     1,
     "wait10",
     "res/cards/full/r_wait10.png",
     {"res/cards/full/jam/r_wait10_jam.png", "res/cards/full/latte/r_wait10_latte.png"},
     {{plain, "WAIT 600", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "sleep(10000);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     2,
     "wait_any",
     "res/cards/full/r_wait_any.png",
     {"res/cards/full/jam/r_waita_jam.png", "res/cards/full/latte/r_waita_latte.png"},
     {{input, "WAIT @", -1, true, true, "@", 60, CardLoop::none, ""},
      {input, "sleep(@);", -1, true, true, "@", 1000, CardLoop::none, ""}},
     {{{0, -13, 50, 30}, {-30, -47, 40, 13}, {-47, 0, 60, 20}},
      {{0, -13, 50, 30}, {-30, -47, 40, 13}, {-31, 0, 55, 20}}}},
    {full,
     3,
     "beep",
     "res/cards/full/r_beep.png",
     {"res/cards/full/jam/r_beep_jam.png", "res/cards/full/latte/r_beep_latte.png"},
     {{plain, "BEEP", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "beep();", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     4,
     "loop_3_start",
     "res/cards/full/r_loop_3_start.png",
     {"res/cards/full/jam/r_loop_3_start_jam.png", "res/cards/full/latte/r_loop_3_start_latte.png"},
     {{plain, "FOR I = 1 TO 3", -1, true, true, "", 1, CardLoop::repeatStart, "I"},
      {plain, "i=0;\nwhile(i<3){", -1, true, true, "", 1, CardLoop::repeatStart, "i"}}},
    {full,
     5,
     "loop_3_end",
     "res/cards/full/r_loop_3_end.png",
     {"res/cards/full/jam/r_loop_3_end_jam.png", "res/cards/full/latte/r_loop_3_end_latte.png"},
     {{plain, "NEXT", -1, true, true, "", 1, CardLoop::repeatEnd, "I"},
      {plain, "i=i+1;\n}", -1, true, true, "", 1, CardLoop::repeatEnd, "i"}}},
    {full,
     6,
     "loop_5_start",
     "res/cards/full/r_loop_5_start.png",
     {"res/cards/full/jam/r_loop_5_start_jam.png", "res/cards/full/latte/r_loop_5_start_latte.png"},
     {{plain, "FOR I = 1 TO 5", -1, true, true, "", 1, CardLoop::repeatStart, "I"},
      {plain, "i=0;\nwhile(i<5){", -1, true, true, "", 1, CardLoop::repeatStart, "i"}}},
    {full,
     7,
     "loop_5_end",
     "res/cards/full/r_loop_5_end.png",
     {"res/cards/full/jam/r_loop_5_end_jam.png", "res/cards/full/latte/r_loop_5_end_latte.png"},
     {{plain, "NEXT", -1, true, true, "", 1, CardLoop::repeatEnd, "I"},
      {plain, "i=i+1;\n}", -1, true, true, "", 1, CardLoop::repeatEnd, "i"}}},
    {full,
     8,
     "loop_any_start",
     "res/cards/full/r_loop_any_start.png",
     {"res/cards/full/jam/r_loop_any_start_jam.png", "res/cards/full/latte/r_loop_any_start_latte.png"},
     {{input, "FOR I = 1 TO @", -1, true, true, "@", 1, CardLoop::repeatStart, "I"},
      {input, "i=0;\nwhile(i<@){", -1, true, true, "@", 1, CardLoop::repeatStart, "i"}},
     {{{0, 3, 50, 30}, {-76, -47, 25, 13}, {-77, 0, 20, 20}},
      {{0, 3, 50, 30}, {-76, -47, 25, 13}, {-37, -9, 15, 20}}}},
    {full,
     9,
     "loop_any_end",
     "res/cards/full/r_loop_any_end.png",
     {"res/cards/full/jam/r_loop_any_end_jam.png", "res/cards/full/latte/r_loop_any_end_latte.png"},
     {{plain, "NEXT", -1, true, true, "", 1, CardLoop::repeatEnd, "I"},
      {plain, "i=i+1;\n}", -1, true, true, "", 1, CardLoop::repeatEnd, "i"}}},
    {full,
     10,
     "out1_on",
     "res/cards/full/r_out1_on.png",
     {"res/cards/full/jam/r_out1_on_jam.png", "res/cards/full/latte/r_out1_on_latte.png"},
     {{plain, "OUT 1, 1", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o|1);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     11,
     "out1_off",
     "res/cards/full/r_out1_off.png",
     {"res/cards/full/jam/r_out1_off_jam.png", "res/cards/full/latte/r_out1_off_latte.png"},
     {{plain, "OUT 1, 0", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o&~1);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     12,
     "out2_on",
     "res/cards/full/r_out2_on.png",
     {"res/cards/full/jam/r_out2_on_jam.png", "res/cards/full/latte/r_out2_on_latte.png"},
     {{plain, "OUT 2, 1", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o|2);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     13,
     "out2_off",
     "res/cards/full/r_out2_off.png",
     {"res/cards/full/jam/r_out2_off_jam.png", "res/cards/full/latte/r_out2_off_latte.png"},
     {{plain, "OUT 2, 0", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o&~2);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     14,
     "out3_on",
     "res/cards/full/r_out3_on.png",
     {"res/cards/full/jam/r_out3_on_jam.png", "res/cards/full/latte/r_out3_on_latte.png"},
     {{plain, "OUT 3, 1", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o|4);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     15,
     "out3_off",
     "res/cards/full/r_out3_off.png",
     {"res/cards/full/jam/r_out3_off_jam.png", "res/cards/full/latte/r_out3_off_latte.png"},
     {{plain, "OUT 3, 0", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o&~4);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     16,
     "out4_on",
     "res/cards/full/r_out4_on.png",
     {"res/cards/full/jam/r_out4_on_jam.png", "res/cards/full/latte/r_out4_on_latte.png"},
     {{plain, "OUT 4, 1", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o|8);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     17,
     "out4_off",
     "res/cards/full/r_out4_off.png",
     {"res/cards/full/jam/r_out4_off_jam.png", "res/cards/full/latte/r_out4_off_latte.png"},
     {{plain, "OUT 4, 0", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o&~8);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     18,
     "out5_on",
     "res/cards/full/r_out5_on.png",
     {"res/cards/full/jam/r_out5_on_jam.png", "res/cards/full/latte/r_out5_on_latte.png"},
     {{plain, "OUT 5, 1", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o|16);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     19,
     "out5_off",
     "res/cards/full/r_out5_off.png",
     {"res/cards/full/jam/r_out5_off_jam.png", "res/cards/full/latte/r_out5_off_latte.png"},
     {{plain, "OUT 5, 0", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o&~16);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     20,
     "out6_on",
     "res/cards/full/r_out6_on.png",
     {"res/cards/full/jam/r_out6_on_jam.png", "res/cards/full/latte/r_out6_on_latte.png"},
     {{plain, "OUT 6, 1", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o|32);", -1, true, true, "", 1, CardLoop::none, ""}}},
    {full,
     21,
     "out6_off",
     "res/cards/full/r_out6_off.png",
     {"res/cards/full/jam/r_out6_off_jam.png", "res/cards/full/latte/r_out6_off_latte.png"},
     {{plain, "OUT 6, 0", -1, true, true, "", 1, CardLoop::none, ""},
      {plain, "out(o=o&~32);", -1, true, true, "", 1, CardLoop::none, ""}}},
};

// Compares every golden card with the catalogue field by field, then checks that the table covers
// each set in full, so that an added card fails as surely as a changed one.
TEST(CardTableGoldenTest, EveryCardAndCodeRecordIsTheCatalogues) {
    // 43 is 6 + 15 + 22; the ASSERT stops the test before the loops if the table is cut short.
    ASSERT_EQ(std::size(golden), 43u);
    // Golden cards counted per set, starting from zero and indexed by GoldenCard::set.
    std::size_t perSet[CardCatalogue::cardSetCount] = {};
    std::size_t records = 0;
    for (const GoldenCard& card : golden) {
        // Adds the card name to every failure in this iteration, so a mismatch names the card as
        // well as the field.
        SCOPED_TRACE(card.name);
        // Counted before any check, so the per-set totals include cards whose fields fail.
        ++perSet[card.set];
        // ASSERT so that an index past the catalogue's end stops here rather than reaching the
        // lookups below, which throw on such an index.
        ASSERT_LT(card.index, CardCatalogue::cardCount(card.set));
        EXPECT_EQ(CardCatalogue::cardName(card.set, card.index), card.name);
        EXPECT_EQ(CardCatalogue::cardImage(card.set, card.index), card.front);
        for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
            // Target 0 is jam and target 1 is latte, the same order as codeImage, code and layout
            // in GoldenCard.
            SCOPED_TRACE(target == 0 ? "jam" : "latte");
            EXPECT_EQ(CardCatalogue::cardCodeImage(card.set, target, card.index), card.codeImage[target]);
            const GoldenCode& want = card.code[target];
            const CardCode& got = CardCatalogue::cardCode(card.set, target, card.index);
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.text, want.text);
            EXPECT_EQ(got.delayMs, want.delayMs);
            EXPECT_EQ(got.appendTerminator, want.appendTerminator);
            EXPECT_EQ(got.echo, want.echo);
            EXPECT_EQ(got.placeholder, want.placeholder);
            // Exact float equality holds because the multipliers are the whole numbers 1, 60 and
            // 1000, which a float stores exactly.
            EXPECT_EQ(got.multiplier, want.multiplier);
            EXPECT_EQ(got.loop, want.loop);
            EXPECT_EQ(got.counter, want.counter);
            // With two targets per card this reaches 86, checked after the loop.
            ++records;

            // Fetched for every card and target, so plain cards must return an empty layout rather
            // than throw.
            const InputLayout& layout = CardCatalogue::inputLayout(card.set, target, card.index);
            // Checking the size first keeps the box loop from indexing past either layout.
            ASSERT_EQ(layout.size(), card.layout[target].size());
            for (std::size_t box = 0; box < layout.size(); ++box) {
                const auto& r = card.layout[target][box];
                // The expected box is rebuilt as engine::Rect from x, y, width and height, then
                // compared with the catalogue's box.
                EXPECT_EQ(layout[box], engine::Rect(r[0], r[1], r[2], r[3])) << "box " << box;
            }
        }
    }
    // 43 cards times 2 targets.
    EXPECT_EQ(records, 86u);
    // The golden table covers every set in full, so a card added to the
    // catalogue without a line here fails as surely as a changed one.
    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        // perSet counts the golden lines of each set, so a catalogue card with no line here makes
        // cardCount larger and fails.
        EXPECT_EQ(CardCatalogue::cardCount(set), perSet[set]) << "set " << set;
    }
}

// Pins every field of both targets' settings, plus the target button, input-number and set tab
// pictures. Whole CardCode records are compared, so a command's kind, placeholder, multiplier,
// loop and counter must keep their default values.
TEST(CardTableGoldenTest, TargetCommandsAreTheCataloguesInEveryField) {
    // Builds a command record with only text, delay, terminator and echo set; the default
    // arguments give delay -1 with terminator and echo on, the values most commands use.
    auto command = [](const char* text, int32_t delayMs = -1, bool appendTerminator = true,
                      bool echo = true) {
        // Default construction gives the other fields the CardCode defaults that the catalogue's
        // commands are compared against.
        CardCode code;
        code.text = text;
        code.delayMs = delayMs;
        code.appendTerminator = appendTerminator;
        code.echo = echo;
        return code;
    };
    // Expected settings for one target, named after the TargetSettings fields, plus the pictures
    // that depend on the target.
    struct Golden {
        int32_t defaultDelayMs;
        bool numberedLines;
        const char* statementSeparator;
        const char* lineTerminator;
        const char* counterDeclaration;
        CardCode interruptCode;
        CardCode resetCode;
        std::vector<CardCode> headerCodes;
        std::vector<CardCode> footerCodes;
        // The on picture first and the other second, compared with targetButtonImage's first and
        // second.
        std::array<const char*, 2> buttons;  // on, plain
        const char* inputNumberImage;
    };
    // Indexed by target, jam first; \033 and \004 are octal escapes for the bytes the other tests
    // write as \x1b and \x04.
    const Golden targets[] = {
        {50,
         true,
         ":",
         "\r\n",
         "",
         command("\033", 500),
         command("\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n"),
         {command("\n\n\n\n\nNEW")},
         {command("SAVE 0", 60, false), command("\n", 1000, false), command("RUN")},
         {"res/r_to_jam_on.png", "res/r_to_jam.png"},
         "res/r_input_num_jam_l.png"},
        {5,
         false,
         "",
         "\n",
         "var ",
         command(" ", 20),
         command("ms\nled(0)\nout(0)\nexit()\n"),
         {command("cat uart > .", 5, true, false), command("var i=0;var o=0;")},
         {command("while(uart()!=-1){led(0);out(0);}\n", 5, false, false), command("\004", 2000, true, false),
          command("ms .", 5, true, false)},
         {"res/r_to_latte_on.png", "res/r_to_latte.png"},
         "res/r_input_num_latte_l.png"},
    };
    // SCOPED_TRACE names the target on each failure, since the same checks run for both.
    for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
        SCOPED_TRACE(target == 0 ? "jam" : "latte");
        const Golden& want = targets[target];
        const TargetSettings& got = CardCatalogue::targetSettings(target);
        EXPECT_EQ(got.defaultDelayMs, want.defaultDelayMs);
        EXPECT_EQ(got.numberedLines, want.numberedLines);
        EXPECT_EQ(got.statementSeparator, want.statementSeparator);
        EXPECT_EQ(got.lineTerminator, want.lineTerminator);
        EXPECT_EQ(got.counterDeclaration, want.counterDeclaration);
        // Jam's interrupt keeps 500 ms and latte's 20 ms; each reset keeps the default -1.
        EXPECT_EQ(got.interruptCode, want.interruptCode);
        EXPECT_EQ(got.resetCode, want.resetCode);
        // Vector equality checks both the count and the order, so a header or footer record that
        // is moved, dropped or added fails.
        EXPECT_EQ(got.headerCodes, want.headerCodes);
        EXPECT_EQ(got.footerCodes, want.footerCodes);
        EXPECT_EQ(CardCatalogue::targetButtonImage(target).first, want.buttons[0]);
        EXPECT_EQ(CardCatalogue::targetButtonImage(target).second, want.buttons[1]);
        // Only the suffix differs between targets: _jam_l against _latte_l.
        EXPECT_EQ(CardCatalogue::inputNumberImage(target), want.inputNumberImage);
    }
    // Tab pictures per set in basic, paprika, full order: the on picture first and the off picture
    // second.
    const char* tabs[][2] = {{"res/cards/r_basic_on.png", "res/cards/r_basic_off.png"},
                             {"res/cards/r_paprika_on.png", "res/cards/r_paprika_off.png"},
                             {"res/cards/r_full_on.png", "res/cards/r_full_off.png"}};
    // Runs over every set, so each set's tab pictures are pinned.
    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        EXPECT_EQ(CardCatalogue::setTabImage(set).first, tabs[set][0]);
        EXPECT_EQ(CardCatalogue::setTabImage(set).second, tabs[set][1]);
    }
}

}  // namespace
