/*
 * Tests the director under the headless harness: the fixed design size and content scale,
 * replaceScene taking effect only after the current frame, a slide-in transition checked both by
 * position and by captured pixels, the autorelease pool being emptied each frame, and
 * stopAnimation suppressing frames. Each test makes its own harness, so the director starts fresh
 * every time.
 */
#include <gtest/gtest.h>

#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/TransitionSlideInT.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/render/LayerColor.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

TEST(Director, FixedDesignSizeAndContentScale) {
    HeadlessHarness harness;
    // The harness fixes a 1024 by 768 design size with a content scale of 2, and new scenes take
    // that size.
    EXPECT_EQ(harness.director().getVisibleSize(), Size(1024, 768));
    EXPECT_EQ(harness.director().getContentScaleFactor(), 2.0f);
    EXPECT_EQ(Scene::create()->getContentSize(), Size(1024, 768));
}

// The spinner is held by a RefPtr so it can still be examined after its scene is torn down.
TEST(Director, ReplaceSceneTakesEffectAfterTheFrameAndCleansUpTheOldScene) {
    HeadlessHarness harness;
    Scene* first = harness.runScene();
    RefPtr<Node> spinner = Node::create();
    first->addChild(spinner.get());
    spinner->runAction(RepeatForever::create(RotateBy::create(0.1f, 45)));
    Scene* second = Scene::create();
    harness.director().replaceScene(second);
    // Before a frame runs, the old scene is still the running one.
    EXPECT_EQ(harness.director().getRunningScene(), first);
    harness.stepFrames(1);
    EXPECT_EQ(harness.director().getRunningScene(), second);
    // The scene swap stops the old scene's nodes and clears their actions.
    EXPECT_FALSE(spinner->isRunning());
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(second->isRunning());
}

TEST(Director, SlideInFromTheTopMovesTheNewSceneDownOverTheOld) {
    HeadlessHarness harness;
    RefPtr<Scene> first = harness.runScene();  // held to look at it after it has gone
    first->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    Scene* second = Scene::create();
    second->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    // The first frame starts the transition. The next 0.25 s is half of its 0.5 s, so the new
    // scene sits at y 384, half of 768, above the old one.
    harness.director().replaceScene(TransitionSlideInT::create(0.5f, second));
    harness.stepFrames(1);
    harness.step(0.25f);
    EXPECT_NEAR(second->getPositionY(), 384, 1e-2);
    SurfacePtr frame = harness.captureFrame();
    // Given y 384 for the new scene, y 700 falls in its lower half, which is now near the top of
    // the screen, and y 100 is still covered by the old scene.
    EXPECT_EQ(harness.pixelAt(frame, 10, 700).r, 255);  // the new scene's lower half, at the top
    EXPECT_EQ(harness.pixelAt(frame, 10, 100).b, 255);  // the old scene still below
    // The transition finishes, leaves the new scene at the origin and stops the old one.
    harness.step(0.25f);
    EXPECT_EQ(harness.director().getRunningScene(), second);
    EXPECT_EQ(second->getPosition(), Vec2(0, 0));
    EXPECT_FALSE(first->isRunning());
}

TEST(Director, EveryFrameDrainsTheAutoreleasePool) {
    HeadlessHarness harness;
    harness.runScene();
    // Node::create adds an object to the autorelease pool, and one frame empties it.
    Node::create();
    EXPECT_GT(AutoreleasePool::getInstance().size(), 0u);
    harness.stepFrames(1);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
}

TEST(Director, StoppedAnimationRunsNoFrames) {
    HeadlessHarness harness;
    harness.runScene();
    // While animation is stopped, stepping counts no frames. Frames count again once it is
    // restarted.
    harness.director().stopAnimation();
    harness.stepFrames(5);
    EXPECT_EQ(harness.director().getTotalFrames(), 0u);
    harness.director().startAnimation();
    harness.stepFrames(5);
    EXPECT_EQ(harness.director().getTotalFrames(), 5u);
}

}  // namespace
