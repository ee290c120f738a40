// A frame is drawn and presented only when it would differ from the last:
// an idle screen costs nothing, and anything that changes it shows at once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/EditBox.h"
#include "engine/render/LayerColor.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

class RedrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness_.setDrawEveryFrame(true);
        scene_ = harness_.runScene();
        square_ = LayerColor::create(Color4B(255, 0, 0, 255), 100, 100);
        square_->setPosition(0, 0);
        scene_->addChild(square_);
        harness_.stepFrames(1);
    }

    uint64_t presented() { return harness_.director().getPresentedFrames(); }

    // Frames presented while stepping one second of frame time.
    uint64_t presentedOverASecond() {
        const uint64_t before = presented();
        harness_.step(1.0f);
        return presented() - before;
    }

    // The last presented frame as it stands, without drawing a new one.
    Color4B shownAt(float x, float y) {
        SurfacePtr frame = harness_.director().getRenderer().readPixels();
        return harness_.pixelAt(frame, x, y);
    }

    HeadlessHarness harness_;
    Scene* scene_ = nullptr;
    LayerColor* square_ = nullptr;
};

TEST_F(RedrawTest, AnIdleScreenPresentsNothingAndWaitsForInputAlone) {
    EXPECT_EQ(presentedOverASecond(), 0u);
    EXPECT_TRUE(std::isinf(harness_.director().secondsUntilNextFrame()));
    // The frame clock still runs: gestures read it as "now".
    EXPECT_NEAR(harness_.director().getTotalTime(), 1.0 + HeadlessHarness::kFrame, 1e-3);
}

TEST_F(RedrawTest, ATouchIsShownInTheVeryNextFrame) {
    harness_.step(1.0f);
    const uint64_t before = presented();
    harness_.tap(0, 500, 500);  // nothing listens: the touch alone asks for the frame
    EXPECT_EQ(harness_.director().secondsUntilNextFrame(), 0);
    harness_.stepFrames(1);
    EXPECT_EQ(presented(), before + 1);
    EXPECT_EQ(presentedOverASecond(), 0u);
}

TEST_F(RedrawTest, ANodeChangedBetweenFramesIsDrawnInTheNextOne) {
    harness_.step(1.0f);
    EXPECT_EQ(shownAt(250, 50).r, 0);
    square_->setPosition(200, 0);
    harness_.stepFrames(1);
    EXPECT_EQ(shownAt(250, 50).r, 255);
    EXPECT_EQ(shownAt(50, 50).r, 0);
    // Setting what is already there changes nothing.
    square_->setPosition(200, 0);
    square_->setVisible(true);
    EXPECT_EQ(presentedOverASecond(), 0u);
}

TEST_F(RedrawTest, AnActionPresentsEveryFrameWhileItRunsThenStops) {
    harness_.step(1.0f);
    square_->runAction(MoveTo::create(0.5f, Vec2(300, 0)));
    EXPECT_EQ(harness_.director().secondsUntilNextFrame(), 0);
    const uint64_t before = presented();
    harness_.stepFrames(15);
    EXPECT_EQ(presented(), before + 15);
    EXPECT_GT(shownAt(square_->getPositionX() + 50, 50).r, 200);  // the frame shows the moved square
    harness_.step(0.5f);
    EXPECT_EQ(presentedOverASecond(), 0u);
    EXPECT_EQ(shownAt(350, 50).r, 255);
}

TEST_F(RedrawTest, AWaitingTimerWakesTheLoopAtItsTimeAndIdleTimeCountsTowardsIt) {
    int calls = 0;
    square_->scheduleOnce([&](float) { ++calls; }, 0.75f, "later");
    EXPECT_NEAR(harness_.director().secondsUntilNextFrame(), 0.75, 1e-6);
    // The loop slept 0.75 s waiting for events; the next frame runs the timer.
    harness_.director().passIdleTime(0.75);
    EXPECT_NEAR(harness_.director().secondsUntilNextFrame(), 0, 1e-6);
    harness_.stepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(std::isinf(harness_.director().secondsUntilNextFrame()));
}

TEST_F(RedrawTest, AFunctionHandedOverFromAnotherThreadIsDueAtOnceAndWakesTheLoop) {
    int wakeUps = 0;
    harness_.director().getScheduler()->setWakeUp([&] { ++wakeUps; });
    harness_.director().getScheduler()->performFunctionInCocosThread([this] { square_->setOpacity(128); });
    harness_.director().getScheduler()->setWakeUp(nullptr);
    EXPECT_EQ(wakeUps, 1);
    EXPECT_EQ(harness_.director().secondsUntilNextFrame(), 0);
    const uint64_t before = presented();
    harness_.stepFrames(1);
    EXPECT_EQ(presented(), before + 1);
    EXPECT_LT(shownAt(50, 50).r, 200);
}

TEST_F(RedrawTest, AnOpenEditBoxPresentsOnlyTheFramesWhereItsCaretBlinks) {
    const std::string folder = HeadlessHarness::makeTempDirectory();
    ASSERT_TRUE(HeadlessHarness::writeSolidPng(folder + "back.png", 40, 40, Color4B(0, 0, 255, 255)));
    RefPtr<ui::EditBox> box = ui::EditBox::create(Size(200, 60), folder + "back.png");
    box->setPosition(512, 384);
    scene_->addChild(box.get());
    box->touchDownAction(nullptr, ui::EditBox::TouchEventType::ENDED);
    harness_.stepFrames(1);
    const uint64_t before = presented();
    harness_.step(2.0f);
    // Two blinks a second, each shown in its own frame, nothing in between.
    EXPECT_GE(presented() - before, 3u);
    EXPECT_LE(presented() - before, 5u);
    box->closeKeyboard();
    harness_.stepFrames(1);
    EXPECT_EQ(presentedOverASecond(), 0u);
}

}  // namespace
