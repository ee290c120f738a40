/*
 * Tests AlertView on a headless scene using solid-colour PNGs, written at twice their point size
 * into a temporary res folder that is put on the file search path. The fixture adds a layer under
 * the dialog that claims and counts every touch reaching it, so each test can check that the
 * dialog swallowed its touches. The ok, cancel and outside callbacks are recorded in order in
 * calls. TearDown puts back the search paths captured when the fixture was constructed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessHarness.h"
#include "widgets/AlertView.h"

namespace {

using engine::HeadlessHarness;

// The dialog over a layer that records any touch that reaches it.
class AlertViewTest : public ::testing::Test {
  protected:
    // The ok and cancel pictures share one size; only their colours differ.
    void SetUp() override {
        std::string folder = HeadlessHarness::makeTempDirectory();
        std::filesystem::create_directories(folder + "/res");
        // Pictures at twice their point size: window 600 × 360, buttons 200 × 70.
        HeadlessHarness::writeSolidPng(folder + "/res/alert_window_pink.png", 1200, 720,
                                       {255, 200, 220, 255});
        HeadlessHarness::writeSolidPng(folder + "/res/alert_window_ok.png", 400, 140, {0, 160, 0, 255});
        HeadlessHarness::writeSolidPng(folder + "/res/alert_window_cancel.png", 400, 140, {160, 0, 0, 255});
        // The temporary folder goes on the search path so the dialog's res/... names resolve to
        // these pictures; TearDown restores savedPaths afterwards.
        engine::FileUtils::getInstance()->addSearchPath(folder, true);

        scene = harness.runScene();
        auto* below = engine::Layer::create();
        scene->addChild(below);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch. touchesBelow stays 0 only if the dialog, added later
        // and above this layer, takes every touch first.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBelow;
            return true;
        };
        below->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

        alert = AlertView::create("けしても いいですか？");
        alert->okCallback = [this](AlertView*) { calls.push_back("ok"); };
        alert->cancelCallback = [this](AlertView*) { calls.push_back("cancel"); };
        alert->outsideCallback = [this](AlertView*) { calls.push_back("outside"); };
        scene->addChild(alert.get());
        harness.stepFrames(1);
        // Child 1 must measure 600 × 360 points, the 1200 × 720 picture at half size. The tap
        // coordinates below rely on that scale.
        ASSERT_EQ(alert->getChildren().at(1)->getContentSize(), engine::Size(600, 360));
    }
    void TearDown() override { engine::FileUtils::getInstance()->setSearchPaths(savedPaths); }

    // Captured as a member initialiser, so before SetUp adds the temporary folder.
    std::vector<std::string> savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
    HeadlessHarness harness;
    engine::Scene* scene = nullptr;
    engine::RefPtr<AlertView> alert;
    std::vector<std::string> calls;
    int touchesBelow = 0;
};

// okX and cancelX lie 150 points either side of 512, where the notice's lone OK button is centred.
// buttonY is the buttons' height on the screen.
constexpr float okX = 362, cancelX = 662, buttonY = 284;

TEST_F(AlertViewTest, ButtonsAndOutsideCallTheirCallbacks) {
    harness.tap(0, okX, buttonY);
    harness.tap(0, cancelX, buttonY);
    harness.tap(0, 30, 30);    // outside the window
    // A tap on the window body calls nothing, but it still must not reach the layer below.
    harness.tap(0, 512, 500);  // on the window body: nothing
    EXPECT_EQ(calls, (std::vector<std::string>{"ok", "cancel", "outside"}));
    EXPECT_EQ(touchesBelow, 0);
}

TEST_F(AlertViewTest, TouchLeavingTheButtonCallsNothingAndUndimsIt) {
    auto* ok = alert->getChildren().at(2);
    harness.touchBegan(0, okX, buttonY);
    // Pressing a button dims it to 192. Moving off it and ending the touch there must restore 255
    // and call nothing.
    EXPECT_EQ(ok->getOpacity(), 192);
    harness.touchMoved(0, 512, 600);
    harness.touchEnded(0, 512, 600);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ok->getOpacity(), 255);
}

TEST_F(AlertViewTest, WithoutCallbacksEveryTouchIsSwallowed) {
    alert->okCallback = nullptr;
    alert->cancelCallback = nullptr;
    alert->outsideCallback = nullptr;
    // With every callback null, taps on both buttons, outside the window and on the body are still
    // all swallowed.
    for (auto [x, y] : {std::pair{okX, buttonY}, {cancelX, buttonY}, {5.0f, 5.0f}, {512.0f, 450.0f}}) {
        harness.tap(0, x, y);
    }
    EXPECT_EQ(touchesBelow, 0);
}

TEST_F(AlertViewTest, CallbackMayCloseTheDialogAndLaterTapsCallNothing) {
    alert->okCallback = [this](AlertView* view) {
        calls.push_back("ok");
        view->close();  // discards this very callable while it runs
        calls.push_back("after close");
    };
    harness.tap(0, okX, buttonY);
    // The second tap lands during the closing fade; it must neither call ok again nor reach the
    // layer below.
    harness.tap(0, okX, buttonY);  // during the fade
    EXPECT_EQ(calls, (std::vector<std::string>{"ok", "after close"}));
    EXPECT_EQ(touchesBelow, 0);
    // Stepping 0.1 s lets the fade end, after which the dialog has been removed from the scene.
    harness.step(0.1f);
    EXPECT_EQ(alert->getParent(), nullptr);
    // Gone: touches reach the screen below again.
    harness.tap(0, okX, buttonY);
    EXPECT_EQ(touchesBelow, 1);
}

}  // namespace

namespace {

// A notice: the application's own message, with an optional picture and OK only.
TEST_F(AlertViewTest, ANoticeShowsTitleMessageAndPictureAndClosesOnOk) {
    // The fixture's dialog is removed first, so only the notice is on the scene. calls stays empty
    // because the notice's OK uses none of the fixture's callbacks.
    alert->removeFromParent();
    std::string folder = HeadlessHarness::makeTempDirectory();
    std::filesystem::create_directories(folder + "/res");
    HeadlessHarness::writeSolidPng(folder + "/res/alert_board_cable.png", 360, 360, {0, 120, 60, 255});
    engine::FileUtils::getInstance()->addSearchPath(folder, true);
    struct Case {
        const char* picture;
        bool drawn;
    };
    for (const Case& c :
         {Case{"res/alert_board_cable.png", true}, Case{"", false}, Case{"res/no_such_picture.png", false}}) {
        SCOPED_TRACE(c.picture);
        engine::RefPtr<AlertView> notice =
            AlertView::createNotice("しっぱい", "せつぞくしなおしてください。", c.picture);
        ASSERT_NE(notice.get(), nullptr) << "a missing picture leaves the words";
        scene->addChild(notice.get());
        harness.stepFrames(1);
        ASSERT_NE(notice->titleLabel, nullptr);
        EXPECT_EQ(notice->titleLabel->getString(), "しっぱい");
        EXPECT_EQ(notice->messageLabel->getString(), "せつぞくしなおしてください。");
        EXPECT_EQ(notice->picture != nullptr, c.drawn);
        EXPECT_EQ(notice->cancelButton, nullptr);
        ASSERT_NE(notice->okButton, nullptr);
        // With cancel absent, OK sits alone at the window's centre x of 512.
        EXPECT_EQ(notice->okButton->getPositionX(), 512);

        // Nothing below is reached; outside the window nothing closes it.
        harness.tap(0, 20, 20);
        // Unlike the fixture's dialog, neither a tap outside nor one on the body closes the
        // notice; both are still swallowed.
        harness.tap(0, 400, 450);
        harness.step(0.2f);
        EXPECT_EQ(touchesBelow, 0);
        EXPECT_EQ(notice->getParent(), scene);
        // Only the OK button, at x 512 and buttonY, removes the notice once the 0.2 s step has
        // run.
        harness.tap(0, 512, buttonY);
        harness.step(0.2f);
        EXPECT_EQ(notice->getParent(), nullptr) << "OK closes the notice";
        EXPECT_TRUE(calls.empty());
    }
}

}  // namespace
