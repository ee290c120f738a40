#pragma once

#include <string>
#include <vector>

namespace engine {

// A native modal message with an OK button. show() returns when the user
// has dismissed it. Without a display (SDL's dummy or offscreen driver, or
// no display at all) nothing can be shown and nothing may wait for a user:
// the message is printed on stderr instead. Every message is also kept in
// order, so tests can see what the program said.
class MessageBox {
  public:
    struct Message {
        std::string text;
        std::string title;
        bool operator==(const Message&) const = default;
    };

    static void show(const std::string& text, const std::string& title);
    // True when a message would go to stderr instead of a window.
    static bool isHeadless();

    static std::vector<Message> getShownMessages();
    static void clearShownMessages();
};

}  // namespace engine
