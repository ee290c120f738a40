/*
 * Translates SDL events into engine input. Mouse buttons, motion, wheel and fingers are mapped
 * through the letterbox into design points and passed to the director's InputRouter; keys go first
 * to the Ctrl shortcuts and then to the text input, which also gets typed text. Two pieces of
 * state persist between events, whether the left button is held and which touch id each finger
 * holds, and cancelTouches clears both.
 */
#include "engine/events/InputMapper.h"

#include <SDL.h>

#include <set>

#include "engine/core/Director.h"
#include "engine/events/EventMouse.h"
#include "engine/events/InputRouter.h"
#include "engine/events/ShortcutKeys.h"
#include "engine/events/TextInput.h"

namespace engine {

namespace {

InputRouter& router() {
    return *Director::getInstance()->getInputRouter();
}

// The rest of the buttons (the side buttons) mean nothing here.
bool toMouseButton(Uint8 sdlButton, EventMouse::MouseButton& button) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            button = EventMouse::MouseButton::BUTTON_LEFT;
            return true;
        case SDL_BUTTON_MIDDLE:
            button = EventMouse::MouseButton::BUTTON_MIDDLE;
            return true;
        case SDL_BUTTON_RIGHT:
            button = EventMouse::MouseButton::BUTTON_RIGHT;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Anything not listed, such as window or quit events, returns false and is left to the caller.
bool InputMapper::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handleMouseButton(event.button);
            return true;
        case SDL_MOUSEMOTION:
            handleMouseMotion(event.motion);
            return true;
        case SDL_MOUSEWHEEL:
            handleMouseWheel(event.wheel);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event.tfinger);
            return true;
        case SDL_KEYDOWN:
            handleKey(event.key);
            return true;
        case SDL_TEXTINPUT:
            TextInput::getInstance().insertText(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            TextInput::getInstance().setComposition(event.edit.text);
            return true;
        default:
            return false;
    }
}

void InputMapper::handleMouseButton(const SDL_MouseButtonEvent& event) {
    EventMouse::MouseButton button;
    // Mouse events SDL makes from a finger are dropped, since the finger is already a touch;
    // unmapped buttons are dropped before any touch or mouse event.
    if (event.which == SDL_TOUCH_MOUSEID || !toMouseButton(event.button, button)) {
        return;
    }
    const Vec2 point = letterbox_.windowToDesign(static_cast<float>(event.x), static_cast<float>(event.y));
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (button == EventMouse::MouseButton::BUTTON_LEFT) {
        // The flag keeps touch 0 balanced: down, down, up gives one began and one ended, and an up
        // with no down ends nothing.
        if (down && !leftButtonDown_) {
            leftButtonDown_ = true;
            router().touchBegan(kMouseTouchId, point.x, point.y);
        } else if (!down && leftButtonDown_) {
            leftButtonDown_ = false;
            router().touchEnded(kMouseTouchId, point.x, point.y);
        }
    }
    // Every mapped button, the left one too, also reaches mouse listeners, after its touch.
    if (down) {
        router().mouseDown(button, point.x, point.y);
    } else {
        router().mouseUp(button, point.x, point.y);
    }
}

void InputMapper::handleMouseMotion(const SDL_MouseMotionEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    const Vec2 point = letterbox_.windowToDesign(static_cast<float>(event.x), static_cast<float>(event.y));
    if (leftButtonDown_) {
        router().touchMoved(kMouseTouchId, point.x, point.y);
    }
    router().mouseMove(point.x, point.y);
}

void InputMapper::handleMouseWheel(const SDL_MouseWheelEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    // SDL counts a turn away from the user as positive; listeners expect it
    // negative, so that content scrolls towards its top.
    const bool flipped = event.direction == SDL_MOUSEWHEEL_FLIPPED;
    // Unflipped, preciseY 1.0 (a turn away) gives scrollY -1.0 and X keeps its sign; flipped, Y is
    // kept and X is negated, so the signs come out opposite.
    const float scrollX = flipped ? 0.0f - event.preciseX : event.preciseX;
    const float scrollY = flipped ? event.preciseY : 0.0f - event.preciseY;
    const Vec2 point =
        letterbox_.windowToDesign(static_cast<float>(event.mouseX), static_cast<float>(event.mouseY));
    router().mouseScroll(point.x, point.y, scrollX, scrollY);
}

// Returns the smallest id above kMouseTouchId held by no finger: with fingers on 1 and 3 it
// returns 2, so freed ids are reused.
int InputMapper::allocateFingerId() const {
    std::set<int> taken;
    for (const auto& [key, id] : fingers_) {
        taken.insert(id);
    }
    int id = kMouseTouchId + 1;
    while (taken.contains(id)) {
        ++id;
    }
    return id;
}

void InputMapper::handleFinger(const SDL_TouchFingerEvent& event) {
    // Finger events SDL makes from the mouse are dropped, since the mouse already drives touch 0.
    if (event.touchId == SDL_MOUSE_TOUCHID) {
        return;
    }
    // Finger positions are fractions of the window.
    const Size& window = letterbox_.getWindowSize();
    // For example, x 0.5 in an 800-wide window gives 400 before the letterbox maps it.
    const Vec2 point = letterbox_.windowToDesign(event.x * window.width, event.y * window.height);
    const FingerKey key{event.touchId, event.fingerId};
    auto found = fingers_.find(key);
    switch (event.type) {
        case SDL_FINGERDOWN:
            if (found == fingers_.end()) {
                const int id = allocateFingerId();
                fingers_[key] = id;
                router().touchBegan(id, point.x, point.y);
            }
            break;
        case SDL_FINGERMOTION:
            // Moves and ups of unknown fingers, such as ones forgotten by cancelTouches, are
            // ignored.
            if (found != fingers_.end()) {
                router().touchMoved(found->second, point.x, point.y);
            }
            break;
        case SDL_FINGERUP:
            if (found != fingers_.end()) {
                const int id = found->second;
                // The mapping is erased before the router hears the end, so the id is free for the
                // next finger.
                fingers_.erase(found);
                router().touchEnded(id, point.x, point.y);
            }
            break;
        default:
            break;
    }
}

void InputMapper::handleKey(const SDL_KeyboardEvent& event) {
    // Holding Backspace deletes on; a held Return or Escape acts once.
    if (event.repeat && event.keysym.sym != SDLK_BACKSPACE) {
        return;
    }
    // A shortcut a handler uses never reaches the text input; otherwise the key falls through, so
    // an unclaimed Ctrl+A still selects all.
    if ((event.keysym.mod & KMOD_CTRL) != 0 &&
        ShortcutKeys::getInstance().press(event.keysym.sym, (event.keysym.mod & KMOD_SHIFT) != 0)) {
        return;
    }
    switch (event.keysym.sym) {
        case SDLK_BACKSPACE:
            TextInput::getInstance().keyPressed(TextInputClient::Key::BACKSPACE);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            TextInput::getInstance().keyPressed(TextInputClient::Key::RETURN);
            break;
        case SDLK_ESCAPE:
            TextInput::getInstance().keyPressed(TextInputClient::Key::ESCAPE);
            break;
        case SDLK_a:
            // Select-all takes Ctrl or the GUI key; with GUI alone it never passes through the
            // shortcuts.
            if ((event.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0) {
                TextInput::getInstance().keyPressed(TextInputClient::Key::SELECT_ALL);
            }
            break;
        default:
            break;
    }
}

void InputMapper::cancelTouches() {
    // With the mapper cleared first, a later release or finger-up of a cancelled touch sends no
    // touch event; the router then cancels every touch it holds.
    leftButtonDown_ = false;
    fingers_.clear();
    router().cancelAllTouches();
}

}  // namespace engine
