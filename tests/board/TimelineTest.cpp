#include "board/Timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Timeline, RecordsChangesNotRepeats) {
    Timeline timeline;
    timeline.setLed(100, true);
    timeline.setLed(200, true);
    timeline.setLed(300, false);
    timeline.setOutputs(400, 33);
    timeline.setOutput(500, 1, true);  // already on
    timeline.setOutput(600, 6, false);
    timeline.setPwm(700, 3, 600);
    timeline.setPwm(800, 3, 600);
    timeline.beep(900, 10, 3);
    ASSERT_EQ(timeline.events().size(), 6u);
    EXPECT_EQ(timeline.ledOnTimes(), std::vector<BoardMicros>{100});
    EXPECT_TRUE(timeline.ledAt(250));
    EXPECT_FALSE(timeline.ledAt(300));
    EXPECT_FALSE(timeline.ledAt(50));
    EXPECT_EQ(timeline.outputsAt(450), 33);
    EXPECT_EQ(timeline.outputsAt(650), 1);
    EXPECT_EQ(timeline.outputs(), 1);
    EXPECT_EQ(timeline.pwm(3), 600);
    EXPECT_EQ(timeline.eventsOf(BoardEventKind::beep).size(), 1u);
}

TEST(Timeline, BeepsThatOverlapMakeOneTone) {
    const BoardMicros frame = framesToMicros(1);
    struct Beep {
        BoardMicros at;
        int tone;
        int frames;
    };
    struct Case {
        const char* name;
        std::vector<Beep> beeps;
        // (start, tone, length) of each logged tone
        std::vector<std::vector<BoardMicros>> tones;
    };
    const std::vector<Case> cases = {
        {"same moment", {{0, 10, 3}, {0, 10, 3}}, {{0, 10, 3}}},
        {"every frame", {{0, 10, 3}, {frame, 10, 3}, {2 * frame, 10, 3}}, {{0, 10, 5}}},
        {"right at the end", {{0, 10, 3}, {3 * frame, 10, 3}}, {{0, 10, 6}}},
        {"after a gap", {{0, 10, 3}, {4 * frame, 10, 3}}, {{0, 10, 3}, {4 * frame, 10, 3}}},
        {"shorter inside longer", {{0, 10, 20}, {frame, 10, 3}}, {{0, 10, 20}}},
        {"other tone cuts short", {{0, 10, 20}, {5 * frame, 30, 3}}, {{0, 10, 5}, {5 * frame, 30, 3}}},
        {"other tone after the end", {{0, 10, 3}, {3 * frame, 30, 3}}, {{0, 10, 3}, {3 * frame, 30, 3}}},
        {"between frames rounds up", {{0, 10, 3}, {frame + 1000, 10, 3}}, {{0, 10, 5}}},
    };
    for (const Case& c : cases) {
        Timeline timeline;
        for (const Beep& beep : c.beeps) {
            timeline.beep(beep.at, beep.tone, beep.frames);
        }
        std::vector<std::vector<BoardMicros>> tones;
        for (const BoardEvent& event : timeline.eventsOf(BoardEventKind::beep)) {
            tones.push_back({event.at, event.value, event.length});
        }
        EXPECT_EQ(tones, c.tones) << c.name;
        const std::vector<BoardMicros>& last = c.tones.back();
        EXPECT_NEAR(timeline.toneEnd(), last[0] + framesToMicros(static_cast<long>(last[2])), 1) << c.name;
    }
}

TEST(Timeline, OutputMaskKeepsToSixOutputs) {
    Timeline timeline;
    timeline.setOutputs(0, 64 + 33);
    EXPECT_EQ(timeline.outputs(), 33);
}

TEST(Timeline, OnlyAnswersGoOnTheLine) {
    Timeline timeline;
    timeline.setLed(5, true);
    timeline.print(10, "Syntax error in 20");
    timeline.print(10, "20 WAIT 0.6");
    timeline.beep(10, 10, 3);
    EXPECT_EQ(timeline.text(), "Syntax error in 20\r\n20 WAIT 0.6\r\n");
    EXPECT_TRUE(timeline.printed("20 WAIT 0.6"));
    EXPECT_FALSE(timeline.printed("Syntax error"));
}

TEST(BoardEvent, DescribesEachKindWithItsTime) {
    struct Case {
        BoardEvent event;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{.at = 12'345'000, .kind = BoardEventKind::led, .value = 1}, "12.345 LED on"},
        {{.at = 700, .kind = BoardEventKind::led, .value = 0}, "0.001 LED off"},
        {{.at = 2'000'000, .kind = BoardEventKind::outputs, .value = 33}, "2.000 outputs 33 (on: 1 6)"},
        {{.at = 0, .kind = BoardEventKind::outputs, .value = 0}, "0.000 outputs 0 (all off)"},
        {{.at = 0, .kind = BoardEventKind::pwm, .pin = 3, .value = 600}, "0.000 PWM 3 600us"},
        {{.at = 0, .kind = BoardEventKind::pwm, .pin = 4, .value = 0}, "0.000 PWM 4 off"},
        {{.at = 0, .kind = BoardEventKind::beep, .value = 10, .length = 3},
         "0.000 beep tone 10 for 3 frames"},
        {{.at = 1'000'000, .kind = BoardEventKind::print, .text = "Break in 20"}, "1.000 prints Break in 20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.event.describe(), c.text);
    }
}

}  // namespace
