/*
 * Checks that Ctrl-held key-downs passed to an InputMapper reach the handlers registered with the
 * shared ShortcutKeys instance, newest first, stopping at the first handler that returns true.
 * Removing a handler by the id add returned ends its calls.
 */
#include "engine/events/ShortcutKeys.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/events/InputMapper.h"

using namespace engine;

namespace {

// Builds a bare key-down event; value-initialising it leaves every other field zero, and repeat is
// stored as 0 or 1.
SDL_Event keyDown(SDL_Keycode key, Uint16 mod, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// Keys with Ctrl held reach the handlers, the one added last first; other
// keys and held-down repeats do not.
TEST(ShortcutKeysTest, CtrlKeysReachTheLatestHandlerThatTakesThem) {
    std::vector<std::string> heard;
    ShortcutKeys& keys = ShortcutKeys::getInstance();
    const int first = keys.add([&heard](int key, bool shift) {
        heard.push_back(std::string("first ") + static_cast<char>(key) + (shift ? "+shift" : ""));
        return true;
    });
    // Declines every key but y, so a Ctrl+z passes through it to the first handler, while a Ctrl+y
    // stops here and never reaches the first.
    const int second = keys.add([&heard](int key, bool) {
        if (key != SDLK_y) {
            return false;
        }
        heard.push_back("second y");
        return true;
    });
    InputMapper mapper;
    mapper.handleEvent(keyDown(SDLK_z, KMOD_LCTRL));
    mapper.handleEvent(keyDown(SDLK_z, KMOD_RCTRL | KMOD_LSHIFT));
    mapper.handleEvent(keyDown(SDLK_y, KMOD_LCTRL));
    // Without Ctrl, with only Shift, or as a held-down repeat, z adds nothing to heard.
    mapper.handleEvent(keyDown(SDLK_z, KMOD_NONE));
    mapper.handleEvent(keyDown(SDLK_z, KMOD_LSHIFT));
    mapper.handleEvent(keyDown(SDLK_z, KMOD_LCTRL, true));
    keys.remove(second);
    mapper.handleEvent(keyDown(SDLK_y, KMOD_LCTRL));
    keys.remove(first);
    mapper.handleEvent(keyDown(SDLK_y, KMOD_LCTRL));
    EXPECT_EQ(heard, (std::vector<std::string>{"first z", "first z+shift", "second y", "first y"}));
    EXPECT_FALSE(keys.press(SDLK_z, false)) << "nobody listens any more";
}

}  // namespace
