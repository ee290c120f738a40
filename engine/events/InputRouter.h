#pragma once

#include <map>

#include "engine/core/RefPtr.h"
#include "engine/events/EventMouse.h"
#include "engine/events/Touch.h"

namespace engine {

// Turns raw input (finger ids and positions in design points, mouse buttons
// and wheel) into Touch objects and events for the dispatcher. The window
// feeds it real input; tests feed it directly. Touches are ignored while a
// scene transition runs.
class InputRouter {
  public:
    static constexpr std::size_t kMaxTouches = 10;

    void touchBegan(int id, float x, float y);
    void touchMoved(int id, float x, float y);
    void touchEnded(int id, float x, float y);
    void touchCancelled(int id, float x, float y);
    // Cancels every touch still down (the window lost focus, say).
    void cancelAllTouches();

    void mouseDown(EventMouse::MouseButton button, float x, float y);
    void mouseUp(EventMouse::MouseButton button, float x, float y);
    void mouseMove(float x, float y);
    void mouseScroll(float x, float y, float scrollX, float scrollY);

    std::size_t getActiveTouchCount() const { return touches_.size(); }
    // Forgets touches without telling anyone.
    void reset() { touches_.clear(); }

  private:
    void finish(int id, float x, float y, bool cancelled);

    std::map<int, RefPtr<Touch>> touches_;
};

}  // namespace engine
