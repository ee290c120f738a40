/*
 * Keeps the touches in progress by id and turns each began, moved, ended or cancelled call into a
 * one-touch EventTouch for the director's dispatcher; mouse calls become EventMouse objects on the
 * stack. While the director runs a transition, new touches are refused and existing ones update
 * their position without dispatching.
 */
#include "engine/events/InputRouter.h"

#include "engine/core/Director.h"
#include "engine/events/EventTouch.h"

namespace engine {

namespace {

bool inputBlocked() {
    return Director::getInstance()->isTransitioning();
}

// Touches, buttons and the wheel are shown at once; a bare mouse move shows
// only what its listeners change.
void dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    Director::requestRedraw();
    EventTouch event(code, {touch});
    Director::getInstance()->getEventDispatcher()->dispatchTouchEvent(&event);
}

void dispatchMouse(EventMouse& event) {
    if (event.getMouseEventType() != EventMouse::MouseEventType::MOUSE_MOVE) {
        Director::requestRedraw();
    }
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace

void InputRouter::touchBegan(int id, float x, float y) {
    // A refused began is not recorded, so later moves and the end of that id are ignored too; with
    // ten touches down, an eleventh is refused.
    if (touches_.contains(id) || touches_.size() >= kMaxTouches || inputBlocked()) {
        return;
    }
    RefPtr<Touch> touch = createObject<Touch>(id, Vec2(x, y));
    // Stored before dispatch, so listeners already count it as active.
    touches_[id] = touch;
    dispatchTouch(EventTouch::EventCode::BEGAN, touch.get());
}

void InputRouter::touchMoved(int id, float x, float y) {
    auto found = touches_.find(id);
    if (found == touches_.end()) {
        return;
    }
    RefPtr<Touch> touch = found->second;
    // The position updates even when blocked, so a touch outliving a transition resumes from where
    // the finger is.
    touch->moveTo(Vec2(x, y));
    if (!inputBlocked()) {
        dispatchTouch(EventTouch::EventCode::MOVED, touch.get());
    }
}

void InputRouter::finish(int id, float x, float y, bool cancelled) {
    auto found = touches_.find(id);
    if (found == touches_.end()) {
        return;
    }
    RefPtr<Touch> touch = found->second;
    // Erased before dispatch, so listeners see it as no longer active and its id may begin again;
    // the local RefPtr keeps the Touch alive through dispatch.
    touches_.erase(found);
    touch->moveTo(Vec2(x, y));
    if (!inputBlocked()) {
        dispatchTouch(cancelled ? EventTouch::EventCode::CANCELLED : EventTouch::EventCode::ENDED,
                      touch.get());
    }
}

void InputRouter::touchEnded(int id, float x, float y) {
    finish(id, x, y, false);
}
void InputRouter::touchCancelled(int id, float x, float y) {
    finish(id, x, y, true);
}

void InputRouter::cancelAllTouches() {
    // Walks a copy because finish erases from touches_; each touch is cancelled at its last known
    // location.
    std::map<int, RefPtr<Touch>> touches(touches_);
    for (auto& [id, touch] : touches) {
        finish(id, touch->getLocation().x, touch->getLocation().y, true);
    }
}

void InputRouter::mouseDown(EventMouse::MouseButton button, float x, float y) {
    EventMouse event(EventMouse::MouseEventType::MOUSE_DOWN);
    event.setCursorPosition(x, y);
    event.setMouseButton(button);
    dispatchMouse(event);
}

void InputRouter::mouseUp(EventMouse::MouseButton button, float x, float y) {
    EventMouse event(EventMouse::MouseEventType::MOUSE_UP);
    event.setCursorPosition(x, y);
    event.setMouseButton(button);
    dispatchMouse(event);
}

void InputRouter::mouseMove(float x, float y) {
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    event.setCursorPosition(x, y);
    dispatchMouse(event);
}

void InputRouter::mouseScroll(float x, float y, float scrollX, float scrollY) {
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    event.setCursorPosition(x, y);
    event.setScrollData(scrollX, scrollY);
    dispatchMouse(event);
}

}  // namespace engine
