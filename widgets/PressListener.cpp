#include "widgets/PressListener.h"

#include <algorithm>

#include "engine/events/EventDispatcher.h"

using engine::Node;
using engine::Rect;
using engine::Touch;
using engine::Vec2;

Rect PressListener::worldBoundingBox(const Node* node) {
    Rect box = node->getBoundingBox();
    const Node* parent = node->getParent();
    if (!parent) {
        return box;
    }
    Vec2 lower = parent->convertToWorldSpace(box.origin);
    Vec2 upper = parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
    return Rect(std::min(lower.x, upper.x), std::min(lower.y, upper.y), std::abs(upper.x - lower.x),
                std::abs(upper.y - lower.y));
}

bool PressListener::containsTouch(const Node* node, const Touch* touch) {
    return worldBoundingBox(node).containsPoint(touch->getLocation());
}

engine::EventListenerTouchOneByOne* PressListener::attach(Node* node, std::function<void()> action,
                                                          std::function<bool()> enabled) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [node, enabled](Touch* touch, engine::Event*) {
        if ((enabled && !enabled()) || !node->isVisible() || !containsTouch(node, touch)) {
            return false;
        }
        node->setOpacity(192);
        return true;
    };
    listener->onTouchEnded = [node, action](Touch* touch, engine::Event*) {
        node->setOpacity(255);
        if (action && containsTouch(node, touch)) {
            // The action may remove the node and this listener; keep a copy.
            auto run = action;
            run();
        }
    };
    listener->onTouchCancelled = [node](Touch*, engine::Event*) { node->setOpacity(255); };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}
