/*
 * Creates layers that, once the base node initialises, cover the whole visible area.
 */
#include "engine/core/Layer.h"

namespace engine {

Layer* Layer::create() {
    return createObject<Layer>();
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    coverVisibleArea();
    return true;
}

}  // namespace engine
