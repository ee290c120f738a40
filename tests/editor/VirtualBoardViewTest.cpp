// The board on screen inside the editor, on a machine with no serial port:
// play goes to it through the real send code, the send's pauses move a test
// clock, and the board runs on the frames the test steps. What the child
// sees is read back from the drawn screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "editor/EditorFixture.h"
#include "editor/VirtualBoardView.h"
#include "link/TransferPanels.h"
#include "link/VirtualBoardPort.h"
#include "simulator/SdlToneOutput.h"

namespace {

using engine::Vec2;

class RecordingTone : public ToneOutput {
  public:
    struct Tone {
        int tone;
        double seconds;
    };
    explicit RecordingTone(std::vector<Tone>& tones, int& silences) : tones_(tones), silences_(silences) {}
    void play(int tone, double seconds) override { tones_.push_back({tone, seconds}); }
    void silence() override { ++silences_; }

  private:
    std::vector<Tone>& tones_;
    int& silences_;
};

class VirtualBoardViewTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // No serial port on this machine: the listing finds nothing real.
        port = std::make_shared<VirtualBoardPort>(backend, [this] { return clock.load(); });
        FennickCardSerialManager::getInstance()->setBackend(port);
        linkOptions.makePauser = [this] {
            return [this](std::int32_t ms) { clock += std::int64_t{ms} * 1000; };
        };
        boardOptions.makeToneOutput = [this] { return std::make_unique<RecordingTone>(tones, silences); };
    }

    // Opens the editor after a search (only the first editor of a process
    // searches by itself).
    void open() {
        FennickCardSerialManager::getInstance()->searchPorts(nullptr);
        openEditor();
        harness.stepFrames(3);
    }
    void pressPlay() {
        Vec2 play = world(probe().playButton());
        harness.tap(0, play.x, play.y);
        harness.stepFrames(2);
        ASSERT_NE(editor->panels().transferPanel, nullptr)
            << FennickCardSerialManager::getInstance()->usablePortName().value_or("no port") << " settings "
            << probe().settingsOpen();
        ASSERT_EQ(editor->panels().stopMark, nullptr) << "the send did not finish";
    }
    void pressStop() {
        harness.tap(0, 600, 300);  // the finished transfer panel goes
        harness.stepFrames(2);
        Vec2 stop = world(probe().stopButton());
        harness.tap(0, stop.x, stop.y);
        harness.stepFrames(2);
        ASSERT_EQ(editor->panels().waitOverlay, nullptr) << "the stop did not finish";
    }
    // Whether the LED is drawn lit: the red light over the board's LED place.
    bool ledLitOnScreen() {
        BoardPanel* panel = editor->boardView().panel();
        Vec2 at = panel->convertToWorldSpace(panel->led->getPosition());
        engine::Color4B pixel = harness.pixelAt(harness.captureFrame(), at.x, at.y);
        return pixel.r > 200 && pixel.g < 120 && pixel.b < 120;
    }
    // Whether output lamp i is drawn lit: yellow over its pad.
    bool lampLitOnScreen(std::size_t i) {
        BoardPanel* panel = editor->boardView().panel();
        Vec2 at = panel->convertToWorldSpace(panel->lamps[i]->getPosition());
        engine::Color4B pixel = harness.pixelAt(harness.captureFrame(), at.x, at.y);
        return pixel.r > 200 && pixel.g > 150 && pixel.b < 100;
    }
    Vec2 carOnScreen() {
        BoardPanel* panel = editor->boardView().panel();
        return panel->track->convertToWorldSpace(panel->car->getPosition());
    }
    void shot(const std::string& name) {
        std::filesystem::create_directories(std::string(FENNICK_BINARY_DIR) + "/screenshots");
        std::string path = std::string(FENNICK_BINARY_DIR) + "/screenshots/board-" + name + ".png";
        ASSERT_TRUE(harness.captureFrameToPng(path)) << path;
    }

    std::atomic<std::int64_t> clock{1'000'000};
    std::shared_ptr<VirtualBoardPort> port;
    std::vector<RecordingTone::Tone> tones;
    int silences = 0;
};

TEST_F(VirtualBoardViewTest, WithNoSerialPortTheEditorsPortIsTheBoardOnScreen) {
    openEditor();
    // The search the first editor of a process starts by itself (or the spinner's).
    editor->startPortSearch();
    harness.stepFrames(3);
    auto* manager = FennickCardSerialManager::getInstance();
    ASSERT_EQ(manager->ports.size(), 1u);
    EXPECT_EQ(manager->usablePortName(), std::string(VirtualBoardPort::portName));
    EXPECT_NE(probe().portLabel()->getString().find("バーチャルボード"), std::string::npos)
        << probe().portLabel()->getString();
    EXPECT_FALSE(editor->boardView().panelOpen());
    // The editor's button opens and closes the panel.
    Vec2 button = world(editor->boardView().button());
    harness.tap(0, button.x, button.y);
    harness.stepFrames(1);
    EXPECT_TRUE(editor->boardView().panelOpen());
    harness.tap(0, button.x, button.y);
    harness.stepFrames(1);
    EXPECT_FALSE(editor->boardView().panelOpen());
}

TEST_F(VirtualBoardViewTest, TheServoHornTurnsWithThePulseWidthAndTheOpenPanelTakesTouches) {
    open();
    put("pap_left2_1", 0);  // PWM 3, 60: 0.6 ms
    put("wait1", 1);
    put("pap_right2_1", 2);  // PWM 4, 230: 2.3 ms
    put("wait3", 3);
    pressPlay();
    harness.tap(0, 600, 300);
    harness.stepFrames(2);
    BoardPanel* panel = editor->boardView().panel();
    ASSERT_TRUE(editor->boardView().panelOpen());
    // Output 3's servo turns first, then output 4's, each to its card's side.
    std::vector<std::pair<int, float>> turns;
    for (int step = 0; step < 60 && turns.size() < 2; ++step) {
        harness.step(0.25f);
        for (int i = 0; i < 2; ++i) {
            const float angle = panel->horns[static_cast<std::size_t>(i)]->getRotation();
            if (angle != 0 &&
                std::find(turns.begin(), turns.end(), std::make_pair(i, angle)) == turns.end()) {
                turns.emplace_back(i, angle);
            }
        }
    }
    EXPECT_EQ(turns, (std::vector<std::pair<int, float>>{{0, -90.0f}, {1, 90.0f}}));
    struct Case {
        int width;
        float angle;
    } cases[] = {{0, 0}, {600, -90}, {1450, 0}, {2300, 90}, {20000, 90}, {-5, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(BoardPanel::hornAngle(c.width), c.angle) << c.width;
    }

    // A drag that starts on the panel moves no card of the field below it.
    CardSprite* card = model().getRow(0).card();
    ASSERT_NE(card, nullptr);
    const Vec2 before = card->getPosition();
    const Vec2 onPanel = panel->convertToWorldSpace(Vec2(20, 300));
    harness.touchBegan(0, onPanel.x, onPanel.y);
    harness.stepFrames(1);
    slide(onPanel, onPanel + Vec2(-200, 0));
    harness.touchEnded(0, onPanel.x - 200, onPanel.y);
    harness.stepFrames(2);
    EXPECT_EQ(card->getPosition(), before);
    EXPECT_EQ(editor->getFieldView()->getScrollOffset(),
              Vec2(0, editor->getFieldView()->getScrollOffset().y));
}

TEST_F(VirtualBoardViewTest, WithoutAnAudioDeviceTheSpeakerStaysSilent) {
    SdlToneOutput speaker;  // the tests run on SDL's dummy audio driver
    speaker.play(10, 0.05);
    EXPECT_FALSE(speaker.hasDevice());
    speaker.silence();
    EXPECT_NEAR(SdlToneOutput::frequencyOf(10), 1000, 1e-9);
    EXPECT_GT(SdlToneOutput::frequencyOf(5), SdlToneOutput::frequencyOf(10));
    EXPECT_GT(SdlToneOutput::frequencyOf(-3), 0);
}

TEST_F(VirtualBoardViewTest, PlayBlinksTheLedOnScreenAndOutlinesTheRunningRow) {
    open();
    put("loop_inf_start", 0);
    put("led1", 1);
    put("wait1", 2);
    put("led0", 3);
    put("wait1", 4);
    put("loop_inf_end", 5);
    pressPlay();
    EXPECT_TRUE(editor->boardView().panelOpen()) << "play on the board on screen shows it";

    // Four times a second for 30 s: when the LED is drawn lit, and which row is outlined.
    std::vector<double> changes;
    std::vector<int> rows;
    bool lit = false;
    for (int quarter = 1; quarter <= 120; ++quarter) {
        harness.stepFrames(15);
        if (ledLitOnScreen() != lit) {
            lit = !lit;
            changes.push_back(quarter / 4.0);
        }
        std::optional<int> row = editor->boardView().highlightedRow();
        if (row && (rows.empty() || rows.back() != *row)) {
            rows.push_back(*row);
        }
        if (quarter == 100 && lit) {
            shot("blink");
        }
    }
    ASSERT_GE(changes.size(), 6u) << "the LED on screen did not blink";
    for (std::size_t i = changes.size() - 4; i < changes.size(); ++i) {
        EXPECT_NEAR(changes[i] - changes[i - 1], 1.0, 0.26) << "change " << i;
    }
    // The outline goes round the loop between the two waiting rows.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(std::vector<int>(rows.end() - 4, rows.end()), (std::vector<int>{2, 4, 2, 4}));
}

TEST_F(VirtualBoardViewTest, StopLeavesItStillAndLeavingTheEditorPowersItOff) {
    open();
    put("loop_inf_start", 0);
    put("out1_on", 1);
    put("beep", 2);
    put("wait1", 3);
    put("loop_inf_end", 4);
    pressPlay();
    harness.step(20.0f);
    VirtualBoard& board = editor->boardView().board();
    ASSERT_TRUE(board.runningLine());
    EXPECT_EQ(board.outputs() & 1, 1);
    ASSERT_FALSE(tones.empty()) << "the beep did not reach the speaker";
    EXPECT_GT(tones.front().tone, 0);
    EXPECT_NEAR(tones.front().seconds, 3.0 / 60, 1e-9);
    ASSERT_NE(editor->boardView().panel(), nullptr);
    EXPECT_TRUE(lampLitOnScreen(0));
    EXPECT_FALSE(lampLitOnScreen(1));

    pressStop();
    harness.step(3.0f);
    EXPECT_FALSE(board.runningLine());
    EXPECT_EQ(board.outputs(), 0);
    EXPECT_FALSE(lampLitOnScreen(0));
    EXPECT_FALSE(editor->boardView().highlightedRow());
    const std::size_t beeps = tones.size();
    harness.step(3.0f);
    EXPECT_EQ(tones.size(), beeps) << "it still beeps after the stop";

    // A second play starts it again; leaving the editor ends it.
    harness.tap(0, 600, 300);
    harness.stepFrames(2);
    pressPlay();
    harness.step(20.0f);
    ASSERT_TRUE(board.runningLine());
    const int silencesBefore = silences;
    editor->leaveEditor();
    EXPECT_FALSE(board.poweredOn());
    EXPECT_FALSE(board.runningLine());
    EXPECT_GT(silences, silencesBefore);
}

TEST_F(VirtualBoardViewTest, ChoosingARealBoardPowersTheBoardOnScreenOff) {
    open();
    put("loop_inf_start", 0);
    put("led1", 1);
    put("wait1", 2);
    put("loop_inf_end", 3);
    pressPlay();
    harness.step(15.0f);
    ASSERT_TRUE(editor->boardView().board().poweredOn());
    // A board is plugged in: the next search lists and prefers it.
    backend->setPorts({{"/dev/ttyUSB0", "USB serial"}});
    editor->startPortSearch();
    harness.stepFrames(3);
    EXPECT_EQ(FennickCardSerialManager::getInstance()->usablePortName(), std::string("/dev/ttyUSB0"));
    EXPECT_FALSE(editor->boardView().board().poweredOn());
}

TEST_F(VirtualBoardViewTest, TheCarDrivesForwardForTheForwardCardAndTurnsForATurnCard) {
    struct Case {
        const char* card;
        bool forward;
        int turn;  // sign of the turn, counter-clockwise positive
    } cases[] = {{"pap_forward", true, 0}, {"pap_left1_2", true, 1}, {"pap_right1_1", false, -1}};
    for (const Case& c : cases) {
        open();
        put(c.card, 0);
        put("wait1", 1);
        put("pap_stop", 2);
        pressPlay();
        harness.tap(0, 600, 300);
        harness.stepFrames(2);
        Vec2 start = carOnScreen();
        // The send takes a few seconds; the car then drives for the second of the wait.
        harness.step(15.0f);
        Vec2 end = carOnScreen();
        const CarModel& car = editor->boardView().car();
        if (c.forward) {
            EXPECT_GT(car.y() * std::cos(car.heading() * 3.14159 / 180), 10) << c.card;
            EXPECT_GT((end - start).length(), 10) << c.card;
        } else {
            EXPECT_NEAR((end - start).length(), 0, 1) << c.card;
        }
        EXPECT_EQ((car.heading() > 1) - (car.heading() < -1), c.turn) << c.card;
        EXPECT_EQ(editor->boardView().board().outputs(), 0) << "the stop card stops it";
        if (std::string(c.card) == "pap_left1_2") {
            shot("car");
        }
        editor = nullptr;
    }
}

}  // namespace
