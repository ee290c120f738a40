#pragma once

#include <string>

namespace engine {

// What receives typed text while it holds the text input (an open edit box).
class TextInputClient {
  public:
    // SELECT_ALL is Ctrl+A (Cmd+A on a Mac keyboard).
    enum class Key { BACKSPACE, RETURN, ESCAPE, SELECT_ALL };

    // Committed text, UTF-8, possibly several characters at once.
    virtual void insertText(const std::string& text) = 0;
    // Text an input method is still composing (shown, not yet typed); empty
    // when the composition ends.
    virtual void setComposition(const std::string& text) = 0;
    virtual void keyPressed(Key key) = 0;
    // Another client took the text input over.
    virtual void textInputLost() = 0;

  protected:
    ~TextInputClient() = default;
};

}  // namespace engine
