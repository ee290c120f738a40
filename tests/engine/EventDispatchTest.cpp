/*
 * Drives the engine's event dispatcher through a headless harness and checks what registered
 * listeners hear. Mouse presses and wheel turns are injected through the harness and recorded in a
 * text log. Custom events are dispatched by name, with optional user data, and counted. Listeners
 * tied to nodes are checked for scene-graph order and for removal by node, with or without the
 * node's descendants. Listeners added with a fixed registration are removed by pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventMouse.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

TEST(MouseDispatch, ButtonsAndWheelReachListenersInDrawOrder) {
    HeadlessHarness harness;
    Scene* scene = harness.runScene();
    std::vector<std::string> log;
    auto* dispatcher = harness.director().getEventDispatcher();
    // Two nodes are added in order, and the expected log shows that the one added later, drawn on
    // top, hears each event first.
    for (const char* name : {"first", "second"}) {
        Node* node = Node::create();
        scene->addChild(node);
        auto* listener = EventListenerMouse::create();
        // The lambda captures the log by reference and the name by value; the name points at a
        // string literal, so it outlives the loop.
        listener->onMouseDown = [&log, name](EventMouse* event) {
            log.push_back(std::string(name) + " down " +
                          std::to_string(static_cast<int>(event->getMouseButton())) + " at " +
                          std::to_string(static_cast<int>(event->getCursorX())));
        };
        listener->onMouseScroll = [&log, name](EventMouse* event) {
            log.push_back(std::string(name) + " scroll " +
                          std::to_string(static_cast<int>(event->getScrollY())));
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    }
    // The log expects the middle button as value 2 and cursor x as 300, the coordinate passed
    // here.
    harness.mouseDown(EventMouse::MouseButton::BUTTON_MIDDLE, 300, 20);
    // A scroll y of -3 must reach both listeners unchanged and in the same top-first order.
    harness.mouseScroll(10, 10, 0, -3);
    EXPECT_EQ(log, (std::vector<std::string>{"second down 2 at 300", "first down 2 at 300",
                                             "second scroll -3", "first scroll -3"}));
}

TEST(CustomDispatch, ByNameSynchronouslyAndRemovableByTargetOrListener) {
    HeadlessHarness harness;
    Scene* scene = harness.runScene();
    auto* dispatcher = harness.director().getEventDispatcher();
    int onNode = 0;
    int fixed = 0;
    void* seenData = nullptr;
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    dispatcher->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("FOREGROUND",
                                    [&](EventCustom* event) {
                                        ++onNode;
                                        seenData = event->getUserData();
                                    }),
        node.get());
    // The returned listener is kept so it can be removed by pointer at the end.
    RefPtr<EventListenerCustom> global =
        dispatcher->addCustomEventListener("FOREGROUND", [&](EventCustom*) { ++fixed; });
    // A listener under another name must never fire; ADD_FAILURE marks the test failed without
    // stopping it.
    dispatcher->addCustomEventListener("OTHER", [&](EventCustom*) { ADD_FAILURE() << "wrong name heard"; });

    int data = 0;
    // The counts are checked right after the call, so delivery must happen inside
    // dispatchCustomEvent rather than on a later frame.
    dispatcher->dispatchCustomEvent("FOREGROUND", &data);
    EXPECT_EQ(onNode, 1);
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(seenData, &data);

    // This removes only listeners tied to the node. The one from addCustomEventListener keeps
    // hearing, so fixed goes from 1 to 2 while onNode stays at 1.
    dispatcher->removeEventListenersForTarget(node.get());
    dispatcher->dispatchCustomEvent("FOREGROUND");
    EXPECT_EQ(onNode, 1);
    EXPECT_EQ(fixed, 2);

    dispatcher->removeEventListener(global.get());
    dispatcher->dispatchCustomEvent("FOREGROUND");
    EXPECT_EQ(fixed, 2);
}

TEST(CustomDispatch, RecursiveRemovalForTargetCoversDescendants) {
    HeadlessHarness harness;
    Scene* scene = harness.runScene();
    auto* dispatcher = harness.director().getEventDispatcher();
    int heard = 0;
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent.get());
    for (Node* node : {parent.get(), child}) {
        dispatcher->addEventListenerWithSceneGraphPriority(
            EventListenerCustom::create("E", [&](EventCustom*) { ++heard; }), node);
    }
    dispatcher->dispatchCustomEvent("E");
    EXPECT_EQ(heard, 2);
    // With true, the removal also reaches the child's listener; removing only the parent's would
    // raise heard to 3 on the next dispatch.
    dispatcher->removeEventListenersForTarget(parent.get(), true);
    dispatcher->dispatchCustomEvent("E");
    EXPECT_EQ(heard, 2);
}

}  // namespace
