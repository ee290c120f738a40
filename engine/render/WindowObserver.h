#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Letterbox;

// Hears what the program's window goes through: the renderer it draws with,
// its changes of size, and the frames that reach the screen. The engine keeps
// no record of these itself; a program that wants one (a diagnostics log for
// whoever drives it from outside) sets an observer before its window opens.
class WindowObserver {
  public:
    virtual ~WindowObserver() = default;

    // The window and the first scene exist and the frames are about to run.
    virtual void framesStarting() = 0;
    // A renderer was made for the window (again after a change of design size).
    virtual void rendererCreated(const std::string& name, bool vsync) = 0;
    // The window took a new size in window coordinates; letterbox is already
    // the one for it.
    virtual void windowResized(int width, int height, const Letterbox& letterbox) = 0;
    // The frame with this number was presented: the first one, and the first
    // after each change of size.
    virtual void framePresented(std::uint64_t frame) = 0;
};

}  // namespace engine
