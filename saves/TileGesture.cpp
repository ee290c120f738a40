/*
 * Tells a tap from a long press on one node, one touch at a time. A touch on the visible target
 * dims it and starts a hold timer, and moving beyond moveLimit before the hold ends cancels the
 * press. Once the touch is held, the listener starts swallowing touches and a second timer fires
 * the long press. reset returns every flag, the opacity and the swallowing to the idle state.
 */
#include "saves/TileGesture.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "widgets/PressListener.h"

void TileGesture::attach(engine::Node* target, std::function<void()> onTap,
                         std::function<void()> onLongPress) {
    target_ = target;
    onTap_ = std::move(onTap);
    onLongPress_ = std::move(onLongPress);
    listener_ = engine::EventListenerTouchOneByOne::create();
    // Without swallowing at first, other listeners also get the touch until it is held.
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        if (touching || !target_->isVisible() || !PressListener::containsTouch(target_, touch)) {
            return false;
        }
        began(touch);
        return true;
    };
    listener_->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        // Once the touch is held, movement no longer cancels it.
        if (!touching || touch->getId() != touchId || held) {
            return;
        }
        if (touchStart.distance(touch->getLocation()) >= moveLimit) {
            moved = true;
            target_->stopAllActions();
            target_->setOpacity(255);
        }
    };
    listener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        if (!touching || touch->getId() != touchId) {
            return;
        }
        // A tap is reported when the finger did not move before the hold, no long press fired, and
        // the touch ends on the target; reset runs first so the callback finds the gesture idle.
        bool report = (held || !moved) && !longPressFired && PressListener::containsTouch(target_, touch);
        reset();
        if (report && onTap_) {
            onTap_();
        }
    };
    listener_->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) {
        if (touching && touch->getId() == touchId) {
            reset();
        }
    };
    target->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, target);
}

void TileGesture::began(engine::Touch* touch) {
    touching = true;
    moved = false;
    held = false;
    longPressFired = false;
    touchStart = touch->getLocation();
    touchId = touch->getId();
    target_->setOpacity(150);
    target_->stopAllActions();
    auto* hold = engine::CallFunc::create([this] {
        if (moved) {
            return;
        }
        listener_->setSwallowTouches(true);
        held = true;
        if (!onLongPress_) {
            return;
        }
        target_->runAction(engine::Sequence::create(engine::DelayTime::create(longPressTime),
                                                    engine::CallFunc::create([this] {
                                                        longPressFired = true;
                                                        target_->setOpacity(255);
                                                        onLongPress_();
                                                    })));
    });
    // A long press thus needs holdTime plus longPressTime without moving.
    target_->runAction(engine::Sequence::create(engine::DelayTime::create(holdTime), hold));
}

void TileGesture::reset() {
    touching = false;
    moved = false;
    held = false;
    touchId = -1;
    listener_->setSwallowTouches(false);
    target_->setOpacity(255);
    target_->stopAllActions();
}
