#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/MessageBox.h"
#include "link/PortChooser.h"
#include "link/TransferPanels.h"
#include "EditorFixture.h"

namespace {

using engine::Vec2;

class FieldSceneLinkTest : public EditorFixture {
protected:
    void listPorts(std::vector<SerialPortInfo> ports) {
        backend->setPorts(std::move(ports));
        FennickCardSerialManager::getInstance()->searchPorts(nullptr);
    }
};

TEST_F(FieldSceneLinkTest, StopMarkEndsTheSendAfterOneMoreByte) {
    listPorts({{"/dev/ttyUSB0", "IchigoJam"}});
    // The send runs on a real thread; its pauser holds it after the fifth
    // byte until the test has pressed the stop mark.
    std::mutex mutex;
    std::condition_variable changed;
    int pauses = 0;
    bool held = false;
    bool released = false;
    std::vector<std::thread> workers;  // the start-up search, then the send
    FieldScene::linkOptions.startThread = [&workers](std::function<void()> body) { workers.emplace_back(body); };
    FieldScene::linkOptions.makePauser = [&] {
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
    Vec2 play = world(editor->playButton);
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
    EXPECT_EQ(backend->bytes().size(), 6u);  // the held byte's successor, then nothing
    harness.stepFrames(2);
    ASSERT_NE(panels.transferPanel, nullptr);  // the text stays until a tap
    harness.tap(0, 500, 500);
    EXPECT_EQ(panels.transferPanel, nullptr);
}

TEST_F(FieldSceneLinkTest, PortLabelNamesTheChosenPortAndTheListPicksAnother) {
    listPorts({{"/dev/ttyUSB0", "CP2102 USB to UART Bridge Controller"}, {"/dev/ttyACM0", "Other"}});
    openEditor();
    editor->portChooser().refreshPortLabel();
    EXPECT_EQ(editor->portLabel->getString(), "● /dev/ttyUSB0 [ CP2102 USB to UART Bridge Controller ]");
    LocalizedResources::getInstance()->setLanguage(0);
    editor->portChooser().refreshPortLabel();
    EXPECT_EQ(editor->portLabel->getString(), "* /dev/ttyUSB0 [ CP2102 USB to UART Bridge Controller ]");

    editor->openSettings();
    harness.step(0.3f);
    Vec2 field = world(editor->portInput);
    harness.tap(0, field.x, field.y);
    harness.step(0.2f);
    engine::Layer* list = editor->portChooser().portChooser;
    ASSERT_NE(list, nullptr);
    // The second row stands one port field (plus a divider) above the first.
    Vec2 second = field + Vec2(0, editor->portInput->getContentSize().height * 1.5f + 5 + 2);
    harness.tap(0, second.x, second.y);
    harness.step(0.3f);
    EXPECT_EQ(FennickCardSerialManager::getInstance()->selectedIndex, 1);
    EXPECT_EQ(editor->portLabel->getString(), "  /dev/ttyACM0 [ Other ]");
    EXPECT_EQ(editor->portChooser().portChooser, nullptr);

    // Play with a port that is not the connected one slides the bar up and writes nothing.
    editor->closeSettings();
    harness.step(0.3f);
    Vec2 play = world(editor->playButton);
    harness.tap(0, play.x, play.y);
    harness.step(0.3f);
    EXPECT_TRUE(editor->settingsOpen);
    EXPECT_TRUE(backend->bytes().empty());
}

TEST_F(FieldSceneLinkTest, StopWritesTheInterruptAndResetAndShowsTheWaitOverlay) {
    listPorts({{"/dev/ttyUSB0", "IchigoJam"}});
    std::function<void()> pending;
    FieldScene::linkOptions.startThread = [&pending](std::function<void()> body) { pending = std::move(body); };
    openEditor();
    pending = nullptr;  // the start-up search
    Vec2 stop = world(editor->stopButton);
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
    EXPECT_LT(editor->fieldView->getZoom(), 1.0f);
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
    EXPECT_EQ(editor->gestures().touchedCard, nullptr);
    EXPECT_FALSE(editor->gestures().dragging);
    EXPECT_TRUE(model().dragGroup.empty());
    EXPECT_EQ(first->getOpacity(), 255);

    // The next touch on another card is taken as usual.
    Vec2 other = world(second);
    harness.touchBegan(0, other.x, other.y);
    harness.step(0.1f);
    EXPECT_EQ(editor->gestures().touchedCard, second);
    harness.touchEnded(0, other.x, other.y);
}

}  // namespace
