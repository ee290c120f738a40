#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cards/DeviceManager.h"
#include "engine/core/Layer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessHarness.h"
#include "link/TransferPanels.h"
#include "support/TouchCountingLayer.h"

namespace {

namespace fs = std::filesystem;
using engine::HeadlessHarness;

// The panels over an editor stand-in that counts the touches reaching it.
class TransferPanelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = HeadlessHarness::makeTempDirectory();
        fs::create_directories(folder + "/res");
        fs::create_directories(folder + "/fonts");
        HeadlessHarness::writeSolidPng(folder + "/res/r_stop.png", 180, 180, {255, 0, 0, 255});
        HeadlessHarness::writeSolidPng(folder + "/res/r_loading.png", 160, 160, {255, 255, 255, 255});
        fs::copy_file("/usr/share/fonts/truetype/misaki/misaki_gothic.ttf",
                      folder + "/fonts/IchigoJam-1.2.ttf");
        engine::FileUtils::getInstance()->addSearchPath(folder, true);
        DeviceManager::getInstance()->init();

        editor = testsupport::addTouchCountingLayer(harness.runScene(), editorTouches);
        panels = std::make_unique<TransferPanels>(editor);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        DeviceManager::getInstance()->init();
    }

    std::vector<std::string> savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
    std::string folder;
    HeadlessHarness harness;
    engine::Layer* editor = nullptr;
    std::unique_ptr<TransferPanels> panels;
    int editorTouches = 0;
    int stopMarks = 0;
};

// The stop mark sits at the right, 120 points below the middle.
constexpr float stopX = 1024 - 45 - 10, stopY = 384 - 120;

TEST_F(TransferPanelsTest, SendPanelCollectsTextAndTakesEveryTouchUntilClosed) {
    panels->showTransferPanel([this] { ++stopMarks; });
    for (char c : std::string("10 LED 1\r\n")) panels->appendPanelText(std::string(1, c));
    // The CR is written and kept, but not drawn: the font has no picture for it.
    EXPECT_EQ(panels->collectedText(), "10 LED 1\r\n");
    EXPECT_EQ(panels->panelText->getString(), "10 LED 1\n");
    EXPECT_NE(panels->panelText->getFontFile().find("IchigoJam-1.2.ttf"), std::string::npos);

    harness.tap(0, 300, 300);  // before the end: swallowed, nothing closes
    EXPECT_NE(panels->transferPanel, nullptr);
    panels->finishTransferPanel();
    EXPECT_EQ(panels->stopMark, nullptr);
    EXPECT_EQ(panels->panelSpinner, nullptr);
    panels->finishTransferPanel();  // harmless a second time
    EXPECT_EQ(editorTouches, 0);

    harness.tap(0, 300, 300);
    EXPECT_EQ(panels->transferPanel, nullptr);
    panels->appendPanelText("late");  // dropped
    EXPECT_EQ(stopMarks, 0);
    harness.tap(0, 300, 300);
    EXPECT_EQ(editorTouches, 1);
}

TEST_F(TransferPanelsTest, StopMarkFinishesThePanelAndRequestsTheStop) {
    panels->showTransferPanel([this] { ++stopMarks; });
    harness.tap(0, stopX, stopY);
    harness.stepFrames(1);
    EXPECT_EQ(stopMarks, 1);
    EXPECT_EQ(panels->stopMark, nullptr);
    EXPECT_EQ(panels->panelSpinner, nullptr);
    ASSERT_NE(panels->transferPanel, nullptr);  // the text stays until a tap
    harness.tap(0, stopX, stopY);
    EXPECT_EQ(panels->transferPanel, nullptr);
    EXPECT_EQ(editorTouches, 0);
}

TEST_F(TransferPanelsTest, LatteUsesTheSystemFont) {
    DeviceManager::getInstance()->currentTarget = 1;
    panels->showTransferPanel({});
    panels->appendPanelText("led(1);\n");
    EXPECT_EQ(panels->panelText->getFontFile().find("IchigoJam"), std::string::npos);
    EXPECT_FALSE(panels->panelText->getFontFile().empty());
}

TEST_F(TransferPanelsTest, LongTextKeepsItsNewestLinesOnTheScreen) {
    panels->showTransferPanel({});
    for (int line = 10; line <= 400; line += 10) {
        panels->appendPanelText(std::to_string(line) + " WAIT 60\r\n");
    }
    const auto& shown = panels->panelText->getString();
    EXPECT_NE(shown.find("400 WAIT 60"), std::string::npos);
    EXPECT_EQ(shown.find("10 WAIT 60\r\n20 WAIT"), std::string::npos);  // the first lines made way
    EXPECT_LE(panels->panelText->getContentSize().height + TransferPanels::textMarginY,
              768 - TransferPanels::textMarginY);
    EXPECT_EQ(panels->collectedText().rfind("10 WAIT 60\r\n", 0), 0u);
}

TEST_F(TransferPanelsTest, WaitOverlaySpinsAndBlocksUntilRemoved) {
    panels->showWaitOverlay();
    ASSERT_NE(panels->waitOverlay, nullptr);
    auto* spinner = panels->waitOverlay->getChildren().at(0);
    harness.step(0.4f);
    EXPECT_NE(spinner->getRotation(), 0);
    harness.tap(0, 500, 500);
    EXPECT_EQ(editorTouches, 0);
    panels->removeWaitOverlay();
    EXPECT_EQ(panels->waitOverlay, nullptr);
    harness.tap(0, 500, 500);
    EXPECT_EQ(editorTouches, 1);
}

}  // namespace
