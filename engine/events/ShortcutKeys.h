#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Keys pressed with Ctrl held (Ctrl+Z, say), offered to whoever listens, the
// handler added last first. The text input never sees them, so a shortcut
// acts even while an edit box has the keyboard.
class ShortcutKeys {
  public:
    // key: the SDL keycode (SDLK_z); true when the handler used the key.
    using Handler = std::function<bool(int key, bool shift)>;

    static ShortcutKeys& getInstance();

    // Returns the id to remove the handler with.
    int add(Handler handler);
    void remove(int id);
    // True when a handler used the key.
    bool press(int key, bool shift);

  private:
    ShortcutKeys() = default;

    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

}  // namespace engine
