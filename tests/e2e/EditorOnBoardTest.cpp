// The editor driven by touches types its program into a modelled board over
// a port in memory; the board's timeline shows whether the program runs as
// the cards say. The transfer's pauses move the board's clock, so the board
// takes the bytes at the pace a real sender gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BoardSerialBackend.h"
#include "board/JamFirmware.h"
#include "board/LatteFirmware.h"
#include "editor/EditorFixture.h"
#include "editor/NumberEntry.h"
#include "editor/TargetChooser.h"
#include "engine/events/EditBox.h"
#include "link/ProgramTextGenerator.h"
#include "link/TransferPanels.h"

namespace {

using engine::Vec2;
constexpr BoardMicros kSecond = kMicrosPerSecond;

std::vector<BoardMicros> timesOf(const Timeline& timeline, BoardEventKind kind, bool value = true) {
    std::vector<BoardMicros> times;
    for (const BoardEvent& event : timeline.eventsOf(kind)) {
        if (kind != BoardEventKind::led || (event.value != 0) == value) {
            times.push_back(event.at);
        }
    }
    return times;
}

std::vector<BoardMicros> gaps(const std::vector<BoardMicros>& times) {
    std::vector<BoardMicros> result;
    for (std::size_t i = 1; i < times.size(); ++i) {
        result.push_back(times[i] - times[i - 1]);
    }
    return result;
}

std::string targetName(const ::testing::TestParamInfo<BoardTarget>& info) {
    return info.param == BoardTarget::jam ? "jam" : "latte";
}

class EditorOnBoardTest : public EditorFixture {
  protected:
    // A fresh board on the port; the next search lists it as the only port.
    void connect(BoardTarget target, bool pausesMoveTheClock = true) {
        link = std::make_shared<BoardSerialBackend>(target);
        FennickCardSerialManager::getInstance()->setBackend(link);
        pausesMoveTheClock_ = pausesMoveTheClock;
        // Read at each transfer, so that a board connected later is the one paced.
        linkOptions.makePauser = [this] { return link->pauser(pausesMoveTheClock_); };
        FennickCardSerialManager::getInstance()->searchPorts(nullptr);
    }
    Board& board() { return link->board(); }

    // Opens the editor with the board connected and the target chosen with
    // the target button, as a child would.
    void openOn(BoardTarget target) {
        connect(target);
        openEditor();
        if (target == BoardTarget::latte) {
            Vec2 button = world(probe().targetButton());
            harness.tap(0, button.x, button.y);
            harness.step(0.3f);
            ASSERT_NE(editor->targetChooser().targetPopup, nullptr);
            engine::Node* option = editor->targetChooser().targetPopup->getChildByTag(1);
            ASSERT_NE(option, nullptr);
            Vec2 at = world(option);
            harness.tap(0, at.x, at.y);
            harness.step(0.5f);
            ASSERT_EQ(DeviceManager::getInstance()->currentTarget, 1);
        }
    }

    // Drags a card out of the tray onto a row, scrolling the field first
    // when the row is below the screen's lower part.
    void place(const char* card, int row) {
        for (int i = 0; i < 40 && slotSpot(row).y < 200; ++i) {
            editor->getFieldView()->setScrollOffset(editor->getFieldView()->getScrollOffset() + Vec2(0, 130),
                                                    false);
            harness.stepFrames(1);
        }
        dragOut(card, row);
        ASSERT_NE(model().getRow(row).card(), nullptr) << card << " on row " << row;
    }

    // Taps a typed card on the field and types a number into it.
    void typeInto(int row, const std::string& number) {
        CardSprite* card = model().getRow(row).card();
        ASSERT_NE(card, nullptr);
        EditorFixture::typeInto(card, number);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(card->getValue(), number);
    }

    void pressPlay() {
        Vec2 play = world(probe().playButton());
        harness.tap(0, play.x, play.y);
        harness.stepFrames(2);
        // The panel with the typed text stays until a tap; the send has ended.
        ASSERT_NE(editor->panels().transferPanel, nullptr);
        ASSERT_EQ(editor->panels().stopMark, nullptr) << "the send did not finish";
        harness.tap(0, 600, 300);
        harness.stepFrames(2);
    }

    void pressStop() {
        Vec2 stop = world(probe().stopButton());
        harness.tap(0, stop.x, stop.y);
        harness.stepFrames(2);
        ASSERT_EQ(editor->panels().waitOverlay, nullptr) << "the stop did not finish";
    }

    // Output 6 on, output 1 on and off, the third output's pulse set,
    // forever: some output is on at every moment of the loop.
    void buildDrivingLoop() {
        for (const char* card : {"loop_inf_start", "out6_on", "out1_on", "pap_left2_3", "wait1", "out1_off",
                                 "wait1", "loop_inf_end"}) {
            place(card, static_cast<int>(model().fieldCards.size()));
        }
    }

    bool latteRunning() { return dynamic_cast<const LatteFirmware&>(board().firmware()).running(); }

    std::shared_ptr<BoardSerialBackend> link;

  private:
    bool pausesMoveTheClock_ = true;
};

// The same touches on either target.
class EditorOnEitherBoard : public EditorOnBoardTest, public ::testing::WithParamInterface<BoardTarget> {};

const std::vector<std::string> kJamBlink = {"10 @LOOP", "20 LED 1",   "30 WAIT 60",
                                            "40 LED 0", "50 WAIT 60", "60 GOTO @LOOP"};

TEST_P(EditorOnEitherBoard, BlinkingLoopBlinksWithATwoSecondPeriod) {
    openOn(GetParam());
    for (const char* card : {"loop_inf_start", "led1", "wait1", "led0", "wait1", "loop_inf_end"}) {
        place(card, static_cast<int>(model().fieldCards.size()));
    }
    pressPlay();
    const BoardMicros sent = board().now();
    board().advance(10.0);

    EXPECT_EQ(board().lostBytes(), 0u);
    if (GetParam() == BoardTarget::jam) {
        const auto& jam = dynamic_cast<const JamFirmware&>(board().firmware());
        EXPECT_EQ(jam.program().listing(), kJamBlink);
    } else {
        EXPECT_TRUE(latteRunning());
    }
    const std::vector<BoardMicros> on = timesOf(board().timeline(), BoardEventKind::led, true);
    const std::vector<BoardMicros> off = timesOf(board().timeline(), BoardEventKind::led, false);
    ASSERT_GE(on.size(), 5u) << "ten seconds of a two-second blink";
    // The program starts during (jam: within RUN's pauses) or right after
    // (latte) the send.
    EXPECT_LT(on.front(), sent + kSecond);
    for (BoardMicros gap : gaps(on)) {
        EXPECT_EQ(gap, 2 * kSecond);
    }
    // Each time, the LED stays on for exactly one second.
    for (std::size_t i = 0; i + 1 < on.size(); ++i) {
        auto next = std::upper_bound(off.begin(), off.end(), on[i]);
        ASSERT_NE(next, off.end());
        EXPECT_EQ(*next - on[i], kSecond);
    }
}

TEST_P(EditorOnEitherBoard, TypedWaitOfOneAndAHalfSecondsWaitsThatLong) {
    openOn(GetParam());
    place("led1", 0);
    place("wait_any", 1);
    typeInto(1, "1.5");
    place("led0", 2);
    pressPlay();
    board().advance(4.0);

    const std::vector<BoardEvent> led = board().timeline().eventsOf(BoardEventKind::led);
    ASSERT_EQ(led.size(), 2u);
    EXPECT_EQ(led[0].value, 1);
    EXPECT_EQ(led[1].value, 0);
    EXPECT_EQ(led[1].at - led[0].at, 1'500'000);
    EXPECT_EQ(board().lostBytes(), 0u);
}

TEST_P(EditorOnEitherBoard, RepeatThreeTimesBlockBeepsThreeTimes) {
    openOn(GetParam());
    for (const char* card : {"loop_3_start", "beep", "wait1", "loop_3_end"}) {
        place(card, static_cast<int>(model().fieldCards.size()));
    }
    pressPlay();
    board().advance(6.0);

    const std::vector<BoardMicros> beeps = timesOf(board().timeline(), BoardEventKind::beep);
    ASSERT_EQ(beeps.size(), 3u);
    for (BoardMicros gap : gaps(beeps)) {
        EXPECT_EQ(gap, kSecond);
    }
    // The loop has ended, and with it the program.
    if (GetParam() == BoardTarget::jam) {
        EXPECT_EQ(board().timeline().printedLines().back(), "OK");
    } else {
        EXPECT_FALSE(latteRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, EditorOnEitherBoard,
                         ::testing::Values(BoardTarget::jam, BoardTarget::latte), targetName);

// The stop's OUT0 is the mask form: it switches off the outputs, but the PWM
// on output 3 keeps running, as on the board.
TEST_F(EditorOnBoardTest, JamStopDuringTheRunLeavesLedOutputsAndPwmOff) {
    openOn(BoardTarget::jam);
    buildDrivingLoop();
    // Stops in a wait, right at a change and later on, each on a fresh board.
    for (double runFor : {0.2, 1.0, 1.25, 4.6}) {
        SCOPED_TRACE(runFor);
        connect(BoardTarget::jam);
        pressPlay();
        board().advance(runFor);
        ASSERT_NE(board().timeline().outputs(), 0);
        ASSERT_NE(board().timeline().pwm(3), 0);
        const BoardMicros stopped = board().now();
        pressStop();
        // The reset's 48 keys take the board 0.8 s at one key a frame.
        board().advance(1.0);
        EXPECT_EQ(board().timeline().outputs(), 0);
        EXPECT_EQ(board().timeline().pwm(3), 0);
        EXPECT_FALSE(board().timeline().led());
        std::vector<std::string> answers;
        for (const BoardEvent& event : board().timeline().eventsOf(BoardEventKind::print)) {
            if (event.at >= stopped) {
                answers.push_back(event.text);
            }
        }
        // "Break in N", line N as listed, then OUT0's "OK".
        ASSERT_EQ(answers.size(), 3u);
        EXPECT_EQ(answers[0].rfind("Break in ", 0), 0u) << answers[0];
        EXPECT_EQ(answers[1].rfind(answers[0].substr(9) + " ", 0), 0u) << answers[1];
        EXPECT_EQ(answers[2], "OK");
        board().advance(5.0);
        EXPECT_EQ(board().timeline().outputs(), 0) << "the program has stopped";
        EXPECT_EQ(board().lostBytes(), 0u);
    }
}

// On latte the stop's space ends the program only where the loop looks at
// the line, after its last sleep; the reset follows 20 ms after the space.
// When the space lands within those 20 ms before the loop's check, the
// program ends before the reset arrives and the shell switches the outputs
// off. When it lands earlier in a sleep, the program's closing loop (which
// empties the input) takes the reset too: the program ends but the outputs
// stay as they were, and a second press of stop switches them off.
TEST_F(EditorOnBoardTest, LatteStopAtTheLoopsCheckLeavesAllOutputsOff) {
    openOn(BoardTarget::latte);
    buildDrivingLoop();
    for (BoardMicros early : {BoardMicros{1'000}, BoardMicros{10'000}, BoardMicros{19'000}}) {
        SCOPED_TRACE(early);
        connect(BoardTarget::latte);
        pressPlay();
        board().advance(2.5);
        ASSERT_TRUE(latteRunning());
        ASSERT_NE(board().timeline().outputs(), 0);
        // The loop's first round starts when output 1 first goes on (the
        // mask reaches 33); each round is two one-second sleeps, and the
        // loop looks at the line at the end of each round.
        const std::vector<BoardEvent> outputs = board().timeline().eventsOf(BoardEventKind::outputs);
        auto firstRound = std::find_if(outputs.begin(), outputs.end(),
                                       [](const BoardEvent& event) { return event.value == 33; });
        ASSERT_NE(firstRound, outputs.end());
        BoardMicros check = firstRound->at + 2 * kSecond;
        while (check - early <= board().now()) {
            check += 2 * kSecond;
        }
        board().advanceTo(check - early);
        pressStop();
        board().advance(0.5);
        EXPECT_FALSE(latteRunning());
        EXPECT_EQ(board().timeline().outputs(), 0);
        EXPECT_EQ(board().timeline().pwm(3), 0);
        EXPECT_EQ(dynamic_cast<const LatteFirmware&>(board().firmware()).mode(), LatteFirmware::Mode::shell);
    }
}

// When the space lands earlier in a sleep, the program ends only when its
// loop looks at the line; the reset arrives before that and waits, and the
// program's closing loop, which empties the input, finds it there and
// switches everything off itself.
TEST_F(EditorOnBoardTest, LatteStopInTheMiddleOfASleepSwitchesOffWhenTheLoopLooks) {
    openOn(BoardTarget::latte);
    buildDrivingLoop();
    pressPlay();
    board().advance(2.5);
    ASSERT_TRUE(latteRunning());
    ASSERT_NE(board().timeline().outputs(), 0);
    pressStop();
    board().advance(2.5);  // past the end of the round the stop fell into
    EXPECT_FALSE(latteRunning()) << "the space ended the loop";
    EXPECT_EQ(board().timeline().outputs(), 0);
    EXPECT_EQ(board().timeline().pwm(3), 0);
    EXPECT_FALSE(board().timeline().led());
    EXPECT_EQ(dynamic_cast<const LatteFirmware&>(board().firmware()).mode(), LatteFirmware::Mode::shell);
}

TEST_F(EditorOnBoardTest, ThePausesAreEnoughAndASenderWithoutThemLosesCharacters) {
    // Sixteen rows: far more characters than the board's key buffer holds.
    struct Case {
        bool pausesMoveTheClock;
        bool loses;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.pausesMoveTheClock ? "with pauses" : "without pauses");
        connect(BoardTarget::jam, c.pausesMoveTheClock);
        if (!editor) {
            openEditor();
            const char* cards[] = {"led1", "wait1", "led0", "wait1"};
            for (int row = 0; row < 16; ++row) {
                put(cards[row % 4], row);
            }
        }
        std::vector<std::string> expected;
        int braceDepth = 0;
        for (const TextItem& item :
             ProgramTextGenerator::generateProgramLines(model().programRows(), braceDepth)) {
            expected.push_back(item.text.substr(0, item.text.size() - 2));  // without CR LF
        }
        pressPlay();
        EXPECT_GT(link->pausedMs(), 10'000) << "the transfer asked for its pauses either way";
        board().advance(10.0);
        const auto& jam = dynamic_cast<const JamFirmware&>(board().firmware());
        EXPECT_EQ(board().lostBytes() > 0, c.loses);
        EXPECT_EQ(jam.program().listing() == expected, !c.loses);
        if (!c.loses) {
            EXPECT_EQ(board().timeline().ledOnTimes().size(), 4u);
        }
    }
}

}  // namespace
