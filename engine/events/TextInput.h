#pragma once

#include <string>

#include "engine/core/Rect.h"
#include "engine/events/TextInputClient.h"

namespace engine {

// The one receiver of typed text at a time. Attaching a client starts SDL's
// text input, so that an input method can compose (Japanese, say) and place
// its candidate window near the field; detaching stops it again.
class TextInput {
  public:
    static TextInput& getInstance();

    // windowArea: where the field is, in window coordinates (origin top-left).
    void attach(TextInputClient* client, const Rect& windowArea);
    void detach(TextInputClient* client);
    TextInputClient* getClient() const { return client_; }

    // From the window's events; ignored while no client is attached.
    void insertText(const std::string& text);
    void setComposition(const std::string& text);
    void keyPressed(TextInputClient::Key key);

    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

  private:
    TextInput() = default;

    TextInputClient* client_ = nullptr;
};

}  // namespace engine
