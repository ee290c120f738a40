#pragma once

#include <string>

#include "engine/core/Color4B.h"
#include "engine/core/Node.h"
#include "engine/events/TextInputClient.h"
#include "engine/render/TextAlignment.h"

namespace engine {
class ClippingRectangleNode;
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class Sprite;
}  // namespace engine

namespace engine::ui {

class EditBoxDelegate;

// A single-line text field over a background picture. A tap on it (or
// touchDownAction) opens it for typing: text arrives through the platform's
// text input, so an input method can compose, with a caret after the text;
// Backspace deletes the last character, Return and Escape close it, and so
// does a touch elsewhere. Closing never loses what was typed. Anchored at
// its centre.
class EditBox : public Node, public TextInputClient {
  public:
    // What may be typed; every mode is a single line.
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    // The label of a soft keyboard's return key; a desktop keyboard has none
    // to label, so it is only kept.
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

    // normalImage: the background picture, stretched over the box.
    static EditBox* create(const Size& size, const std::string& normalImage);
    bool init(const Size& size, const std::string& normalImage);

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    // A font file (.ttf, .otf, .ttc, found like every resource) or the name
    // of an installed font family; size in points.
    void setFont(const std::string& fontName, float fontSize);
    void setFontColor(const Color3B& color) { setFontColor(Color4B(color, 255)); }
    void setFontColor(const Color4B& color);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return alignment_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // Opens the box for typing when the touch type is ENDED, as a tap does.
    void touchDownAction(Ref* sender, TouchEventType type);
    void openKeyboard();
    // Closes it as Escape does.
    void closeKeyboard();
    bool isEditing() const { return editing_; }
    // Select-all (Ctrl+A): the whole text is marked, and what is typed next,
    // or Backspace, replaces it. Typing on, or closing, unmarks it.
    void selectAll();
    bool isAllSelected() const { return allSelected_; }
    // Empties the box as a child's clear button does, telling the delegate.
    void clearText();
    const Color4B& getFontColor() const { return fontColor_; }
    // What the input method is composing, shown but not yet typed.
    const std::string& getComposition() const { return composition_; }

    void insertText(const std::string& text) override;
    void setComposition(const std::string& text) override;
    void keyPressed(Key key) override;
    void textInputLost() override;

    void onExit() override;

  protected:
    ~EditBox() override;

  private:
    void endEditing(bool returnPressed);
    void rebuildLabel();
    void layoutText();
    void setCaretShown(bool shown);
    Rect windowArea() const;
    bool acceptsCharacter(unsigned codePoint) const;

    std::string text_;
    std::string composition_;
    std::string fontName_;
    float fontSize_ = 20;
    Color4B fontColor_ = Color4B::WHITE;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    InputMode inputMode_ = InputMode::ANY;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
    bool allSelected_ = false;

    // Children, owned by the node tree.
    Sprite* background_ = nullptr;
    ClippingRectangleNode* clip_ = nullptr;
    Label* label_ = nullptr;
    LayerColor* caret_ = nullptr;
    LayerColor* selection_ = nullptr;
};

}  // namespace engine::ui
