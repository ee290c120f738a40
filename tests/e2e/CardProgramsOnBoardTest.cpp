// Programs of cards, turned into text and sent by the real transfer, run on
// the modelled board of either target: the board's timeline is the oracle
// for what the cards say (loops that nest, waits of whole frames, a stop
// that leaves everything off).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BoardSerialBackend.h"
#include "board/JamFirmware.h"
#include "board/LatteFirmware.h"
#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "link/BoardTransfer.h"
#include "link/ProgramCheck.h"

namespace {

std::string targetName(const ::testing::TestParamInfo<BoardTarget>& info) {
    return info.param == BoardTarget::jam ? "jam" : "latte";
}

// "name" or "name=value", one card a row.
ProgramRows rowsOf(const std::vector<std::string>& cards) {
    ProgramRows rows;
    for (std::size_t row = 0; row < cards.size(); ++row) {
        const auto equals = cards[row].find('=');
        auto ref = CardCatalogue::findCard(cards[row].substr(0, equals));
        EXPECT_TRUE(ref) << cards[row];
        rows.setCard(row, StatementCard{ref->cardSet, ref->index,
                                        equals == std::string::npos ? "" : cards[row].substr(equals + 1)});
    }
    return rows;
}

// Repeat loops with these counts, one inside the other, around a beep and a
// wait long enough that every beep is heard on its own.
std::vector<std::string> nestedBeeps(const std::vector<int>& counts) {
    std::vector<std::string> cards;
    for (int count : counts) {
        cards.push_back("loop_any_start=" + std::to_string(count));
    }
    cards.push_back("beep");
    cards.push_back("wait_any=0.1");
    cards.insert(cards.end(), counts.size(), "loop_any_end");
    return cards;
}

class CardProgramsOnBoard : public ::testing::TestWithParam<BoardTarget> {
  protected:
    void SetUp() override {
        DeviceManager::getInstance()->init();
        DeviceManager::getInstance()->currentTarget = GetParam() == BoardTarget::jam ? 0 : 1;
        link = std::make_unique<BoardSerialBackend>(GetParam());
    }
    void TearDown() override { DeviceManager::getInstance()->init(); }

    BoardTransfer transfer() {
        return BoardTransfer(*link, BoardSerialBackend::portName, link->pauser(), nullptr, stopRequested);
    }
    // Sends the cards as play does; the board's clock runs with the pauses.
    void send(const std::vector<std::string>& cards) {
        const ProgramRows rows = rowsOf(cards);
        int braceDepth = 0;
        bool done = false;
        transfer().runSend(
            rows, braceDepth, [](FennickAppsError) {}, [&] { done = true; });
        ASSERT_TRUE(done);
        ASSERT_EQ(board().lostBytes(), 0u);
    }
    void stop() {
        bool done = false;
        transfer().runStop([](FennickAppsError) {}, [&] { done = true; });
        ASSERT_TRUE(done);
    }

    Board& board() { return link->board(); }
    std::vector<BoardMicros> beeps(BoardMicros from = 0) {
        std::vector<BoardMicros> times;
        for (const BoardEvent& event : board().timeline().eventsOf(BoardEventKind::beep)) {
            if (event.at >= from) {
                times.push_back(event.at);
            }
        }
        return times;
    }
    // The program has ended without an error.
    void expectEndedCleanly() {
        if (GetParam() == BoardTarget::jam) {
            const auto& jam = dynamic_cast<const JamFirmware&>(board().firmware());
            EXPECT_FALSE(jam.interpreter().active());
            EXPECT_EQ(board().timeline().printedLines().back(), "OK");
        } else {
            const auto& latte = dynamic_cast<const LatteFirmware&>(board().firmware());
            EXPECT_FALSE(latte.running());
            EXPECT_EQ(latte.mode(), LatteFirmware::Mode::shell);
        }
        for (const std::string& line : board().timeline().printedLines()) {
            EXPECT_EQ(line.find("error"), std::string::npos) << line;
        }
    }
    // Nothing left on: LED, outputs and every PWM.
    void expectAllOff() {
        EXPECT_FALSE(board().timeline().led());
        EXPECT_EQ(board().timeline().outputs(), 0);
        for (int pin = 1; pin <= Timeline::kPins; ++pin) {
            EXPECT_EQ(board().timeline().pwm(pin), 0) << "PWM on output " << pin;
        }
    }

    std::unique_ptr<BoardSerialBackend> link;
    std::atomic<bool> stopRequested{false};
};

TEST_P(CardProgramsOnBoard, RepeatLoopsInsideEachOtherBeepTheProductOfTheirCountsAndEnd) {
    for (int outer = 1; outer <= 5; ++outer) {
        for (int inner = 1; inner <= 5; ++inner) {
            SCOPED_TRACE(std::to_string(inner) + " inside " + std::to_string(outer));
            SetUp();
            send(nestedBeeps({outer, inner}));
            board().advance(outer * inner * 0.1 + 2.0);
            EXPECT_EQ(beeps().size(), static_cast<std::size_t>(outer * inner));
            expectEndedCleanly();
        }
    }
}

TEST_P(CardProgramsOnBoard, SixLevelsOfRepeatLoopsRunAndSevenAreCaughtBeforeTheSend) {
    const std::vector<std::string> six = nestedBeeps({2, 2, 2, 2, 2, 2});
    EXPECT_TRUE(ProgramCheck::check(rowsOf(six)).empty());
    send(six);
    board().advance(64 * 0.1 + 2.0);
    EXPECT_EQ(beeps().size(), 64u);
    expectEndedCleanly();

    const auto problems = ProgramCheck::check(rowsOf(nestedBeeps({2, 2, 2, 2, 2, 2, 2})));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, ProgramProblem::Kind::nestedTooDeep);
    EXPECT_EQ(problems[0].row, 6u);
}

TEST_P(CardProgramsOnBoard, AnEndlessLoopAroundARepeatLoopBeepsInGroups) {
    send({"loop_inf_start", "loop_3_start", "beep", "wait_any=0.1", "loop_3_end", "wait1", "loop_inf_end"});
    board().advance(4 * 1.3);
    const std::vector<BoardMicros> times = beeps();
    ASSERT_GE(times.size(), 9u) << "three groups at least";
    // Three beeps 0.1 s apart, then the second's wait before the next group.
    const double frame = 1e6 / 60;
    for (std::size_t i = 1; i < 9; ++i) {
        const double expected = (i % 3 == 0 ? 66 : 6) * frame;
        EXPECT_NEAR(static_cast<double>(times[i] - times[i - 1]), expected, 1.0) << i;
    }
}

// A beep, then a blink forever: the inner loop must not jump back to the
// outer loop's start and beep again.
TEST_P(CardProgramsOnBoard, AnEndlessLoopInsideAnotherRepeatsOnlyItsOwnCards) {
    send({"loop_inf_start", "beep", "loop_inf_start", "led1", "wait_any=0.5", "led0", "wait_any=0.5",
          "loop_inf_end", "loop_inf_end"});
    board().advance(5.0);
    EXPECT_EQ(beeps().size(), 1u);
    EXPECT_GE(board().timeline().ledOnTimes().size(), 4u);
}

TEST_P(CardProgramsOnBoard, TypedWaitsRunForTheirWholeNumberOfFrames) {
    struct Case {
        const char* seconds;
        long frames;        // jam: 60 a second, to the nearest frame
        BoardMicros latte;  // latte: whole milliseconds
    };
    const Case cases[] = {
        {"0.01", 1, 10'000},    {"0.123", 7, 123'000},       {"0.25", 15, 250'000},
        {"1.5", 90, 1'500'000}, {"546", 32760, 546'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        SetUp();
        send({"led1", std::string("wait_any=") + c.seconds, "led0"});
        board().advance(std::stod(c.seconds) + 2.0);
        const std::vector<BoardEvent> led = board().timeline().eventsOf(BoardEventKind::led);
        ASSERT_EQ(led.size(), 2u);
        const BoardMicros waited = led[1].at - led[0].at;
        if (GetParam() == BoardTarget::jam) {
            EXPECT_NEAR(static_cast<double>(waited), c.frames * 1e6 / 60, 1.0);
        } else {
            EXPECT_EQ(waited, c.latte);
        }
        expectEndedCleanly();
    }
}

// The stop after programs that leave something on: a blink, a motor program
// with PWM cards, outputs switched on. Each is stopped at several moments.
TEST_P(CardProgramsOnBoard, TheStopLeavesTheLedTheOutputsAndThePwmOff) {
    struct Case {
        const char* what;
        std::vector<std::string> cards;
    };
    const Case cases[] = {
        {"blink", {"loop_inf_start", "led1", "wait1", "led0", "wait1", "loop_inf_end"}},
        {"motor",
         {"loop_inf_start", "led1", "pap_forward", "pap_left2_3", "pap_right2_1", "wait1", "pap_left2_1",
          "wait1", "loop_inf_end"}},
        {"outputs on", {"led1", "out1_on", "out3_on", "out6_on", "pap_left2_2", "pap_right2_2"}},
    };
    for (const Case& c : cases) {
        for (double runFor : {0.3, 1.0, 2.6}) {
            SCOPED_TRACE(std::string(c.what) + " stopped after " + std::to_string(runFor) + " s");
            SetUp();
            send(c.cards);
            board().advance(runFor);
            auto somethingOn = [this] {
                return board().timeline().led() || board().timeline().outputs() != 0 ||
                       board().timeline().pwm(3) != 0;
            };
            // A blink is stopped while its LED is on.
            for (int step = 0; step < 60 && !somethingOn(); ++step) {
                board().advance(0.05);
            }
            ASSERT_TRUE(somethingOn()) << "something is on before the stop";
            stop();
            // jam: the reset's keys at one a frame; latte: a loop looks at the
            // line after its round of sleeps (two seconds at most here).
            board().advance(2.5);
            expectAllOff();
            EXPECT_EQ(board().lostBytes(), 0u);
            board().advance(3.0);
            expectAllOff();  // and nothing runs to switch anything on again
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CardProgramsOnBoard,
                         ::testing::Values(BoardTarget::jam, BoardTarget::latte), targetName);

}  // namespace
