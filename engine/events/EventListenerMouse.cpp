/*
 * Creates mouse listeners; a clone copies all four handlers, any of which may be empty.
 */
#include "engine/events/EventListenerMouse.h"

namespace engine {

EventListenerMouse* EventListenerMouse::create() {
    return createObject<EventListenerMouse>();
}

EventListenerMouse* EventListenerMouse::clone() const {
    EventListenerMouse* copy = create();
    copy->onMouseDown = onMouseDown;
    copy->onMouseUp = onMouseUp;
    copy->onMouseMove = onMouseMove;
    copy->onMouseScroll = onMouseScroll;
    return copy;
}

}  // namespace engine
