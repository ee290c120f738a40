#pragma once

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Vec2.h"
#include "engine/events/EventListenerTouchOneByOne.h"

// Tells a tap from a scroll on one part of a list tile. The listener does not
// swallow at first, so the list below scrolls with the finger; a touch held
// still for 0.3 s starts swallowing (the list stops following), and, when a
// long press is wanted, one held 2.3 s in all reports it.
class TileGesture {
  public:
    static constexpr float holdTime = 0.3f;
    static constexpr float longPressTime = 2.0f;  // after the hold
    static constexpr float moveLimit = 10.0f;

    // Registers the listener on target. onLongPress may be empty.
    void attach(engine::Node* target, std::function<void()> onTap, std::function<void()> onLongPress);

    int touchId = -1;
    bool touching = false;
    bool moved = false;
    bool held = false;
    bool longPressFired = false;
    engine::Vec2 touchStart;

  private:
    void began(engine::Touch* touch);
    void reset();

    engine::Node* target_ = nullptr;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;  // owned by the dispatcher
    std::function<void()> onTap_;
    std::function<void()> onLongPress_;
};
