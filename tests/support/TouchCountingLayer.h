#pragma once

// A layer standing in for a screen under an overlay: it claims every touch
// that reaches it and counts them, so a test can tell what got through.
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"

namespace testsupport {

inline engine::Layer* addTouchCountingLayer(engine::Scene* scene, int& touches) {
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&touches](engine::Touch*, engine::Event*) {
        ++touches;
        return true;
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return layer;
}

}  // namespace testsupport
