/*
 * Scene creation through createObject, sizing each scene to the visible area once base node setup
 * succeeds.
 */
#include "engine/core/Scene.h"

namespace engine {

Scene* Scene::create() {
    return createObject<Scene>();
}

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    coverVisibleArea();
    return true;
}

}  // namespace engine
