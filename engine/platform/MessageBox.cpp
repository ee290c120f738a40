/*
 * Shows a blocking SDL message dialog, or prints to stderr when no display can show one, and
 * records every message in a mutex-guarded list for tests. isHeadless picks the route: the running
 * SDL driver when video is up, otherwise SDL_VIDEODRIVER and the display variables.
 */
#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/core/Director.h"
#include "engine/render/GLView.h"

namespace engine {

namespace {

// Function-local statics, so the lock and the list exist before their first use from any caller.
std::mutex& shownMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<MessageBox::Message>& shown() {
    static std::vector<MessageBox::Message> messages;
    return messages;
}

bool isHeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool hasDisplay() {
#ifdef _WIN32
    // A Windows desktop is always there.
    return true;
#endif
    // Reached only off Windows: X11 or Wayland counts when its variable is non-empty.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool MessageBox::isHeadless() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return isHeadlessDriver(SDL_GetCurrentVideoDriver());
    }
    return isHeadlessDriver(std::getenv("SDL_VIDEODRIVER")) || !hasDisplay();
}

void MessageBox::show(const std::string& text, const std::string& title) {
    {
        std::lock_guard<std::mutex> lock(shownMutex());
        // Recorded before routing, and the lock is released before the dialog blocks.
        shown().push_back({text, title});
    }
    if (isHeadless()) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return;
    }
    GLView* view = Director::getInstance()->getOpenGLView();
    // Without a view, the dialog opens with no parent window.
    SDL_Window* parent = view ? view->getWindow() : nullptr;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), parent) != 0) {
        // No dialog could open: the message must still reach someone.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
}

std::vector<MessageBox::Message> MessageBox::getShownMessages() {
    std::lock_guard<std::mutex> lock(shownMutex());
    // Returns a copy, so callers read it without holding the lock.
    return shown();
}

void MessageBox::clearShownMessages() {
    std::lock_guard<std::mutex> lock(shownMutex());
    shown().clear();
}

}  // namespace engine
