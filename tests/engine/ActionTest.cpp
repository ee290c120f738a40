/*
 * Tests the engine's actions and per-node schedules by stepping a headless harness whose frames
 * each advance 1/60 s, then reading node state after a known number of frames. The Actions fixture
 * gives every test a fresh harness, a running scene and one node attached to it. Because the node
 * is running, its actions and schedules advance from the first stepped frame. The tests trace by
 * frame count how timed actions interpolate, how sequences, repeats and spawns hand time between
 * their steps, and how stopping or removal ends work mid-frame. The last test builds its own
 * harness and uses raw node pointers instead of the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionTween.h"
#include "engine/actions/ActionTweenDelegate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseExponentialOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

// Each test runs with a new harness, scene and node, so no action or schedule carries over from
// one test to the next.
class Actions : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = harness_.runScene();
        node_ = Node::create();
        scene_->addChild(node_.get());
    }

    // Declared first, so it is destroyed last, after node_ has dropped its reference.
    HeadlessHarness harness_;
    Scene* scene_ = nullptr;
    RefPtr<Node> node_;
};

// MoveTo over 0.2 s is 12 frames of 10 units each, so after frame n the x position is 10n.
TEST_F(Actions, MoveThenCallFiresOnTheTwelfthFrameOfSixtyPerSecond) {
    int calledOnFrame = 0;
    int frame = 0;
    node_->runAction(Sequence::create(MoveTo::create(0.2f, Vec2(120, 0)),
                                      CallFunc::create([&] { calledOnFrame = frame; }), nullptr));
    // When the loop exits, frame is 12, and the lambda reads frame by reference, so a callback run
    // in the next step records 12.
    for (frame = 1; frame <= 11; ++frame) {
        harness_.stepFrames(1);
        EXPECT_NEAR(node_->getPositionX(), 10.0f * static_cast<float>(frame), 1e-3) << "frame " << frame;
    }
    EXPECT_EQ(calledOnFrame, 0);
    harness_.stepFrames(1);
    // The move ends exactly on frame 12, and the CallFunc runs in that same frame rather than one
    // frame later.
    EXPECT_EQ(calledOnFrame, 12);
    EXPECT_EQ(node_->getPosition(), Vec2(120, 0));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// The first move takes 6 frames. The remaining 3 frames of the 9 stepped (0.05 s) go into the
// second move, which takes y from 0 halfway to 100.
TEST_F(Actions, SequenceCarriesLeftoverTimeAcrossSteps) {
    std::vector<float> xs;
    node_->runAction(
        Sequence::create(MoveTo::create(0.1f, Vec2(100, 0)), MoveTo::create(0.1f, Vec2(100, 100))));
    harness_.step(0.15f);  // 9 frames: 0.05 s into the second move
    EXPECT_NEAR(node_->getPositionX(), 100, 1e-3);
    // The looser tolerance allows for the frame deltas summed in float.
    EXPECT_NEAR(node_->getPositionY(), 50, 1e-2);
}

// Each 45 degree turn takes 0.1 s. 0.35 s is three and a half turns, giving 157.5, and one more
// second adds ten turns (450). The angle is not wrapped to 360.
TEST_F(Actions, RepeatForeverKeepsTurning) {
    node_->runAction(RepeatForever::create(RotateBy::create(0.1f, 45)));
    harness_.step(0.35f);  // 21 frames
    EXPECT_NEAR(node_->getRotation(), 157.5f, 1e-2);
    harness_.step(1.0f);
    EXPECT_NEAR(node_->getRotation(), 157.5f + 450, 1e-2);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
}

// The delay is 3 frames and the step covers 6. RemoveSelf runs on frame 3, which detaches the
// node, stops its other actions and unschedules "tick", so the trailing CallFunc never runs.
TEST_F(Actions, RemoveSelfWithCleanupStopsTheRestAndOtherActions) {
    bool after = false;
    int ticks = 0;
    node_->schedule([&](float) { ++ticks; }, "tick");
    node_->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    node_->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(),
                                      CallFunc::create([&] { after = true; })));
    harness_.step(0.1f);
    EXPECT_EQ(node_->getParent(), nullptr);
    EXPECT_FALSE(after);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node_->isScheduled("tick"));
    // The removal came in frame 3's action step, before its schedules.
    EXPECT_EQ(ticks, 2);
}

// A node outside the scene is not running. Its move and its schedule stay queued through half a
// second and start only when it joins the scene.
TEST_F(Actions, ActionsAndSchedulesWaitWhileTheNodeIsNotRunning) {
    RefPtr<Node> loose = Node::create();
    float total = 0;
    loose->runAction(MoveTo::create(0.1f, Vec2(60, 0)));
    loose->schedule([&](float dt) { total += dt; }, "sum");
    harness_.step(0.5f);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
    EXPECT_EQ(total, 0);
    scene_->addChild(loose.get());
    harness_.stepFrames(3);
    // MoveTo to 60 over 0.1 s is 10 units a frame, so 3 frames give 30. The earlier half second
    // does not count toward it.
    EXPECT_NEAR(loose->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(total, 3.0f / 60, 1e-6);
    loose->removeFromParentAndCleanup(true);
}

// The move covers 1 unit a frame and is stopped after 10. The scale keeps going for 20 frames in
// all, reaching 1 + 2 * 20/60, and stays there once everything is stopped.
TEST_F(Actions, StopActionAndStopAllLeaveTheNodeWhereItIs) {
    Action* move = node_->runAction(MoveTo::create(1, Vec2(60, 0)));
    node_->runAction(ScaleTo::create(1, 3));
    harness_.stepFrames(10);
    node_->stopAction(move);
    harness_.stepFrames(10);
    EXPECT_NEAR(node_->getPositionX(), 10, 1e-3);
    EXPECT_NEAR(node_->getScale(), 1 + 2 * 20.0f / 60, 1e-3);
    node_->stopAllActions();
    harness_.stepFrames(10);
    EXPECT_NEAR(node_->getScale(), 1 + 2 * 20.0f / 60, 1e-3);
}

// The first callback stops every action on the node, including the sequence that is running it, so
// the second callback never fires even with a spare frame.
TEST_F(Actions, StopAllActionsFromACallbackEndsTheSequence) {
    int calls = 0;
    node_->runAction(Sequence::create(CallFunc::create([&] {
                                          ++calls;
                                          node_->stopAllActions();
                                      }),
                                      CallFunc::create([&] { ++calls; })));
    harness_.stepFrames(2);
    EXPECT_EQ(calls, 1);
}

// The fade takes 6 frames and each repeat takes 3. After 0.1 s the fade is done and two repeats
// have fired. After 0.2 s the scale has landed exactly and the third repeat has fired. The final
// 0.2 s shows that Repeat stops after three.
TEST_F(Actions, SpawnRepeatAndFadesReachTheirEnds) {
    int repeats = 0;
    node_->setOpacity(0);
    node_->runAction(Spawn::create(FadeIn::create(0.1f), ScaleTo::create(0.2f, 2, 4)));
    node_->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++repeats; })), 3));
    harness_.step(0.1f);
    EXPECT_EQ(node_->getOpacity(), 255);
    EXPECT_EQ(repeats, 2);
    harness_.step(0.1f);
    EXPECT_EQ(node_->getScaleX(), 2);
    EXPECT_EQ(node_->getScaleY(), 4);
    EXPECT_EQ(repeats, 3);
    node_->runAction(FadeOut::create(0.05f));
    harness_.step(0.05f);
    EXPECT_EQ(node_->getOpacity(), 0);
    harness_.step(0.2f);
    EXPECT_EQ(repeats, 3);
}

// From 350 to 10 the short way is +20 over 6 frames. Three frames give 360, and the end is 370
// rather than 10.
TEST_F(Actions, RotateToTakesTheShortWayAndTurnsIn3D) {
    node_->setRotation(350);
    node_->runAction(RotateTo::create(0.1f, 10));
    harness_.stepFrames(3);
    EXPECT_NEAR(node_->getRotation(), 360, 1e-3);
    harness_.stepFrames(3);
    EXPECT_NEAR(node_->getRotation(), 370, 1e-3);

    // A card flip: edge-on at 90, then mirrored at 180.
    node_->runAction(
        Sequence::create(RotateTo::create(0.2f, Vec3(0, 90, 0)), RotateTo::create(0.2f, Vec3(0, 180, 0))));
    harness_.step(0.2f);
    EXPECT_NEAR(node_->getRotation3D().y, 90, 1e-3);
    harness_.step(0.2f);
    EXPECT_NEAR(node_->getRotation3D().y, 180, 1e-3);
}

// The move is 18 frames long. 2 frames is a ninth of it, already past half the distance, and after
// all 18 the eased move lands exactly on 100.
TEST_F(Actions, EaseExponentialOutIsFastFirstAndEndsExactly) {
    node_->runAction(EaseExponentialOut::create(MoveTo::create(0.3f, Vec2(100, 0))));
    harness_.stepFrames(2);  // a ninth of the time: 1 - 2^(-10/9) of the way
    EXPECT_NEAR(node_->getPositionX(), 53.71f, 0.02f);
    harness_.stepFrames(16);
    EXPECT_EQ(node_->getPositionX(), 100);
}

TEST_F(Actions, CallFuncNIsGivenItsNode) {
    Node* seen = nullptr;
    node_->runAction(CallFuncN::create([&](Node* node) { seen = node; }));
    harness_.stepFrames(1);
    EXPECT_EQ(seen, node_.get());
}

// A node that is also a tween delegate and keeps every (key, value) pair it is handed, in order.
class TweenNode : public Node, public ActionTweenDelegate {
  public:
    static TweenNode* create() { return createObject<TweenNode>(); }
    void updateTweenAction(float value, const std::string& key) override { values.emplace_back(key, value); }
    std::vector<std::pair<std::string, float>> values;
};

// A 0.05 s tween is 3 frames. From 1 toward 0.4 the values run 0.8, 0.6, 0.4, with the last one
// exact.
TEST_F(Actions, TweenHandsEachStepToTheTarget) {
    RefPtr<TweenNode> node = TweenNode::create();
    scene_->addChild(node.get());
    node->runAction(ActionTween::create(0.05f, "zoom", 1, 0.4f));
    harness_.step(0.05f);
    ASSERT_EQ(node->values.size(), 3u);
    EXPECT_EQ(node->values[0].first, "zoom");
    EXPECT_NEAR(node->values[0].second, 0.8f, 1e-4);
    EXPECT_NEAR(node->values[2].second, 0.4f, 1e-6);
}

// 15 frames at 60 per second. The per-frame callback gets each frame's 1/60, while the 0.1 s
// interval fires at 0.1 and 0.2 and is given the time gathered since its last call.
TEST_F(Actions, SchedulesGetTheFrameDeltaAndIntervalsTheirGatheredTime) {
    std::vector<float> everyFrame;
    std::vector<float> everyTenth;
    node_->schedule([&](float dt) { everyFrame.push_back(dt); }, "frame");
    node_->schedule([&](float dt) { everyTenth.push_back(dt); }, 0.1f, "tenth");
    harness_.step(0.25f);  // 15 frames
    EXPECT_EQ(everyFrame.size(), 15u);
    EXPECT_FLOAT_EQ(everyFrame.front(), 1.0f / 60);
    ASSERT_EQ(everyTenth.size(), 2u);
    EXPECT_NEAR(everyTenth[0], 0.1f, 1e-5);
    // After this, the per-frame callback receives nothing more.
    node_->unschedule("frame");
    harness_.stepFrames(1);
    EXPECT_EQ(everyFrame.size(), 15u);
}

// 0.5 s is 30 frames at 60 per second, and the frame count starts at zero for a fresh harness.
TEST_F(Actions, FrameClockAdvancesByTheSteppedTime) {
    const double before = harness_.director().getTotalTime();
    harness_.step(0.5f);
    EXPECT_NEAR(harness_.director().getTotalTime() - before, 0.5, 1e-6);
    EXPECT_EQ(harness_.director().getTotalFrames(), 30u);
}

}  // namespace

namespace {

// Stopping every action of a node stops all of them, however many it runs,
// inside a frame or outside one.
TEST(ActionManagerStop, StopAllActionsStopsEveryActionOfTheNode) {
    // Nodes here are plain pointers owned by the scene. Four endless rotations run on one node and
    // one on another, and stopping all actions must freeze only the first node.
    engine::HeadlessHarness harness;
    auto* scene = harness.runScene();
    auto* node = engine::Node::create();
    auto* other = engine::Node::create();
    scene->addChild(node);
    scene->addChild(other);
    for (int i = 0; i < 4; ++i) {
        node->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 10)));
    }
    other->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 10)));
    harness.stepFrames(2);
    node->stopAllActions();
    float rotation = node->getRotation();
    harness.step(0.5f);
    EXPECT_EQ(node->getRotation(), rotation);
    EXPECT_NE(other->getRotation(), 0);  // other nodes keep theirs

    // From inside an action's callback, during the frame.
    for (int i = 0; i < 3; ++i) {
        node->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 10)));
    }
    // The callback stops the node's actions while the action list is being stepped, so the three
    // rotations started just before it must end too.
    node->runAction(engine::CallFunc::create([node] { node->stopAllActions(); }));
    harness.stepFrames(2);
    rotation = node->getRotation();
    harness.step(0.5f);
    EXPECT_EQ(node->getRotation(), rotation);
}

}  // namespace
