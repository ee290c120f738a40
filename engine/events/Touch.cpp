/*
 * Starts all three locations at the touch-down point, so the first delta is zero.
 */
#include "engine/events/Touch.h"

namespace engine {

bool Touch::init(int id, Vec2 location) {
    id_ = id;
    location_ = previousLocation_ = startLocation_ = location;
    return true;
}

void Touch::moveTo(Vec2 location) {
    previousLocation_ = location_;
    location_ = location;
}

}  // namespace engine
