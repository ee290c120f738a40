/*
 * Tests FieldScrollView: its content container, scroll-offset limits, animated scrolling, clamped
 * zoom, a drag threshold measured in inches, flick inertia that decays each frame, elastic edges,
 * multi-touch handling and clipping. RecordingDelegate logs every scroll and zoom report in order.
 * The fixture places a 400 × 300 view at (100, 100) and sets the static display DPI to 160,
 * resetting it to 0 in TearDown because the setting is shared by all views. The highest offset is
 * (0, 0) and the lowest is the view size minus the scaled content size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/LayerColor.h"
#include "engine/testing/HeadlessHarness.h"
#include "widgets/FieldScrollView.h"

using engine::HeadlessHarness;
using engine::Size;
using engine::Vec2;

namespace {

// Remembers the order of the view's reports.
struct RecordingDelegate : FieldScrollViewDelegate {
    std::vector<std::string> calls;
    void onScroll(FieldScrollView*) override { calls.push_back("scroll"); }
    void onZoom(FieldScrollView*) override { calls.push_back("zoom"); }
    // Counts the matching entries in calls, so a test can check how many reports arrived without
    // caring about their order.
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& call : calls) {
            n += call == name;
        }
        return n;
    }
};

// A 400 x 300 view whose lower-left corner is at (100, 100) in the scene.
class ScrollViewTest : public ::testing::Test {
  protected:
    // pixelsPerPoint goes to the harness and sets the output density; the default of 1 makes
    // points and pixels equal.
    explicit ScrollViewTest(float pixelsPerPoint = 1.0f) : harness(pixelsPerPoint) {}

    void SetUp() override {
        FieldScrollView::setDisplayDpi(160);  // 7/160 inch is 7 points at one pixel per point
        scene = harness.runScene();
        view = FieldScrollView::create(Size(400, 300));
        view->setPosition(Vec2(100, 100));
        view->delegate = &delegate;
        scene->addChild(view);
    }
    // Resets the static DPI so that no later test inherits 160.
    void TearDown() override { FieldScrollView::setDisplayDpi(0); }

    Vec2 offset() const { return view->getScrollOffset(); }

    HeadlessHarness harness;
    engine::Scene* scene = nullptr;
    FieldScrollView* view = nullptr;
    RecordingDelegate delegate;
};

TEST_F(ScrollViewTest, InitialStateAndOffsetsFollowTheScaledContent) {
    EXPECT_EQ(view->getViewSize(), Size(400, 300));
    EXPECT_EQ(view->getScrollAxes(), ScrollAxes::Both);
    EXPECT_TRUE(view->elastic);
    EXPECT_TRUE(view->clipping);
    EXPECT_EQ(view->minZoom, 1.0f);
    EXPECT_EQ(view->maxZoom, 1.0f);
    EXPECT_EQ(view->getContainer()->getParent(), view);
    EXPECT_EQ(view->getContainer()->getAnchorPoint(), Vec2(0, 0));

    view->setContentSize(Size(1000, 2000));
    EXPECT_EQ(view->getContentSize(), Size(1000, 2000));
    EXPECT_EQ(view->getContainer()->getContentSize(), Size(1000, 2000));
    EXPECT_EQ(view->getBoundingBox().size, Size(400, 300)) << "the view itself keeps its size";
    EXPECT_EQ(view->highestOffset(), Vec2(0, 0));
    // Lowest offset = view minus content: (400 - 1000, 300 - 2000) = (-600, -1700).
    EXPECT_EQ(view->lowestOffset(), Vec2(-600, -1700));
    view->minZoom = 0.5f;
    view->setZoom(0.5f);
    // At zoom 0.5 the content covers 500 × 1000, so the lowest offset becomes (400 - 500, 300 -
    // 1000) = (-100, -700). minZoom had to be lowered first, or setZoom would clamp.
    EXPECT_EQ(view->lowestOffset(), Vec2(-100, -700));

    auto* plain = FieldScrollView::create();
    // Without a size, the view is created at 200 × 200.
    EXPECT_EQ(plain->getViewSize(), Size(200, 200));
}

TEST_F(ScrollViewTest, ChildrenGoToTheContainerAndRemovingAllKeepsTheContainer) {
    auto* a = engine::Node::create();
    auto* b = engine::Node::create();
    auto* c = engine::Node::create();
    view->addChild(a);
    view->addChild(b, 3, 7);
    view->addChild(c, 1, std::string("named"));
    EXPECT_EQ(a->getParent(), view->getContainer());
    EXPECT_EQ(view->getContainer()->getChildByTag(7), b);
    EXPECT_EQ(view->getContainer()->getChildByName("named"), c);
    // All three children went into the container, so the view's only direct child is the container
    // itself.
    EXPECT_EQ(view->getChildrenCount(), 1u);

    view->removeChild(b);
    EXPECT_EQ(b->getParent(), nullptr);
    // removeAllChildren empties the container but keeps it attached to the view.
    view->removeAllChildren();
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(view->getContainer()->getParent(), view);

    // Still works after emptying: a new child lands in the container and scrolls with it.
    auto* d = engine::Node::create();
    view->addChild(d);
    view->setScrollOffset(Vec2(0, -10), false);
    // d sits at the container's origin. With the view at (100, 100) and offset (0, -10), it lands
    // at world (100, 90).
    EXPECT_EQ(d->convertToWorldSpace(Vec2()), Vec2(100, 90));
}

TEST_F(ScrollViewTest, SetScrollOffsetHoldsOnlyYWhenNotElasticAndAnimatesWhenAsked) {
    view->setContentSize(Size(1000, 1000));
    view->elastic = false;
    // Not elastic: y 80 is held to the highest offset 0, while x 50 is kept. Later, y -900 is held
    // to -700, the lowest for 300 - 1000, while x -900 stays below -600.
    view->setScrollOffset(Vec2(50, 80), false);
    EXPECT_EQ(offset(), Vec2(50, 0)) << "y held inside the edges, x left alone";
    view->setScrollOffset(Vec2(-900, -900), false);
    EXPECT_EQ(offset(), Vec2(-900, -700));
    // Each setScrollOffset reports one scroll, even when the requested value was held.
    EXPECT_EQ(delegate.count("scroll"), 2);

    delegate.calls.clear();
    // Animates from (-900, -700) to (0, -100). After 9 frames, y must have covered over 90% of the
    // 600-point way.
    view->setScrollOffset(Vec2(0, -100), true);
    harness.stepFrames(9);
    const Vec2 halfway = offset();
    EXPECT_GT(halfway.y, -700);
    EXPECT_LT(halfway.y, -100);
    EXPECT_GT(halfway.y - (-700), 0.9f * 600) << "an ease-out covers most of the way early";
    harness.stepFrames(9);  // 0.15 s asked for means 0.3 s of movement
    EXPECT_NEAR(offset().x, 0, 1e-3);
    EXPECT_NEAR(offset().y, -100, 1e-3);
    const int scrolls = delegate.count("scroll");
    // There is at least one report per animated frame; 696 then checks that no more arrive once
    // the move is over.
    EXPECT_GE(scrolls, 18) << "one report per frame and one at the end";
    harness.stepFrames(5);
    EXPECT_EQ(delegate.count("scroll"), scrolls) << "the per-frame reports end with the move";
}

TEST_F(ScrollViewTest, ZoomIsClampedAndKeepsThePointUnderTheCentre) {
    view->setContentSize(Size(2000, 2000));
    view->minZoom = 0.5f;
    view->maxZoom = 1.0f;
    view->setScrollOffset(Vec2(-300, -500), false);
    view->setZoom(0.5f);
    // The view's local centre (200, 150) in world space; the content point under it must stay put
    // through the zoom change.
    const Vec2 centre = view->convertToWorldSpace(Vec2(200, 150));
    const Vec2 underCentre = view->getContainer()->convertToNodeSpace(centre);

    delegate.calls.clear();
    // 2.0 is clamped to maxZoom 1.0. The zoom report comes before the scroll report caused by
    // re-centring.
    view->setZoom(2.0f);
    EXPECT_EQ(view->getZoom(), 1.0f);
    const Vec2 after = view->getContainer()->convertToNodeSpace(centre);
    EXPECT_NEAR(after.x, underCentre.x, 1e-3);
    EXPECT_NEAR(after.y, underCentre.y, 1e-3);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"zoom", "scroll"}));

    delegate.calls.clear();
    view->setZoom(1.0f);
    EXPECT_TRUE(delegate.calls.empty()) << "the same scale changes nothing";
    view->setZoom(0.1f);
    EXPECT_EQ(view->getZoom(), 0.5f);

    // Sets the zoom straight from the value; the key string plays no part in the result here.
    view->updateTweenAction(0.75f, "any key");
    EXPECT_EQ(view->getZoom(), 0.75f);
}

TEST_F(ScrollViewTest, DragFollowsTheFingerOnlyAfterTheThreshold) {
    view->setContentSize(Size(400, 3000));
    view->setScrollOffset(Vec2(0, -1000), false);
    harness.touchBegan(1, 200, 200);
    // 6.5 points of movement is under the 7-point threshold at DPI 160 and one pixel per point.
    harness.touchMoved(1, 200, 206.5f);  // under 7 points
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(offset(), Vec2(0, -1000));
    // The 12-point move starts the drag, but that move itself does not shift the content.
    harness.touchMoved(1, 200, 212);  // past 7 points: the drag starts, nothing moves yet
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(offset(), Vec2(0, -1000));
    harness.touchMoved(1, 195, 230);  // both axes follow from now on
    // From (200, 212) to (195, 230): dx -5 and dy +18, so the offset becomes (-5, -1000 + 18) =
    // (-5, -982).
    EXPECT_EQ(offset(), Vec2(-5, -982));
    harness.touchEnded(1, 195, 230);
    EXPECT_FALSE(view->isDragging());
}

// The threshold is 7/160 inch, so it depends on the output density and the display's DPI.
struct ThresholdCase {
    float pixelsPerPoint;
    float dpi;
    float below;
    float above;
};

class ScrollViewThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

// Without a fixture, the DPI is reset at the end of the body. EXPECT failures do not return early,
// so the reset still runs.
TEST_P(ScrollViewThresholdTest, ThresholdIsSevenHundredSixtiethsOfAnInch) {
    const ThresholdCase c = GetParam();
    HeadlessHarness harness(c.pixelsPerPoint);
    FieldScrollView::setDisplayDpi(c.dpi);
    engine::Scene* scene = harness.runScene();
    FieldScrollView* view = FieldScrollView::create(Size(400, 300));
    view->setScrollAxes(ScrollAxes::Vertical);
    view->setContentSize(Size(400, 3000));
    scene->addChild(view);
    harness.touchBegan(1, 100, 100);
    harness.touchMoved(1, 100, 100 - c.below);
    EXPECT_FALSE(view->isTouchMoved()) << c.below;
    harness.touchMoved(1, 100, 100 - c.above);
    EXPECT_TRUE(view->isTouchMoved()) << c.above;
    harness.touchEnded(1, 100, 100 - c.above);
    FieldScrollView::setDisplayDpi(0);
}

// Thresholds: 7 at DPI 160 and one pixel per point, 3.5 at two pixels per point, 14 at DPI 320,
// and 4.2 at DPI 96.
INSTANTIATE_TEST_SUITE_P(Densities, ScrollViewThresholdTest,
                         ::testing::Values(ThresholdCase{1, 160, 6.9f, 7.1f},
                                           ThresholdCase{2, 160, 3.4f, 3.6f},
                                           ThresholdCase{1, 320, 13.9f, 14.1f},
                                           ThresholdCase{1, 96, 4.1f, 4.3f}));

TEST_F(ScrollViewTest, FlickInertiaStartsAtHalfTheLastStepAndDecays) {
    view->setScrollAxes(ScrollAxes::Vertical);
    view->setContentSize(Size(400, 6000));
    view->setScrollOffset(Vec2(0, -420), false);  // near 0, where floats are fine enough
    harness.touchBegan(1, 200, 200);
    harness.touchMoved(1, 200, 230);  // starts the drag
    harness.touchMoved(1, 200, 240);
    harness.touchMoved(1, 200, 250);  // 20 points since the touch point before the last move
    harness.touchEnded(1, 200, 250);
    // The move to 230 only starts the drag; the moves to 240 and 250 each add 10, so -420 becomes
    // -400.
    EXPECT_EQ(offset(), Vec2(0, -400));
    EXPECT_FLOAT_EQ(view->getVelocity().y, 10.01f);
    EXPECT_EQ(view->getVelocity().x, 0.0f) << "the fixed axis gets no velocity";

    std::vector<float> steps;
    float last = offset().y;
    for (int frame = 0; frame < 400 && view->isDecelerating(); ++frame) {
        harness.stepFrames(1);
        steps.push_back(offset().y - last);
        last = offset().y;
    }
    EXPECT_FALSE(view->isDecelerating());
    ASSERT_GT(steps.size(), 100u);
    // The first frame's step is the velocity times 0.96: 10.01 × 0.96 = 9.6096.
    EXPECT_NEAR(steps[0], 9.6096f, 1e-4);
    for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
        // Each later step is 0.96 of the one before. The last step is left out because that frame
        // stands still.
        EXPECT_NEAR(steps[i], steps[i - 1] * 0.96f, 1e-4) << "frame " << i;
    }
    EXPECT_EQ(steps.back(), 0.0f) << "the frame whose speed fell under 0.01 stands still";
    EXPECT_LT(steps[steps.size() - 2], 0.01f);
    // Dividing the step before the last by 0.96 recovers the previous speed, which had to be at
    // least 0.01 for that frame to still move.
    EXPECT_GE(steps[steps.size() - 2] / 0.96f, 0.01f - 1e-6f);
    EXPECT_EQ(offset().x, 0.0f) << "the content never creeps sideways";
}

TEST_F(ScrollViewTest, HorizontalViewIgnoresVerticalMotion) {
    view->setScrollAxes(ScrollAxes::Horizontal);
    view->setContentSize(Size(3000, 300));
    view->setScrollOffset(Vec2(-1000, 0), false);
    harness.touchBegan(1, 200, 200);
    // The 10-point horizontal move passes the threshold; the 60- and 70-point vertical moves are
    // ignored on a horizontal view.
    harness.touchMoved(1, 190, 260);  // 10 points across: the drag starts
    harness.touchMoved(1, 180, 330);
    harness.touchMoved(1, 170, 400);
    // Two further -10 moves after the drag starts: -1000 - 20 = -1020.
    EXPECT_EQ(offset(), Vec2(-1020, 0));
    harness.touchEnded(1, 170, 400);
    EXPECT_FLOAT_EQ(view->getVelocity().x, -10.01f);
    EXPECT_EQ(view->getVelocity().y, 0.0f);
    harness.step(3);
    EXPECT_EQ(offset().y, 0.0f);
}

TEST_F(ScrollViewTest, DragPastAnElasticEdgeIsResistedAndSpringsBack) {
    view->setScrollAxes(ScrollAxes::Vertical);
    view->setContentSize(Size(400, 1000));  // offsets from -700 to 0
    view->setScrollOffset(Vec2(0, -10), false);
    harness.touchBegan(1, 200, 200);
    harness.touchMoved(1, 200, 210);
    // The move to 210 starts the drag. The 20-point move to 230 is all in range from -10, so the
    // full 20 applies and the offset reaches +10.
    harness.touchMoved(1, 200, 230);  // in range: full speed, to +10
    EXPECT_EQ(offset().y, 10.0f);
    harness.touchMoved(1, 200, 250);  // past the edge: 0.35 of the finger
    // Past the edge only 0.35 of the finger counts: 10 + 20 × 0.35 = 17.
    EXPECT_FLOAT_EQ(offset().y, 17.0f);
    harness.touchEnded(1, 200, 250);
    harness.step(3);
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_NEAR(offset().y, 0.0f, 0.05f);
}

TEST_F(ScrollViewTest, FlingPastAnElasticEdgeComesToRestAtTheEdge) {
    view->setContentSize(Size(1000, 1000));  // offsets from (-600, -700) to (0, 0)
    view->setScrollOffset(Vec2(-300, -350), false);
    harness.touchBegan(1, 300, 300);
    harness.touchMoved(1, 330, 330);
    harness.touchMoved(1, 390, 390);
    harness.touchMoved(1, 450, 450);  // a fast flick up and right
    harness.touchEnded(1, 450, 450);
    bool wentPast = false;
    // The loop is capped at 600 frames, so inertia that never ends fails the EXPECT below instead
    // of hanging the test.
    for (int frame = 0; frame < 600 && view->isDecelerating(); ++frame) {
        harness.stepFrames(1);
        wentPast = wentPast || offset().x > 0 || offset().y > 0;
    }
    EXPECT_TRUE(wentPast);
    EXPECT_FALSE(view->isDecelerating()) << "the inertia step ends";
    harness.step(0.5f);
    // After overshooting, both axes must spring back to the highest offset (0, 0).
    EXPECT_NEAR(offset().x, 0.0f, 0.05f);
    EXPECT_NEAR(offset().y, 0.0f, 0.05f);
}

TEST_F(ScrollViewTest, FlingBackThroughAnElasticEdgeEndsItsInertia) {
    // Released past the edge while moving back in fast: the content crosses the
    // edge during the spring-back and is then only damped.
    view->setScrollAxes(ScrollAxes::Vertical);
    view->setContentSize(Size(400, 1000));
    view->setScrollOffset(Vec2(0, -10), false);
    harness.touchBegan(1, 200, 200);
    harness.touchMoved(1, 200, 210);
    harness.touchMoved(1, 200, 260);
    harness.touchMoved(1, 200, 300);
    ASSERT_GT(offset().y, 0.0f);
    // A 10-point move back down leaves a negative velocity at release while the content is still
    // above the edge.
    harness.touchMoved(1, 200, 290);
    harness.touchEnded(1, 200, 290);
    int frames = 0;
    while (view->isDecelerating() && frames < 1200) {
        harness.stepFrames(1);
        ++frames;
    }
    // The loop allows 1200 frames, so a runaway inertia is measured against the 600-frame limit
    // instead of stalling.
    EXPECT_LT(frames, 600) << "the inertia step must end";
    harness.step(0.5f);
    EXPECT_GE(offset().y, -700.0f);
    EXPECT_LE(offset().y, 0.0f);
}

TEST(ScrollViewInertia, DampingPastTheEdgeComesToAStop) {
    // Back inside after a bounce from above the highest offset (0), still moving.
    for (float start : {5.0f, -5.0f, 0.02f}) {
        // Fields are velocity, direction and target. The calls pass the position, the lowest
        // offset, the highest offset, the frame time and elastic. Position -1 is just inside the
        // highest offset.
        FieldScrollView::AxisMotion motion{start, -1, 0};
        int frames = 0;
        while (motion.velocity != 0 && frames < 1000) {
            FieldScrollView::stepInertiaAxis(motion, -1, -700, 0, HeadlessHarness::kFrame, true);
            ++frames;
        }
        EXPECT_EQ(motion.velocity, 0.0f) << start;
        EXPECT_EQ(motion.direction, 0) << start;
        // Every starting speed, including one as small as 0.02, must come to rest within 20
        // frames.
        EXPECT_LT(frames, 20) << start;
    }
}

TEST(ScrollViewInertia, OutsideTheEdgeTheMotionTurnsBackAndApproaches) {
    const float dt = HeadlessHarness::kFrame;
    // 30 above the highest offset and still moving away at 4 per frame.
    FieldScrollView::AxisMotion away{4, -1, 0};
    FieldScrollView::stepInertiaAxis(away, 30, -700, 0, dt, true);
    // Velocity 4 would carry the content to 34. The spring then adds (0 - 34) spread over 0.15 s
    // of frames.
    EXPECT_FLOAT_EQ(away.velocity, 4 + (0 - 34) / (0.15f / dt));
    // Moving back: the velocity is a tenth of a second's share of the way left.
    FieldScrollView::AxisMotion back{-2, -1, 0};
    FieldScrollView::stepInertiaAxis(back, 30, -700, 0, dt, true);
    // Already heading back, the next position is 30 - 2 = 28. The velocity is replaced by 28
    // points back over 0.1 s, and the direction stays -1.
    EXPECT_FLOAT_EQ(back.velocity, (0 - 28) / (0.1f / dt));
    EXPECT_EQ(back.direction, -1);
    // Free motion that would cross the lowest offset starts a bounce there.
    FieldScrollView::AxisMotion free{-10, 0, 0};
    FieldScrollView::stepInertiaAxis(free, -695, -700, 0, dt, true);
    EXPECT_EQ(free.direction, +1);
    EXPECT_EQ(free.target, -700);
    // From -695, a step of -10 would reach -705, past -700. A bounce toward -700 starts, and the
    // speed still decays: -10 × 0.96 = -9.6.
    EXPECT_FLOAT_EQ(free.velocity, -9.6f);
    FieldScrollView::AxisMotion stiff{-10, 0, 0};
    FieldScrollView::stepInertiaAxis(stiff, -695, -700, 0, dt, false);
    EXPECT_EQ(stiff.velocity, 0.0f) << "a non-elastic view stops instead";
}

TEST_F(ScrollViewTest, NonElasticViewStopsAtTheEdgeAndSettlesWithAnEaseOut) {
    view->setScrollAxes(ScrollAxes::Horizontal);
    view->elastic = false;
    view->setContentSize(Size(1000, 300));  // x from -600 to 0
    view->setScrollOffset(Vec2(-5, 0), false);
    harness.touchBegan(1, 200, 200);
    harness.touchMoved(1, 210, 200);
    harness.touchMoved(1, 230, 200);  // to +15: x is not held while dragging
    harness.touchMoved(1, 250, 200);  // past the edge at 0.35
    // -5 plus the full 20 points gives 15, then 20 × 0.35 = 7 past the edge, giving 22. x is not
    // held while the finger drags.
    EXPECT_FLOAT_EQ(offset().x, 22.0f);
    harness.touchEnded(1, 250, 200);
    harness.stepFrames(1);  // the fling stops at once: the next position lies outside
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_FLOAT_EQ(offset().x, 22.0f);
    harness.stepFrames(9);
    EXPECT_GT(offset().x, 0.0f);
    // After 9 frames the ease-out has already covered more than 90% of the way back to 0.
    EXPECT_LT(offset().x, 22.0f * 0.1f);
    harness.stepFrames(9);
    EXPECT_NEAR(offset().x, 0.0f, 1e-4);
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewSettlesTopLeft) {
    view->setContentSize(Size(200, 100));
    view->setScrollOffset(Vec2(60, 40), false);
    harness.touchBegan(1, 200, 200);
    harness.touchMoved(1, 220, 200);
    harness.touchMoved(1, 221, 200);
    harness.touchEnded(1, 221, 200);  // released: inertia, then settling
    harness.step(3);
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_NEAR(offset().x, 0.0f, 1e-3) << "left edge at the left";
    // Content 200 × 100 in a 300-point-high view settles with x at 0 and y at 300 - 100 = 200,
    // putting its top edge at the view's top.
    EXPECT_NEAR(offset().y, 200.0f, 1e-3) << "top edge at the top";
}

TEST_F(ScrollViewTest, TwoTouchesPinchAndAThirdNeitherDragsNorZooms) {
    view->setContentSize(Size(2000, 2000));
    view->maxZoom = 3.0f;
    view->minZoom = 0.5f;
    harness.touchBegan(1, 200, 250);
    harness.touchBegan(2, 300, 250);
    EXPECT_EQ(view->getTouches().size(), 2u);
    EXPECT_FALSE(view->isDragging());
    harness.touchMoved(2, 350, 250);  // the distance grows from 100 to 150
    // The finger distance grows from 100 to 150, and 150 / 100 = 1.5, which lies inside the 0.5 to
    // 3 zoom range.
    EXPECT_NEAR(view->getZoom(), 1.5f, 1e-4);

    harness.touchBegan(3, 220, 300);
    EXPECT_EQ(view->getTouches().size(), 3u) << "a third touch is taken";
    const Vec2 before = offset();
    const float zoom = view->getZoom();
    harness.touchMoved(3, 300, 380);
    harness.touchMoved(1, 100, 250);
    // Once three touches are held, moving any of them changes neither the offset nor the zoom.
    EXPECT_EQ(offset(), before);
    EXPECT_EQ(view->getZoom(), zoom);

    // A fourth falls through to what lies below.
    int below = 0;
    auto* under = engine::Node::create();
    scene->addChild(under, -1);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    // under is added at z -1, below the view, so it only receives touches the view lets through.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  under);
    harness.touchBegan(4, 250, 250);
    EXPECT_EQ(below, 1);
    // A fourth touch is refused and reaches under; the view still holds three.
    EXPECT_EQ(view->getTouches().size(), 3u);
    // Outside the view rectangle as well.
    harness.touchBegan(5, 50, 50);
    EXPECT_EQ(below, 2);
}

TEST_F(ScrollViewTest, PinchOnOnePointDoesNotDivideByZero) {
    view->maxZoom = 2.0f;
    view->minZoom = 0.5f;
    harness.touchBegan(1, 200, 200);
    // Both touches start at the same point, so the starting pinch distance is zero; the zoom must
    // stay 1 and the offset finite.
    harness.touchBegan(2, 200, 200);
    harness.touchMoved(2, 260, 200);
    EXPECT_EQ(view->getZoom(), 1.0f);
    EXPECT_TRUE(std::isfinite(offset().x) && std::isfinite(offset().y));
}

TEST_F(ScrollViewTest, ATouchEndedWhileHiddenIsStillLetGo) {
    view->setContentSize(Size(400, 3000));
    for (int round = 0; round < 4; ++round) {
        harness.touchBegan(1, 200, 200);
        view->setVisible(false);
        harness.touchEnded(1, 200, 200);
        view->setVisible(true);
    }
    // Touches ended while the view was hidden are still released, so none pile up across the four
    // rounds.
    EXPECT_TRUE(view->getTouches().empty());
    harness.touchBegan(1, 200, 200);
    // A fresh single touch starts dragging again, which shows no stale touch is still counted.
    EXPECT_TRUE(view->isDragging());
}

TEST_F(ScrollViewTest, CancelledTouchStartsNoInertia) {
    view->setContentSize(Size(400, 3000));
    harness.touchBegan(1, 200, 200);
    harness.touchMoved(1, 200, 220);
    harness.touchMoved(1, 200, 260);
    // A cancel clears the touches and sets off no inertia, even after a drag that had moved 40
    // points.
    harness.touchCancelled(1, 200, 260);
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_FALSE(view->isDragging());
    EXPECT_TRUE(view->getTouches().empty());
}

TEST_F(ScrollViewTest, HiddenOrScaledParentsDecideWhatTheViewAccepts) {
    auto* parent = engine::Node::create();
    scene->addChild(parent);
    view->removeFromParent();
    parent->addChild(view);
    parent->setScale(0.5f);
    // Scale 0.5 halves both the position (100, 100) → (50, 50) and the size 400 × 300 → 200 × 150,
    // so the view covers x from 50 to 250.
    EXPECT_EQ(view->viewRect(), engine::Rect(50, 50, 200, 150));
    harness.touchBegan(1, 240, 190);
    EXPECT_EQ(view->getTouches().size(), 1u);
    harness.touchEnded(1, 240, 190);
    // x 260 lies past 250, so this touch is refused.
    harness.touchBegan(1, 260, 190);  // outside the scaled rectangle
    EXPECT_TRUE(view->getTouches().empty());
    harness.touchEnded(1, 260, 190);
    parent->setVisible(false);
    // A hidden parent makes the view refuse touches even inside its rectangle.
    harness.touchBegan(1, 100, 100);
    EXPECT_TRUE(view->getTouches().empty());
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheView) {
    view->setContentSize(Size(1000, 1000));
    view->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 1000, 1000));
    auto frame = harness.captureFrame();
    EXPECT_EQ(harness.pixelAt(frame, 110, 110).r, 255);
    EXPECT_EQ(harness.pixelAt(frame, 490, 390).r, 255);
    // The view spans x 100 to 500 and y 100 to 400, so x 510 and y 410 lie just outside it.
    EXPECT_EQ(harness.pixelAt(frame, 510, 200).r, 0) << "right of the view";
    EXPECT_EQ(harness.pixelAt(frame, 200, 410).r, 0) << "above the view";

    view->clipping = false;
    frame = harness.captureFrame();
    // With clipping off, the red content spreads past the view's right edge.
    EXPECT_EQ(harness.pixelAt(frame, 510, 200).r, 255);
}

TEST_F(ScrollViewTest, AViewOutsideAnEnclosingClipShowsNothing) {
    view->setContentSize(Size(1000, 1000));
    view->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 1000, 1000));
    auto* clip = engine::ClippingRectangleNode::create(Size(80, 80));
    view->removeFromParent();
    clip->addChild(view);
    clip->setPosition(Vec2(600, 600));
    // The view covers world (100, 100) to (500, 400) and the clip covers (600, 600) to (680, 680).
    // With no overlap, nothing is drawn, even at (300, 300) inside the view.
    view->setPosition(Vec2(-500, -500));  // the view lies left of and below the clip
    scene->addChild(clip);
    auto frame = harness.captureFrame();
    EXPECT_EQ(harness.pixelAt(frame, 640, 640).r, 0);
    EXPECT_EQ(harness.pixelAt(frame, 300, 300).r, 0);
}

TEST_F(ScrollViewTest, AnimatedScrollReplacesTheRunningOneAndADragStopsItsReports) {
    view->setContentSize(Size(400, 3000));
    view->animateScrollOffset(Vec2(0, -1000), 0.5f);
    harness.stepFrames(6);
    delegate.calls.clear();
    view->animateScrollOffset(Vec2(0, -200), 0.25f);
    // Starting a new animation ends the running one with a single scroll report.
    EXPECT_EQ(delegate.count("scroll"), 1) << "the interrupted one reports once";
    harness.step(0.5f);
    EXPECT_NEAR(offset().y, -200, 1e-3);

    view->animateScrollOffset(Vec2(0, -800), 0.5f);
    harness.stepFrames(2);
    harness.touchBegan(1, 200, 200);
    delegate.calls.clear();
    harness.stepFrames(3);
    // Beginning a touch stops the running animation's per-frame reports.
    EXPECT_EQ(delegate.count("scroll"), 0) << "the per-frame reports end when a drag starts";
    harness.touchEnded(1, 200, 200);
}

}  // namespace
