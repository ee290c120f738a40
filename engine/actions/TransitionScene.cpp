/*
 * Changes scenes by drawing the outgoing scene under the incoming one until a subclass's motion
 * calls finish. finish ends and cleans up the outgoing scene and asks the director to replace this
 * transition with the incoming scene. If the transition leaves before finishing, onExit and
 * cleanup pass the exit and the cleanup on to both scenes.
 */
#include "engine/actions/TransitionScene.h"

#include "engine/core/Director.h"

namespace engine {

bool TransitionScene::init(float duration, Scene* inScene) {
    if (!Scene::init() || !inScene) {
        return false;
    }
    duration_ = duration;
    inScene_ = inScene;
    // The outgoing scene is captured here, so it is whatever the director is running when the
    // transition is made.
    outScene_ = Director::getInstance()->getRunningScene();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (!inScene_->isRunning()) {
        inScene_->onEnter();
    }
    startTransition();
}

void TransitionScene::finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    // Moving outScene_ out empties it, so visit and collectDrawOrder stop drawing the outgoing
    // scene from here on.
    if (RefPtr<Scene> out = std::move(outScene_)) {
        outScene_ = nullptr;
        if (out->isRunning()) {
            out->onExit();
        }
        out->cleanup();
    }
    inScene_->setPosition(Vec2::zero());
    Director::getInstance()->replaceScene(inScene_.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Replaced before it finished: both scenes leave with it.
    if (!finished_) {
        for (Scene* scene : {inScene_.get(), outScene_.get()}) {
            if (scene && scene->isRunning()) {
                scene->onExit();
            }
        }
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!finished_) {
        for (Scene* scene : {inScene_.get(), outScene_.get()}) {
            if (scene) {
                scene->cleanup();
            }
        }
    }
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (outScene_) {
        outScene_->visit(renderer, parentTransform);
    }
    inScene_->visit(renderer, parentTransform);
}

void TransitionScene::collectDrawOrder(std::vector<Node*>& order) {
    order.push_back(this);
    if (outScene_) {
        outScene_->collectDrawOrder(order);
    }
    inScene_->collectDrawOrder(order);
}

}  // namespace engine
