/*
 * Carries one mouse event: its kind, the cursor in design points, and the button or wheel amounts
 * when they apply; fields a kind does not set keep their defaults.
 */
#pragma once

#include "engine/core/Vec2.h"
#include "engine/events/Event.h"

namespace engine {

// A mouse button, movement or wheel turn; the cursor is in design points.
class EventMouse : public Event {
  public:
    enum class MouseEventType { MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };
    // The button stays BUTTON_UNSET unless setMouseButton is called, as for events that never set
    // one.
    enum class MouseButton { BUTTON_UNSET = -1, BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

    explicit EventMouse(MouseEventType type) : Event(Type::mouse), mouseEventType_(type) {}

    MouseEventType getMouseEventType() const { return mouseEventType_; }
    void setCursorPosition(float x, float y) { cursor_ = Vec2(x, y); }
    float getCursorX() const { return cursor_.x; }
    float getCursorY() const { return cursor_.y; }
    Vec2 getLocation() const { return cursor_; }
    void setMouseButton(MouseButton button) { button_ = button; }
    MouseButton getMouseButton() const { return button_; }
    // The amounts are stored as given; no sign change or scaling happens here.
    void setScrollData(float scrollX, float scrollY) {
        scrollX_ = scrollX;
        scrollY_ = scrollY;
    }
    float getScrollX() const { return scrollX_; }
    float getScrollY() const { return scrollY_; }

  private:
    MouseEventType mouseEventType_;
    MouseButton button_ = MouseButton::BUTTON_UNSET;
    Vec2 cursor_;
    float scrollX_ = 0;
    float scrollY_ = 0;
};

}  // namespace engine
