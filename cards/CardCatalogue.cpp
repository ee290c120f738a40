#include "cards/CardCatalogue.h"

#include <array>
#include <stdexcept>

namespace {


struct CardEntry {
    std::string name;
    std::string frontImage;
    std::array<std::string, CardCatalogue::targetCount> codeImage;
    std::array<CardCode, CardCatalogue::targetCount> code;
    std::array<InputLayout, CardCatalogue::targetCount> inputLayout{};
};

CardCode plainCode(std::string text) {
    CardCode code;
    code.text = std::move(text);
    return code;
}

CardCode inputCode(std::string text, float multiplier) {
    CardCode code;
    code.kind = CardKind::input;
    code.text = std::move(text);
    code.placeholder = "@";
    code.multiplier = multiplier;
    return code;
}

// A loop card; counter names the repeat loop's variable in text.
CardCode loopCode(CardCode code, CardLoop loop, std::string counter = "") {
    code.loop = loop;
    code.counter = std::move(counter);
    return code;
}

CardCode command(std::string text, int32_t delayMs = -1, bool appendTerminator = true, bool echo = true) {
    CardCode code;
    code.text = std::move(text);
    code.delayMs = delayMs;
    code.appendTerminator = appendTerminator;
    code.echo = echo;
    return code;
}

// One entry per card, in tray order within each set, so that every per-card
// table of a set has the same length in every target by construction.
const std::array<std::vector<CardEntry>, CardCatalogue::cardSetCount> cards = {{
    // basic
    {
        {"led1", "res/cards/basic/r_led1.png",
         {"res/cards/basic/jam/r_led1_jam.png", "res/cards/basic/latte/r_led1_latte.png"},
         {plainCode("LED 1"), plainCode("led(1);")}},
        {"led0", "res/cards/basic/r_led0.png",
         {"res/cards/basic/jam/r_led0_jam.png", "res/cards/basic/latte/r_led0_latte.png"},
         {plainCode("LED 0"), plainCode("led(0);")}},
        {"wait1", "res/cards/basic/r_wait1.png",
         {"res/cards/basic/jam/r_wait1_jam.png", "res/cards/basic/latte/r_wait1_latte.png"},
         {plainCode("WAIT 60"), plainCode("sleep(1000);")}},
        {"wait3", "res/cards/basic/r_wait3.png",
         {"res/cards/basic/jam/r_wait3_jam.png", "res/cards/basic/latte/r_wait3_latte.png"},
         {plainCode("WAIT 180"), plainCode("sleep(3000);")}},
        {"loop_inf_start", "res/cards/basic/r_loop_inf_start.png",
         {"res/cards/basic/jam/r_loop_inf_start_jam.png", "res/cards/basic/latte/r_loop_inf_start_latte.png"},
         {loopCode(plainCode("@LOOP"), CardLoop::endlessStart, "LOOP"),
          loopCode(plainCode("while(uart()==-1){"), CardLoop::endlessStart)}},
        {"loop_inf_end", "res/cards/basic/r_loop_inf_end.png",
         {"res/cards/basic/jam/r_loop_inf_end_jam.png", "res/cards/basic/latte/r_loop_inf_end_latte.png"},
         {loopCode(plainCode("GOTO @LOOP"), CardLoop::endlessEnd, "LOOP"), loopCode(plainCode("}"), CardLoop::endlessEnd)}},
    },
    // paprika
    {
        {"pap_forward", "res/cards/pap/r_pap_forward.png",
         {"res/cards/pap/jam/r_out33_jam.png", "res/cards/pap/latte/r_out33_latte.png"},
         {plainCode("OUT 33"), plainCode("out(33);")}},
        {"pap_stop", "res/cards/pap/r_pap_stop.png",
         {"res/cards/pap/jam/r_out0_jam.png", "res/cards/pap/latte/r_out0_latte.png"},
         {plainCode("OUT 0"), plainCode("out(0);")}},
        {"pap_back", "res/cards/pap/r_pap_back.png",
         {"res/cards/pap/jam/r_out18_jam.png", "res/cards/pap/latte/r_out18_latte.png"},
         {plainCode("OUT 18"), plainCode("out(18);")}},
        {"pap_left1_1", "res/cards/pap/r_pap_left1-1.png",
         {"res/cards/pap/jam/r_out34_jam.png", "res/cards/pap/latte/r_out34_latte.png"},
         {plainCode("OUT 34"), plainCode("out(34);")}},
        {"pap_left1_2", "res/cards/pap/r_pap_left1-2.png",
         {"res/cards/pap/jam/r_out32_jam.png", "res/cards/pap/latte/r_out32_latte.png"},
         {plainCode("OUT 32"), plainCode("out(32);")}},
        {"pap_left1_3", "res/cards/pap/r_pap_left1-3.png",
         {"res/cards/pap/jam/r_out16_jam.png", "res/cards/pap/latte/r_out16_latte.png"},
         {plainCode("OUT 16"), plainCode("out(16);")}},
        {"pap_right1_1", "res/cards/pap/r_pap_right1-1.png",
         {"res/cards/pap/jam/r_out17_jam.png", "res/cards/pap/latte/r_out17_latte.png"},
         {plainCode("OUT 17"), plainCode("out(17);")}},
        {"pap_right1_2", "res/cards/pap/r_pap_right1-2.png",
         {"res/cards/pap/jam/r_out1_jam.png", "res/cards/pap/latte/r_out1_latte.png"},
         {plainCode("OUT 1"), plainCode("out(1);")}},
        {"pap_right1_3", "res/cards/pap/r_pap_right1-3.png",
         {"res/cards/pap/jam/r_out2_jam.png", "res/cards/pap/latte/r_out2_latte.png"},
         {plainCode("OUT 2"), plainCode("out(2);")}},
        {"pap_left2_1", "res/cards/pap/r_pap_left2-1.png",
         {"res/cards/pap/jam/r_pwm3_60_jam.png", "res/cards/pap/latte/r_pwm3_60_latte.png"},
         {plainCode("PWM 3, 60"), plainCode("pwm(3, 600);")}},
        {"pap_left2_2", "res/cards/pap/r_pap_left2-2.png",
         {"res/cards/pap/jam/r_pwm3_145_jam.png", "res/cards/pap/latte/r_pwm3_145_latte.png"},
         {plainCode("PWM 3, 145"), plainCode("pwm(3, 1450);")}},
        {"pap_left2_3", "res/cards/pap/r_pap_left2-3.png",
         {"res/cards/pap/jam/r_pwm3_230_jam.png", "res/cards/pap/latte/r_pwm3_230_latte.png"},
         {plainCode("PWM 3, 230"), plainCode("pwm(3, 2300);")}},
        {"pap_right2_1", "res/cards/pap/r_pap_right2-1.png",
         {"res/cards/pap/jam/r_pwm4_230_jam.png", "res/cards/pap/latte/r_pwm4_230_latte.png"},
         {plainCode("PWM 4, 230"), plainCode("pwm(4, 2300);")}},
        {"pap_right2_2", "res/cards/pap/r_pap_right2-2.png",
         {"res/cards/pap/jam/r_pwm4_145_jam.png", "res/cards/pap/latte/r_pwm4_145_latte.png"},
         {plainCode("PWM 4, 145"), plainCode("pwm(4, 1450);")}},
        {"pap_right2_3", "res/cards/pap/r_pap_right2-3.png",
         {"res/cards/pap/jam/r_pwm4_60_jam.png", "res/cards/pap/latte/r_pwm4_60_latte.png"},
         {plainCode("PWM 4, 60"), plainCode("pwm(4, 600);")}},
    },
    // full
    {
        {"wait5", "res/cards/full/r_wait5.png",
         {"res/cards/full/jam/r_wait5_jam.png", "res/cards/full/latte/r_wait5_latte.png"},
         {plainCode("WAIT 300"), plainCode("sleep(5000);")}},
        {"wait10", "res/cards/full/r_wait10.png",
         {"res/cards/full/jam/r_wait10_jam.png", "res/cards/full/latte/r_wait10_latte.png"},
         {plainCode("WAIT 600"), plainCode("sleep(10000);")}},
        {"wait_any", "res/cards/full/r_wait_any.png",
         {"res/cards/full/jam/r_waita_jam.png", "res/cards/full/latte/r_waita_latte.png"},
         {inputCode("WAIT @", 60.0f), inputCode("sleep(@);", 1000.0f)},
         {InputLayout{{0, -13, 50, 30}, {-30, -47, 40, 13}, {-47, 0, 60, 20}},
          InputLayout{{0, -13, 50, 30}, {-30, -47, 40, 13}, {-31, 0, 55, 20}}}},
        {"beep", "res/cards/full/r_beep.png",
         {"res/cards/full/jam/r_beep_jam.png", "res/cards/full/latte/r_beep_latte.png"},
         {plainCode("BEEP"), plainCode("beep();")}},
        {"loop_3_start", "res/cards/full/r_loop_3_start.png",
         {"res/cards/full/jam/r_loop_3_start_jam.png", "res/cards/full/latte/r_loop_3_start_latte.png"},
         {loopCode(plainCode("FOR I = 1 TO 3"), CardLoop::repeatStart, "I"),
          loopCode(plainCode("i=0;\nwhile(i<3){"), CardLoop::repeatStart, "i")}},
        {"loop_3_end", "res/cards/full/r_loop_3_end.png",
         {"res/cards/full/jam/r_loop_3_end_jam.png", "res/cards/full/latte/r_loop_3_end_latte.png"},
         {loopCode(plainCode("NEXT"), CardLoop::repeatEnd, "I"),
          loopCode(plainCode("i=i+1;\n}"), CardLoop::repeatEnd, "i")}},
        {"loop_5_start", "res/cards/full/r_loop_5_start.png",
         {"res/cards/full/jam/r_loop_5_start_jam.png", "res/cards/full/latte/r_loop_5_start_latte.png"},
         {loopCode(plainCode("FOR I = 1 TO 5"), CardLoop::repeatStart, "I"),
          loopCode(plainCode("i=0;\nwhile(i<5){"), CardLoop::repeatStart, "i")}},
        {"loop_5_end", "res/cards/full/r_loop_5_end.png",
         {"res/cards/full/jam/r_loop_5_end_jam.png", "res/cards/full/latte/r_loop_5_end_latte.png"},
         {loopCode(plainCode("NEXT"), CardLoop::repeatEnd, "I"),
          loopCode(plainCode("i=i+1;\n}"), CardLoop::repeatEnd, "i")}},
        {"loop_any_start", "res/cards/full/r_loop_any_start.png",
         {"res/cards/full/jam/r_loop_any_start_jam.png", "res/cards/full/latte/r_loop_any_start_latte.png"},
         {loopCode(inputCode("FOR I = 1 TO @", 1.0f), CardLoop::repeatStart, "I"),
          loopCode(inputCode("i=0;\nwhile(i<@){", 1.0f), CardLoop::repeatStart, "i")},
         {InputLayout{{0, 3, 50, 30}, {-76, -47, 25, 13}, {-77, 0, 20, 20}},
          InputLayout{{0, 3, 50, 30}, {-76, -47, 25, 13}, {-37, -9, 15, 20}}}},
        {"loop_any_end", "res/cards/full/r_loop_any_end.png",
         {"res/cards/full/jam/r_loop_any_end_jam.png", "res/cards/full/latte/r_loop_any_end_latte.png"},
         {loopCode(plainCode("NEXT"), CardLoop::repeatEnd, "I"),
          loopCode(plainCode("i=i+1;\n}"), CardLoop::repeatEnd, "i")}},
        {"out1_on", "res/cards/full/r_out1_on.png",
         {"res/cards/full/jam/r_out1_on_jam.png", "res/cards/full/latte/r_out1_on_latte.png"},
         {plainCode("OUT 1, 1"), plainCode("out(o=o|1);")}},
        {"out1_off", "res/cards/full/r_out1_off.png",
         {"res/cards/full/jam/r_out1_off_jam.png", "res/cards/full/latte/r_out1_off_latte.png"},
         {plainCode("OUT 1, 0"), plainCode("out(o=o&~1);")}},
        {"out2_on", "res/cards/full/r_out2_on.png",
         {"res/cards/full/jam/r_out2_on_jam.png", "res/cards/full/latte/r_out2_on_latte.png"},
         {plainCode("OUT 2, 1"), plainCode("out(o=o|2);")}},
        {"out2_off", "res/cards/full/r_out2_off.png",
         {"res/cards/full/jam/r_out2_off_jam.png", "res/cards/full/latte/r_out2_off_latte.png"},
         {plainCode("OUT 2, 0"), plainCode("out(o=o&~2);")}},
        {"out3_on", "res/cards/full/r_out3_on.png",
         {"res/cards/full/jam/r_out3_on_jam.png", "res/cards/full/latte/r_out3_on_latte.png"},
         {plainCode("OUT 3, 1"), plainCode("out(o=o|4);")}},
        {"out3_off", "res/cards/full/r_out3_off.png",
         {"res/cards/full/jam/r_out3_off_jam.png", "res/cards/full/latte/r_out3_off_latte.png"},
         {plainCode("OUT 3, 0"), plainCode("out(o=o&~4);")}},
        {"out4_on", "res/cards/full/r_out4_on.png",
         {"res/cards/full/jam/r_out4_on_jam.png", "res/cards/full/latte/r_out4_on_latte.png"},
         {plainCode("OUT 4, 1"), plainCode("out(o=o|8);")}},
        {"out4_off", "res/cards/full/r_out4_off.png",
         {"res/cards/full/jam/r_out4_off_jam.png", "res/cards/full/latte/r_out4_off_latte.png"},
         {plainCode("OUT 4, 0"), plainCode("out(o=o&~8);")}},
        {"out5_on", "res/cards/full/r_out5_on.png",
         {"res/cards/full/jam/r_out5_on_jam.png", "res/cards/full/latte/r_out5_on_latte.png"},
         {plainCode("OUT 5, 1"), plainCode("out(o=o|16);")}},
        {"out5_off", "res/cards/full/r_out5_off.png",
         {"res/cards/full/jam/r_out5_off_jam.png", "res/cards/full/latte/r_out5_off_latte.png"},
         {plainCode("OUT 5, 0"), plainCode("out(o=o&~16);")}},
        {"out6_on", "res/cards/full/r_out6_on.png",
         {"res/cards/full/jam/r_out6_on_jam.png", "res/cards/full/latte/r_out6_on_latte.png"},
         {plainCode("OUT 6, 1"), plainCode("out(o=o|32);")}},
        {"out6_off", "res/cards/full/r_out6_off.png",
         {"res/cards/full/jam/r_out6_off_jam.png", "res/cards/full/latte/r_out6_off_latte.png"},
         {plainCode("OUT 6, 0"), plainCode("out(o=o&~32);")}},
    },
}};

// The reset after the interrupt leaves the board quiet, whatever the
// program was doing: LED off, every output off and no PWM running. On jam the
// mask form OUT0 would leave outputs that a PWM drives running, so each
// output is set on its own, which also ends its PWM. The stop writes the
// reset without pauses: it must fit the board's key buffer (126 keys).
//
// On latte a program sees the line only through uart(): an endless loop ends
// on the interrupt, and the footer's loop empties what else came in, so a
// reset that arrives while the program still runs ends in that loop, which
// then does the reset's work itself.
const std::array<TargetSettings, CardCatalogue::targetCount> targets = {{
    // jam
    {50, true, ":", "\r\n", "", command("\x1b", 500), command("\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n"),
     {command("\n\n\n\n\nNEW")},
     {command("SAVE 0", 60, false), command("\n", 1000, false), command("RUN")}},
    // latte
    {5, false, "", "\n", "var ", command(" ", 20), command("ms\nled(0)\nout(0)\nexit()\n"),
     {command("cat uart > .", 5, true, false), command("var i=0;var o=0;")},
     {command("while(uart()!=-1){led(0);out(0);}\n", 5, false, false), command("\x04", 2000, true, false),
      command("ms .", 5, true, false)}},
}};

const std::array<std::pair<std::string, std::string>, CardCatalogue::targetCount> targetButtons = {{
    {"res/r_to_jam_on.png", "res/r_to_jam.png"},
    {"res/r_to_latte_on.png", "res/r_to_latte.png"},
}};

const std::array<std::pair<std::string, std::string>, CardCatalogue::cardSetCount> setTabs = {{
    {"res/cards/r_basic_on.png", "res/cards/r_basic_off.png"},
    {"res/cards/r_paprika_on.png", "res/cards/r_paprika_off.png"},
    {"res/cards/r_full_on.png", "res/cards/r_full_off.png"},
}};

const std::array<std::string, CardCatalogue::targetCount> inputNumberImages = {
    "res/r_input_num_jam_l.png",
    "res/r_input_num_latte_l.png",
};

const CardEntry& entry(std::size_t cardSet, std::size_t index) { return cards.at(cardSet).at(index); }

}  // namespace

std::size_t CardCatalogue::cardCount(std::size_t cardSet) { return cards.at(cardSet).size(); }

const std::pair<std::string, std::string>& CardCatalogue::targetButtonImage(std::size_t target) {
    return targetButtons.at(target);
}

const std::pair<std::string, std::string>& CardCatalogue::setTabImage(std::size_t cardSet) {
    return setTabs.at(cardSet);
}

const std::string& CardCatalogue::inputNumberImage(std::size_t target) { return inputNumberImages.at(target); }

const std::string& CardCatalogue::cardName(std::size_t cardSet, std::size_t index) {
    return entry(cardSet, index).name;
}

const std::string& CardCatalogue::cardImage(std::size_t cardSet, std::size_t index) {
    return entry(cardSet, index).frontImage;
}

const std::string& CardCatalogue::cardCodeImage(std::size_t cardSet, std::size_t target, std::size_t index) {
    return entry(cardSet, index).codeImage.at(target);
}

const InputLayout& CardCatalogue::inputLayout(std::size_t cardSet, std::size_t target, std::size_t index) {
    return entry(cardSet, index).inputLayout.at(target);
}

const CardCode& CardCatalogue::cardCode(std::size_t cardSet, std::size_t target, std::size_t index) {
    return entry(cardSet, index).code.at(target);
}

const TargetSettings& CardCatalogue::targetSettings(std::size_t target) { return targets.at(target); }

std::optional<CardRef> CardCatalogue::findCard(std::string_view name) {
    for (std::size_t set = 0; set < cards.size(); ++set) {
        for (std::size_t index = 0; index < cards[set].size(); ++index) {
            if (cards[set][index].name == name) {
                return CardRef{static_cast<uint32_t>(set), static_cast<uint32_t>(index)};
            }
        }
    }
    return std::nullopt;
}
