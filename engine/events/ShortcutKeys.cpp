/*
 * Keeps shortcut handlers with ids and offers each key press to them, newest first, until one uses
 * it.
 */
#include "engine/events/ShortcutKeys.h"

#include <algorithm>

namespace engine {

ShortcutKeys& ShortcutKeys::getInstance() {
    static ShortcutKeys instance;
    return instance;
}

int ShortcutKeys::add(Handler handler) {
    // Ids start at 1 and are never reused; removing an unknown id does nothing.
    const int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void ShortcutKeys::remove(int id) {
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
}

bool ShortcutKeys::press(int key, bool shift) {
    // A handler may add or remove handlers: walk a copy.
    const auto handlers = handlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (it->second && it->second(key, shift)) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
