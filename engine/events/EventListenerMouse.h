/*
 * Declares the mouse listener: four public handlers, each optional.
 */
#pragma once

#include <functional>

#include "engine/events/EventListener.h"

namespace engine {

class EventMouse;

// Hears mouse buttons, movement and the wheel.
class EventListenerMouse : public EventListener {
  public:
    static EventListenerMouse* create();
    bool init() { return true; }

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

    EventListenerMouse* clone() const override;

    // Every mouse listener shares this fixed id; checkAvailable is not overridden, so one with no
    // handlers still counts as available.
    EventListenerMouse() : EventListener(Type::mouse, "__mouse") {}
};

}  // namespace engine
