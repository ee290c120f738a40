#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "EditorFixture.h"
#include "engine/platform/MessageBox.h"
#include "link/PortChooser.h"
#include "link/TransferPanels.h"
#include "link/testing/PseudoTerminal.h"
#include "widgets/AlertView.h"

namespace {

using engine::Vec2;

class FieldSceneLinkTest : public EditorFixture {
  protected:
    void listPorts(std::vector<SerialPortInfo> ports) {
        backend->setPorts(std::move(ports));
        FennickCardSerialManager::getInstance()->searchPorts(nullptr);
    }
};

TEST_F(FieldSceneLinkTest, StopMarkEndsTheSendAfterOneMoreByteAndStopsTheBoard) {
    listPorts({{"/dev/ttyUSB0", "IchigoJam"}});
    // The send runs on a real thread; its pauser holds it after the fifth
    // byte until the test has pressed the stop mark.
    std::mutex mutex;
    std::condition_variable changed;
    int pauses = 0;
    bool held = false;
    bool released = false;
    std::vector<std::thread> workers;  // the start-up search, then the send
    linkOptions.startThread = [&workers](std::function<void()> body) { workers.emplace_back(body); };
    linkOptions.makePauser = [&] {
        return [&](std::int32_t) {
            std::unique_lock lock(mutex);
            if (++pauses == 5) {
                held = true;
                changed.notify_all();
                changed.wait(lock, [&] { return released; });
            }
        };
    };
    openEditor();
    put("led1", 0);
    Vec2 play = world(probe().playButton());
    harness.tap(0, play.x, play.y);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return held; }));
    }
    harness.stepFrames(2);
    TransferPanels& panels = editor->panels();
    ASSERT_NE(panels.stopMark, nullptr);
    Vec2 stop = world(panels.stopMark);
    harness.tap(0, stop.x, stop.y);
    harness.stepFrames(2);
    EXPECT_EQ(panels.stopMark, nullptr);  // gone at once
    EXPECT_EQ(panels.panelSpinner, nullptr);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers) worker.join();
    // The held byte's successor ends the send; then the stop's interrupt and reset.
    const CardCode interrupt = DeviceManager::getInstance()->getInterruptCode();
    const std::string stopBytes = interrupt.text + DeviceManager::getInstance()->getResetCode().text;
    ASSERT_EQ(backend->bytes().size(), 6u + stopBytes.size());
    EXPECT_EQ(backend->bytes().substr(6), stopBytes);
    harness.stepFrames(2);
    ASSERT_NE(panels.transferPanel, nullptr);  // the text stays until a tap
    harness.tap(0, 500, 500);
    EXPECT_EQ(panels.transferPanel, nullptr);
}

// The board's port as the machine has it (a pseudo-terminal written through
// the terminal interface), listed under a fixed name.
class PseudoTerminalBackend : public SerialBackend {
  public:
    PseudoTerminalBackend(std::string path, std::chrono::milliseconds writeBound)
        : path_(std::move(path)), port_(writeBound) {}
    std::optional<std::vector<SerialPortInfo>> listPorts() override {
        return std::vector<SerialPortInfo>{{path_, "IchigoJam"}};
    }
    SerialOpenStatus openPort(const std::string& portName) override { return port_.openPort(portName); }
    bool writeByte(std::uint8_t byte) override { return port_.writeByte(byte); }

  private:
    std::string path_;
    SystemSerialBackend port_;
};

TEST_F(FieldSceneLinkTest, APortThatTakesNothingEndsTheSendAndTheStopWithinTheBound) {
    PseudoTerminal board;  // its master end is never read
    ASSERT_TRUE(board.isOpen());
    // Fill the line first, so that not even the first byte gets through. The
    // filler stays open: the last close of the port would drop what it holds.
    int fd = ::open(board.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::shared_ptr<void> closeFiller(nullptr, [fd](void*) { ::close(fd); });
    {
        termios raw{};
        ASSERT_EQ(tcgetattr(fd, &raw), 0);
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(fd, TCSANOW, &raw), 0);
        const char chunk[256] = {};
        // The pseudo-terminal moves what it holds on in the background, so
        // the line counts as full only when it stays so for a while.
        for (;;) {
            while (::write(fd, chunk, sizeof chunk) > 0) {
            }
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, 200) <= 0) {
                break;
            }
        }
    }
    FennickCardSerialManager::getInstance()->setBackend(
        std::make_shared<PseudoTerminalBackend>(board.slavePath(), std::chrono::milliseconds(50)));
    // Real threads; a write that blocked for good would show as a worker
    // that does not end, and the far end is then closed to free it.
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    std::vector<std::thread> workers;
    linkOptions.startThread = [&](std::function<void()> body) {
        std::lock_guard lock(mutex);
        ++running;
        workers.emplace_back([&, body] {
            body();
            std::lock_guard done(mutex);
            --running;
            changed.notify_all();
        });
    };
    linkOptions.makePauser = [] { return [](std::int32_t) {}; };
    std::shared_ptr<void> joinAtEnd(nullptr, [&](void*) {
        board.closeMaster();
        for (std::thread& worker : workers) worker.join();
    });
    auto settle = [&] {
        bool ended = false;
        {
            std::unique_lock lock(mutex);
            ended = changed.wait_for(lock, std::chrono::seconds(20), [&] { return running == 0; });
        }
        if (!ended) {
            board.closeMaster();
        }
        for (std::thread& worker : workers) worker.join();
        workers.clear();
        harness.stepFrames(3);
        return ended;
    };
    openEditor();
    ASSERT_TRUE(settle());
    ASSERT_EQ(FennickCardSerialManager::getInstance()->usablePortName(), board.slavePath());
    put("led1", 0);

    Vec2 play = world(probe().playButton());
    harness.tap(0, play.x, play.y);
    ASSERT_TRUE(settle()) << "the send waited on the port for good";
    TransferPanels& panels = editor->panels();
    EXPECT_EQ(panels.stopMark, nullptr) << "the send has ended";
    AlertView* notice = editor->shownNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->messageLabel->getString(), "せつぞくにしっぱいしました。");
    EXPECT_TRUE(probe().settingsOpen());
    harness.step(0.3f);
    Vec2 ok = world(notice->okButton);
    harness.tap(0, ok.x, ok.y);
    harness.step(0.2f);
    harness.tap(0, 600, 400);  // the finished panel goes
    ASSERT_EQ(panels.transferPanel, nullptr);

    // The stop meets the same port: its overlay goes away all the same.
    Vec2 stop = world(probe().stopButton());
    harness.tap(0, stop.x, stop.y);
    EXPECT_NE(panels.waitOverlay, nullptr);
    ASSERT_TRUE(settle()) << "the stop waited on the port for good";
    EXPECT_EQ(panels.waitOverlay, nullptr);
    ASSERT_NE(editor->shownNotice(), nullptr);
    EXPECT_EQ(editor->shownNotice()->messageLabel->getString(), "せつぞくにしっぱいしました。");
    EXPECT_TRUE(settle());  // the search the failure started
}

TEST_F(FieldSceneLinkTest, PortLabelNamesTheChosenPortAndTheListPicksAnother) {
    listPorts({{"/dev/ttyUSB0", "CP2102 USB to UART Bridge Controller"}, {"/dev/ttyACM0", "Other"}});
    openEditor();
    editor->portChooser().refreshPortLabel();
    EXPECT_EQ(probe().portLabel()->getString(), "● /dev/ttyUSB0 [ CP2102 USB to UART Bridge Controller ]");
    LocalizedResources::getInstance()->setLanguage(0);
    editor->portChooser().refreshPortLabel();
    EXPECT_EQ(probe().portLabel()->getString(), "* /dev/ttyUSB0 [ CP2102 USB to UART Bridge Controller ]");

    editor->openSettings();
    harness.step(0.3f);
    Vec2 field = world(probe().portInput());
    harness.tap(0, field.x, field.y);
    harness.step(0.2f);
    engine::Layer* list = editor->portChooser().portChooser;
    ASSERT_NE(list, nullptr);
    // The second row stands one port field (plus a divider) above the first.
    Vec2 second = field + Vec2(0, probe().portInput()->getContentSize().height * 1.5f + 5 + 2);
    harness.tap(0, second.x, second.y);
    harness.step(0.3f);
    EXPECT_EQ(FennickCardSerialManager::getInstance()->selectedIndex, 1);
    EXPECT_EQ(probe().portLabel()->getString(), "* /dev/ttyACM0 [ Other ]");
    EXPECT_EQ(editor->portChooser().portChooser, nullptr);

    // Play writes to the picked port.
    editor->closeSettings();
    harness.step(0.3f);
    Vec2 play = world(probe().playButton());
    harness.tap(0, play.x, play.y);
    harness.step(0.3f);
    EXPECT_FALSE(probe().settingsOpen());
    EXPECT_EQ(backend->openedPorts(), std::vector<std::string>{"/dev/ttyACM0"});
    EXPECT_FALSE(backend->bytes().empty());
}

TEST_F(FieldSceneLinkTest, StopWritesTheInterruptAndResetAndShowsTheWaitOverlay) {
    listPorts({{"/dev/ttyUSB0", "IchigoJam"}});
    std::function<void()> pending;
    linkOptions.startThread = [&pending](std::function<void()> body) { pending = std::move(body); };
    openEditor();
    pending = nullptr;  // the start-up search
    Vec2 stop = world(probe().stopButton());
    harness.tap(0, stop.x, stop.y);
    ASSERT_NE(editor->panels().waitOverlay, nullptr);
    ASSERT_TRUE(pending);
    pending();
    harness.stepFrames(2);
    EXPECT_EQ(backend->bytes(), "\x1b\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n");
    EXPECT_EQ(editor->panels().waitOverlay, nullptr);
}

TEST_F(FieldSceneLinkTest, TwoFingersOverACardZoomTheFieldAndMoveNoCard) {
    openEditor();
    CardSprite* card = put("led1", 1);
    harness.stepFrames(1);
    Vec2 at = world(card);
    Vec2 position = card->getPosition();
    harness.touchBegan(0, at.x, at.y);
    harness.touchBegan(1, at.x + 150, at.y - 200);
    for (int i = 1; i <= 10; ++i) {
        harness.touchMoved(0, at.x + 5 * i, at.y - 8 * i);
        harness.touchMoved(1, at.x + 150 - 5 * i, at.y - 200 + 8 * i);
        harness.stepFrames(1);
    }
    harness.touchEnded(0, at.x + 50, at.y - 80);
    harness.touchEnded(1, at.x + 100, at.y - 120);
    harness.step(0.5f);
    EXPECT_LT(editor->getFieldView()->getZoom(), 1.0f);
    EXPECT_EQ(card->getPosition(), position);
    EXPECT_EQ(model().rowOf(card), 1);
}

TEST_F(FieldSceneLinkTest, ACancelledTouchLeavesNoCardHeld) {
    openEditor();
    CardSprite* first = put("led1", 1);
    CardSprite* second = put("led0", 2);
    harness.stepFrames(1);
    Vec2 at = world(first);
    harness.touchBegan(0, at.x, at.y);
    harness.step(0.1f);  // picked up
    slide(at, at + Vec2(60, -20), 4);
    harness.touchCancelled(0, at.x + 60, at.y - 20);
    EXPECT_EQ(editor->gestures().getTouchedCard(), nullptr);
    EXPECT_FALSE(editor->gestures().isDragging());
    EXPECT_TRUE(model().getDragGroup().empty());
    EXPECT_EQ(first->getOpacity(), 255);

    // The next touch on another card is taken as usual.
    Vec2 other = world(second);
    harness.touchBegan(0, other.x, other.y);
    harness.step(0.1f);
    EXPECT_EQ(editor->gestures().getTouchedCard(), second);
    harness.touchEnded(0, other.x, other.y);
}

}  // namespace
