/*
 * Tracks the single client that receives text and forwards SDL text, composition and keys to it,
 * starting and stopping SDL text input as clients attach and detach.
 */
#include "engine/events/TextInput.h"

#include <SDL.h>

#include <cmath>

namespace engine {

namespace {

// SDL is called only when its video subsystem is initialized; the client bookkeeping works either
// way.
bool videoRunning() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

TextInput& TextInput::getInstance() {
    static TextInput instance;
    return instance;
}

void TextInput::attach(TextInputClient* client, const Rect& windowArea) {
    if (!client) {
        return;
    }
    if (client_ && client_ != client) {
        TextInputClient* previous = client_;
        // Cleared before notifying, so if the previous client detaches itself in textInputLost,
        // detach returns early and text input is not stopped.
        client_ = nullptr;
        previous->textInputLost();
    }
    client_ = client;
    if (videoRunning()) {
        // Each value is rounded to the nearest pixel, so 10.5 becomes 11.
        SDL_Rect area{static_cast<int>(std::lround(windowArea.origin.x)),
                      static_cast<int>(std::lround(windowArea.origin.y)),
                      static_cast<int>(std::lround(windowArea.size.width)),
                      static_cast<int>(std::lround(windowArea.size.height))};
        SDL_SetTextInputRect(&area);
        SDL_StartTextInput();
    }
}

void TextInput::detach(TextInputClient* client) {
    if (!client || client != client_) {
        return;
    }
    client_ = nullptr;
    if (videoRunning()) {
        SDL_StopTextInput();
    }
}

void TextInput::insertText(const std::string& text) {
    if (client_ && !text.empty()) {
        client_->insertText(text);
    }
}

void TextInput::setComposition(const std::string& text) {
    if (client_) {
        client_->setComposition(text);
    }
}

void TextInput::keyPressed(TextInputClient::Key key) {
    if (client_) {
        client_->keyPressed(key);
    }
}

}  // namespace engine
