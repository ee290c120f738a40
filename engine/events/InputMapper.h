#pragma once

#include <SDL_events.h>

#include <map>
#include <utility>

#include "engine/render/Letterbox.h"

namespace engine {

// Turns SDL's input events into the engine's: the left mouse button is touch
// 0, each finger a touch of its own, every button and the wheel go to mouse
// listeners, keys and typed text go to the text input. Positions pass through
// the window's letterbox into design points. SDL's imitation of the mouse by
// a finger (and of a finger by the mouse) is dropped, so one finger is one
// touch.
class InputMapper {
  public:
    // Touch id of the left mouse button; fingers get ids from 1 up.
    static constexpr int kMouseTouchId = 0;

    void setLetterbox(const Letterbox& letterbox) { letterbox_ = letterbox; }
    const Letterbox& getLetterbox() const { return letterbox_; }

    // True when the event was input and has been passed on.
    bool handleEvent(const SDL_Event& event);
    // Cancels every touch in progress (the window lost the focus, say).
    void cancelTouches();

  private:
    using FingerKey = std::pair<SDL_TouchID, SDL_FingerID>;

    void handleMouseButton(const SDL_MouseButtonEvent& event);
    void handleMouseMotion(const SDL_MouseMotionEvent& event);
    void handleMouseWheel(const SDL_MouseWheelEvent& event);
    void handleFinger(const SDL_TouchFingerEvent& event);
    void handleKey(const SDL_KeyboardEvent& event);
    int allocateFingerId() const;

    Letterbox letterbox_;
    bool leftButtonDown_ = false;
    std::map<FingerKey, int> fingers_;
};

}  // namespace engine
