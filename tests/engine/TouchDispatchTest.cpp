/*
 * Checks how the event dispatcher hands one-by-one touches to listeners tied to scene nodes: the
 * order began is offered in, how claiming and swallowing decide who hears the rest of a touch, and
 * what a Touch carries. It also covers listeners or nodes going away mid-touch and a running scene
 * transition. The fixture builds named nodes under the running scene, each with a listener that
 * logs "name:phase" into one shared log, which takeLog reads and empties between checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/TransitionSlideInB.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

// A scene with named nodes, each with a one-by-one listener that records
// every call as "name:phase" and claims (or not) as configured.
class TouchDispatch : public ::testing::Test {
  protected:
    // One node with its listener; claims is read by onTouchBegan at call time, so changing it
    // later changes the answer.
    struct Probe {
        RefPtr<Node> node;
        RefPtr<EventListenerTouchOneByOne> listener;
        bool claims = true;
    };

    void SetUp() override { scene_ = harness_.runScene(); }

    // Adds or replaces the probe under name and puts its node under parent (the scene when null)
    // at z. Its listener is registered with scene-graph priority, so its turn follows the node's
    // place in drawing order. References returned stay valid after later adds because std::map
    // does not move its elements on insertion.
    Probe& add(const std::string& name, Node* parent, int z, bool claims, bool swallows) {
        Probe& probe = probes_[name];
        probe.node = Node::create();
        probe.claims = claims;
        (parent ? parent : scene_)->addChild(probe.node.get(), z);
        probe.listener = EventListenerTouchOneByOne::create();
        probe.listener->setSwallowTouches(swallows);
        // Looks the probe up again instead of capturing it, so it sees claims as it is when began
        // arrives.
        probe.listener->onTouchBegan = [this, name](Touch*, Event*) {
            log_.push_back(name + ":began");
            return probes_[name].claims;
        };
        probe.listener->onTouchMoved = [this, name](Touch*, Event*) { log_.push_back(name + ":moved"); };
        probe.listener->onTouchEnded = [this, name](Touch*, Event*) { log_.push_back(name + ":ended"); };
        probe.listener->onTouchCancelled = [this, name](Touch*, Event*) {
            log_.push_back(name + ":cancelled");
        };
        harness_.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(probe.listener.get(),
                                                                                         probe.node.get());
        return probe;
    }

    std::vector<std::string> takeLog() { return std::exchange(log_, {}); }

    HeadlessHarness harness_;
    Scene* scene_ = nullptr;
    std::map<std::string, Probe> probes_;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

// Began is offered in reverse draw order, so top (z 5) comes first. Among the parent's children,
// childA comes before childB because, at equal z, the one added later draws later. The parent
// draws after its negative-z child below, so below is last. Nothing claims, so every listener is
// offered.
TEST_F(TouchDispatch, BeganIsOfferedFromTheNodeDrawnLastToTheNodeDrawnFirst) {
    Probe& parent = add("parent", nullptr, 0, false, false);
    add("below", parent.node.get(), -1, false, false);
    add("childB", parent.node.get(), 1, false, false);
    add("childA", parent.node.get(), 1, false, false);
    add("top", nullptr, 5, false, false);
    harness_.touchBegan(0, 10, 10);
    EXPECT_EQ(takeLog(), (Log{"top:began", "childA:began", "childB:began", "parent:began", "below:began"}));
}

// bottom claims but never hears the began, since middle, drawn above it, claimed and swallowed.
TEST_F(TouchDispatch, SwallowingClaimStopsTheBeganAndOwnsTheRestOfTheTouch) {
    add("bottom", nullptr, 0, true, false);
    add("middle", nullptr, 1, true, true);
    add("top", nullptr, 2, false, true);
    harness_.touchBegan(0, 1, 1);
    harness_.touchMoved(0, 2, 2);
    harness_.touchEnded(0, 3, 3);
    // "top" declines, so its swallowing does not matter; "middle" claims and swallows.
    EXPECT_EQ(takeLog(), (Log{"top:began", "middle:began", "middle:moved", "middle:ended"}));
}

// Without swallowing, both claimers get every later phase, still top first.
TEST_F(TouchDispatch, TwoListenersBothClaimANonSwallowedTouch) {
    add("bottom", nullptr, 0, true, false);
    add("top", nullptr, 1, true, false);
    harness_.touchBegan(0, 1, 1);
    harness_.touchMoved(0, 2, 2);
    harness_.touchCancelled(0, 2, 2);
    EXPECT_EQ(takeLog(), (Log{"top:began", "bottom:began", "top:moved", "bottom:moved", "top:cancelled",
                              "bottom:cancelled"}));
}

// scroll swallows but sits below card, which does not, so both claim. While card swallows, the
// second move reaches card only; once it stops swallowing, the end reaches both again.
TEST_F(TouchDispatch, AClaimerThatStartsSwallowingMidTouchTakesTheMovesAway) {
    add("scroll", nullptr, 0, true, true);
    Probe& card = add("card", nullptr, 1, true, false);
    harness_.touchBegan(0, 1, 1);
    harness_.touchMoved(0, 2, 2);
    card.listener->setSwallowTouches(true);
    harness_.touchMoved(0, 3, 3);
    card.listener->setSwallowTouches(false);
    harness_.touchEnded(0, 4, 4);
    EXPECT_EQ(takeLog(), (Log{"card:began", "scroll:began", "card:moved", "scroll:moved", "card:moved",
                              "card:ended", "scroll:ended"}));
}

// The probe claims both fingers, but only finger 3 moves, so the handler runs once. Delta is
// location minus previous location: (15,18) - (10,20) = (5,-2). Neither touch has ended, so two
// stay active.
TEST_F(TouchDispatch, TouchCarriesIdAndLocations) {
    Probe& probe = add("probe", nullptr, 0, true, false);
    std::vector<Touch*> seen;
    probe.listener->onTouchMoved = [&](Touch* touch, Event*) {
        seen.push_back(touch);
        EXPECT_EQ(touch->getId(), 3);
        EXPECT_EQ(touch->getStartLocation(), Vec2(10, 20));
        EXPECT_EQ(touch->getPreviousLocation(), Vec2(10, 20));
        EXPECT_EQ(touch->getLocation(), Vec2(15, 18));
        EXPECT_EQ(touch->getDelta(), Vec2(5, -2));
    };
    harness_.touchBegan(3, 10, 20);
    harness_.touchBegan(4, 500, 500);  // a second finger at the same time
    harness_.touchMoved(3, 15, 18);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(harness_.director().getInputRouter()->getActiveTouchCount(), 2u);
}

// bottom is removed before its turn at the began, so it never hears it, and top, removed too, gets
// no ended. late, added during the dispatch, hears neither phase of that touch, only the next one.
TEST_F(TouchDispatch, RemovalDuringDispatchIsSafeAndRemovedListenersHearNothingMore) {
    Probe& bottom = add("bottom", nullptr, 0, true, false);
    Probe& top = add("top", nullptr, 1, true, false);
    top.listener->onTouchBegan = [&](Touch*, Event*) {
        log_.push_back("top:began");
        // Remove itself and the listener after it, and add a new one.
        auto* dispatcher = harness_.director().getEventDispatcher();
        dispatcher->removeEventListener(top.listener.get());
        dispatcher->removeEventListener(bottom.listener.get());
        add("late", nullptr, 2, true, false);
        return true;
    };
    harness_.touchBegan(0, 1, 1);
    harness_.touchEnded(0, 1, 1);
    EXPECT_EQ(takeLog(), (Log{"top:began"}));
    harness_.touchBegan(1, 1, 1);
    EXPECT_EQ(takeLog(), (Log{"late:began"}));
}

// Both nodes claim; once claimer's node leaves the scene, its listener is skipped for the ended.
// The detached node was never in the scene, so its listener hears nothing. removed's listener
// stays registered while its node is out and hears again once the node returns.
TEST_F(TouchDispatch, ListenersOfNodesOutsideTheRunningSceneHearNothing) {
    Probe& removed = add("removed", nullptr, 0, true, false);
    Probe& claimer = add("claimer", nullptr, 1, true, false);
    harness_.touchBegan(0, 1, 1);
    // The claimer's node leaves the scene mid-touch; the other stays.
    claimer.node->removeFromParent();
    harness_.touchEnded(0, 1, 1);
    EXPECT_EQ(takeLog(), (Log{"claimer:began", "removed:began", "removed:ended"}));

    removed.node->removeFromParent();
    RefPtr<Node> detached = Node::create();
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        log_.push_back("detached:began");
        return true;
    };
    harness_.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                     detached.get());
    harness_.touchBegan(1, 1, 1);
    EXPECT_TRUE(takeLog().empty());
    // Back in the scene, it hears again.
    scene_->addChild(removed.node.get());
    harness_.touchBegan(2, 1, 1);
    EXPECT_EQ(takeLog(), (Log{"removed:began"}));
}

TEST_F(TouchDispatch, DestroyingANodeRemovesItsListeners) {
    Probe& probe = add("doomed", nullptr, 0, true, false);
    // Holding its own reference keeps the listener alive after the node goes, so its registration
    // can still be checked.
    RefPtr<EventListenerTouchOneByOne> listener = probe.listener;
    auto* dispatcher = harness_.director().getEventDispatcher();
    const std::size_t before = dispatcher->getListenerCount();
    probe.node->removeFromParent();
    probe.node = nullptr;
    EXPECT_TRUE(listener->isRegistered());
    harness_.stepFrames(1);  // the end of the frame lets go of the last reference
    EXPECT_EQ(dispatcher->getListenerCount(), before - 1);
    EXPECT_FALSE(listener->isRegistered());
}

// The copy shares the original's handlers, so its calls log as "original", and it starts with no
// claimed touches. Attached after touch 0 began, it never claimed that touch, so the ended reaches
// only the original. On touch 1 the copy, at z 3, claims and swallows first, and the original is
// not offered.
TEST_F(TouchDispatch, CloneCopiesHandlersAndSwallowingButNotClaims) {
    Probe& original = add("original", nullptr, 0, true, true);
    harness_.touchBegan(0, 1, 1);
    RefPtr<EventListenerTouchOneByOne> copy = original.listener->clone();
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_FALSE(copy->hasClaimed(nullptr));
    RefPtr<Node> other = Node::create();
    scene_->addChild(other.get(), 3);
    harness_.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(copy.get(), other.get());
    harness_.touchEnded(0, 1, 1);
    harness_.touchBegan(1, 1, 1);
    // The clone (drawn above) swallows with the original's handler.
    EXPECT_EQ(takeLog(), (Log{"original:began", "original:ended", "original:began"}));
}

// During the transition touches reach no listener; after another 0.5 seconds it has finished and
// next is running.
TEST_F(TouchDispatch, TouchesAreIgnoredWhileATransitionRuns) {
    add("old", nullptr, 0, true, false);
    Scene* next = Scene::create();
    harness_.director().replaceScene(TransitionSlideInB::create(0.5f, next));
    harness_.stepFrames(1);
    EXPECT_TRUE(harness_.director().isTransitioning());
    harness_.touchBegan(0, 1, 1);
    EXPECT_TRUE(takeLog().empty());
    harness_.step(0.5f);
    EXPECT_FALSE(harness_.director().isTransitioning());
    EXPECT_EQ(harness_.director().getRunningScene(), next);
}

}  // namespace
