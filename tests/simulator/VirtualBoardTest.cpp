// The board drawn in the editor, fed through its in-memory port by the real
// send code: the writer's pauses move a test clock, and the board runs frame
// by frame on its own time, as the editor drives it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "link/BoardTransfer.h"
#include "link/VirtualBoardPort.h"
#include "link/testing/RecordingSerialBackend.h"
#include "simulator/VirtualBoard.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class VirtualBoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        machine = std::make_shared<RecordingSerialBackend>(
            std::vector<SerialPortInfo>{{"/dev/ttyUSB0", "USB serial"}});
        port = std::make_shared<VirtualBoardPort>(machine, [this] { return clock.load(); });
    }
    void TearDown() override { DeviceManager::getInstance()->init(); }

    // Sends the cards, one per row, through the real transfer; the pauses
    // move the writer's clock instead of sleeping.
    void send(const std::vector<const char*>& cards) {
        ProgramRows rows;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            auto ref = CardCatalogue::findCard(cards[i]);
            ASSERT_TRUE(ref) << cards[i];
            rows.setCard(i, {ref->cardSet, ref->index, ""});
        }
        ASSERT_EQ(port->openPort(VirtualBoardPort::portName), SerialOpenStatus::opened);
        std::atomic<bool> stop{false};
        BoardTransfer transfer(*port, VirtualBoardPort::portName, pauser(), nullptr, stop);
        int depth = 0;
        bool done = false;
        transfer.runSend(
            rows, depth, [](FennickAppsError) { FAIL() << "the send failed"; }, [&] { done = true; });
        ASSERT_TRUE(done);
    }
    void sendStop() {
        std::atomic<bool> stop{false};
        BoardTransfer transfer(*port, VirtualBoardPort::portName, pauser(), nullptr, stop);
        bool done = false;
        transfer.runStop([](FennickAppsError) { FAIL() << "the stop failed"; }, [&] { done = true; });
        ASSERT_TRUE(done);
    }
    Pauser pauser() {
        return [this](std::int32_t ms) { clock += std::int64_t{ms} * 1000; };
    }
    // Runs frames for seconds; calls watch after each.
    void run(double seconds, const std::function<void()>& watch = {}) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) {
            board.update(port->wire().get(), true, kFrame);
            if (watch) {
                watch();
            }
        }
    }

    std::atomic<std::int64_t> clock{5'000'000};
    std::shared_ptr<RecordingSerialBackend> machine;
    std::shared_ptr<VirtualBoardPort> port;
    VirtualBoard board;
};

TEST_F(VirtualBoardTest, ListedAfterTheMachinesPortsEvenWhenTheirListingFails) {
    auto ports = port->listPorts();
    ASSERT_TRUE(ports);
    ASSERT_EQ(ports->size(), 2u);
    EXPECT_EQ(ports->at(0).name, "/dev/ttyUSB0");
    EXPECT_EQ(ports->at(1).name, VirtualBoardPort::portName);
    EXPECT_FALSE(ports->at(1).description.empty());

    machine->setListingFails(true);
    ports = port->listPorts();
    ASSERT_TRUE(ports);
    ASSERT_EQ(ports->size(), 1u);
    EXPECT_EQ(ports->at(0).name, VirtualBoardPort::portName);
}

TEST_F(VirtualBoardTest, OpeningARealPortSendsTheBytesThereAndNotOnTheWire) {
    ASSERT_EQ(port->openPort(VirtualBoardPort::portName), SerialOpenStatus::opened);
    EXPECT_TRUE(port->writeByte('A'));
    ASSERT_EQ(port->openPort("/dev/ttyUSB0"), SerialOpenStatus::opened);
    EXPECT_TRUE(port->writeByte('B'));
    EXPECT_EQ(machine->bytes(), "B");
    std::vector<VirtualWire::Item> items = port->wire()->takeAll();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, VirtualWire::Kind::opened);
    EXPECT_EQ(items[1].byte, 'A');
}

TEST_F(VirtualBoardTest, ARealBoardPluggedInTakesTheChoiceButNotWhenTheChildLeftIt) {
    const std::string board = VirtualBoardPort::portName;
    struct Case {
        std::vector<std::string> before, after;
        std::size_t chosen, expected;
    } cases[] = {
        {{board}, {"/dev/ttyUSB0", board}, 1, 0},                  // plugged in
        {{"/dev/ttyUSB0", board}, {"/dev/ttyUSB0", board}, 1, 1},  // the child chose the board on screen
        {{"/dev/ttyUSB0", board}, {"/dev/ttyUSB0", "/dev/ttyUSB1", board}, 2, 1},  // a second one plugged in
        {{board}, {"/dev/ttyUSB0", board}, 0, 0},                                  // a real port chosen stays
        {{}, {board}, 0, 0},
        {{board}, {board}, 5, 5},  // out of range left alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualBoardPort::preferNewRealPort(c.before, c.after, c.chosen), c.expected)
            << c.after.size() << " ports, chosen " << c.chosen;
    }
}

TEST_F(VirtualBoardTest, BlinkRunsAtTheBoardsPaceAndTheRunningLineFollows) {
    send({"loop_inf_start", "led1", "wait1", "led0", "wait1", "loop_inf_end"});
    std::vector<double> ledChanges;
    std::vector<int> lines;
    bool led = false;
    double at = 0;
    run(40, [&] {
        at += kFrame;
        if (board.led() != led) {
            led = board.led();
            ledChanges.push_back(at);
        }
        std::optional<int> line = board.runningLine();
        if (line && (lines.empty() || lines.back() != *line)) {
            lines.push_back(*line);
        }
    });
    ASSERT_NE(board.board(), nullptr);
    EXPECT_EQ(board.board()->lostBytes(), 0u);
    ASSERT_GE(ledChanges.size(), 6u) << "the program did not run";
    for (std::size_t i = ledChanges.size() - 5; i < ledChanges.size(); ++i) {
        EXPECT_NEAR(ledChanges[i] - ledChanges[i - 1], 1.0, 0.05) << "change " << i;
    }
    // The loop goes round its lines: the LED lines pass within a frame, the
    // two waits (rows 2 and 4) take turns.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(std::vector<int>(lines.end() - 4, lines.end()), (std::vector<int>{30, 50, 30, 50}));
    // The program was typed onto the screen.
    bool typed = false;
    for (int row = 0; row < BoardScreen::kRows; ++row) {
        typed = typed || board.screen().row(row).find("LED 1") != std::string::npos;
    }
    EXPECT_TRUE(typed);
}

TEST_F(VirtualBoardTest, StopEndsTheRunAndSwitchesTheOutputsOff) {
    send({"loop_inf_start", "out1_on", "wait1", "loop_inf_end"});
    run(20);
    ASSERT_EQ(board.outputs() & 1, 1) << "the program did not switch output 1 on";
    ASSERT_TRUE(board.runningLine());
    sendStop();
    run(3);
    EXPECT_FALSE(board.runningLine());
    EXPECT_EQ(board.outputs(), 0);
}

TEST_F(VirtualBoardTest, ChoosingAnotherPortPowersItOff) {
    send({"loop_inf_start", "led1", "wait1", "led0", "wait1", "loop_inf_end"});
    run(20);
    ASSERT_TRUE(board.poweredOn());
    board.update(port->wire().get(), false, kFrame);
    EXPECT_FALSE(board.poweredOn());
    EXPECT_FALSE(board.led());
    EXPECT_FALSE(board.runningLine());
    // A second play starts it again.
    send({"loop_inf_start", "led1", "wait1", "led0", "wait1", "loop_inf_end"});
    run(20);
    EXPECT_TRUE(board.runningLine());
}

TEST_F(VirtualBoardTest, ABeepReachesTheBeeperWithItsToneAndLength) {
    send({"beep"});
    std::vector<BoardEvent> beeps;
    run(15, [&] {
        for (const BoardEvent& beep : board.takeBeeps()) {
            beeps.push_back(beep);
        }
    });
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_GT(beeps[0].value, 0);
    EXPECT_GT(beeps[0].length, 0);
}

TEST_F(VirtualBoardTest, BytesThatReachItLateKeepTheirSpacing) {
    VirtualWire wire;
    std::int64_t at = 0;
    auto type = [&](const std::string& text) {
        for (char c : text) {
            wire.push({VirtualWire::Kind::byte, static_cast<std::uint8_t>(c), at, 0});
            at += 50'000;
        }
    };
    wire.push({VirtualWire::Kind::opened, 0, at, 0});
    type("NEW\n");
    for (int i = 0; i < 15 * 60; ++i) {
        board.update(&wire, true, kFrame);
    }
    // The writer's clock fell behind the frames: what it wrote next is due
    // in the board's past, and far more than the board's key buffer holds.
    std::string program;
    for (int line = 1; line <= 20; ++line) {
        program += std::to_string(line * 10) + " LED 1\n";
    }
    type(program + "RUN\n");
    for (int i = 0; i < 20 * 60; ++i) {
        board.update(&wire, true, kFrame);
    }
    ASSERT_NE(board.board(), nullptr);
    EXPECT_EQ(board.board()->lostBytes(), 0u);
    EXPECT_TRUE(board.led());
}

TEST_F(VirtualBoardTest, LatteRunsTheOutputsItsProgramSets) {
    DeviceManager::getInstance()->currentTarget = 1;
    send({"loop_inf_start", "out1_on", "wait1", "loop_inf_end"});
    run(25);
    ASSERT_NE(board.board(), nullptr);
    EXPECT_EQ(board.board()->target(), BoardTarget::latte);
    EXPECT_EQ(board.outputs() & 1, 1) << board.board()->timeline().text();
}

}  // namespace

namespace {

// The board on screen answers on its wire, and a send that listens reads it
// there, once whoever runs the board says it is run beside the transfer.
TEST_F(VirtualBoardTest, WhatTheBoardPrintsIsReadBackWhenItAnswers) {
    ASSERT_EQ(port->openPort(VirtualBoardPort::portName), SerialOpenStatus::opened);
    EXPECT_FALSE(port->canRead()) << "nobody runs the board beside the transfer";
    port->wire()->setAnswering(true);
    EXPECT_TRUE(port->canRead());
    for (char c : std::string("\nLED 1\nBEEP 0\n")) {
        port->writeByte(static_cast<std::uint8_t>(c));
        clock += 20'000;
    }
    run(0.5);
    EXPECT_EQ(port->readAvailable(), "OK\r\nOK\r\n");
    EXPECT_EQ(port->readAvailable(), "") << "read once";

    // A new transfer does not read what was said to the one before.
    for (char c : std::string("LED 0\n")) {
        port->writeByte(static_cast<std::uint8_t>(c));
        clock += 20'000;
    }
    run(0.3);
    ASSERT_EQ(port->openPort(VirtualBoardPort::portName), SerialOpenStatus::opened);
    EXPECT_EQ(port->readAvailable(), "");
    // A real port reads from the machine's backend, which cannot here.
    ASSERT_EQ(port->openPort("/dev/ttyUSB0"), SerialOpenStatus::opened);
    EXPECT_FALSE(port->canRead());
}

}  // namespace
