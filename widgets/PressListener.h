#pragma once

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Rect.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"

// The application's buttons: a touch that begins on the node dims it to
// opacity 192 and is swallowed; when the touch ends the node returns to 255,
// and the action runs only if the touch ended on the node.
class PressListener {
  public:
    // Registers the listener on node with scene-graph priority and returns it.
    // When enabled is given and answers false, touches pass through.
    static engine::EventListenerTouchOneByOne* attach(engine::Node* node, std::function<void()> action,
                                                      std::function<bool()> enabled = {});
    // The node's bounding box in world space (both corners converted, so a
    // scaled parent is taken into account).
    static engine::Rect worldBoundingBox(const engine::Node* node);
    static bool containsTouch(const engine::Node* node, const engine::Touch* touch);
};
