/*
 * Implements the edit box. init builds a stretched background sprite and a clipping node that
 * holds the label, the caret and the selection band, then registers a touch listener. A tap calls
 * openKeyboard, which attaches the box to the TextInput singleton with its window rectangle. Typed
 * text, composition and keys then arrive through insertText, setComposition and keyPressed. Each
 * of these filters or edits text_ and lays everything out again through layoutText. endEditing and
 * onExit detach the box and hide the caret. Every path that can reach the delegate first holds a
 * RefPtr to the box.
 */
#include "engine/events/EditBox.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EditBoxDelegate.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/TextInput.h"
#include "engine/events/Touch.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/GLView.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"

namespace engine::ui {

namespace {

// Room between the box's sides and its text.
constexpr float kPadding = 6;
// Caret width in points. Right alignment also keeps this much room at the right edge.
constexpr float kCaretWidth = 2;
// Seconds between caret visibility toggles.
constexpr float kCaretBlink = 0.5f;
// Schedule key, so that setCaretShown can cancel the blink timer by name before starting another.
const char* const kCaretKey = "EditBox.caret";

// Compares the text after the last dot without regard to case. "Arial.TTF" gives "ttf" and returns
// true, while a name with no dot returns false and is treated as a system font family.
bool isFontFile(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "ttf" || extension == "otf" || extension == "ttc";
}

// Length of the UTF-8 sequence starting with lead (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    // Lead bytes 0xF0 and up start four-byte sequences, 0xE0 and up three, 0xC0 and up two. ASCII
    // and continuation bytes (0x80–0xBF) count as one.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// Keeps the payload bits of the lead byte through the mask 0xFF >> (length + 1), then appends six
// bits from each following byte. Example: E2 82 AC masks to 2, then (2 << 6 | 0x02) << 6 | 0x2C =
// 0x20AC. Continuation bytes are not checked.
unsigned decode(const std::string& text, std::size_t at, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 1) {
        return lead;
    }
    unsigned codePoint = lead & (0xFFu >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
    }
    return codePoint;
}

// Only ASCII digits count; digits from other scripts are rejected.
bool isDigit(unsigned c) {
    return c >= '0' && c <= '9';
}

}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& normalImage) {
    return createObject<EditBox>(size, normalImage);
}

bool EditBox::init(const Size& size, const std::string& normalImage) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);

    background_ = Sprite::create(normalImage);
    const Size picture = background_->getContentSize();
    // Scales each axis on its own so the picture fills the box. A picture with no size is left
    // unscaled, which avoids dividing by zero. Example: a 200×40 box over a 100×20 picture gives
    // scale 2, 2.
    if (picture.width > 0 && picture.height > 0) {
        background_->setScale(size.width / picture.width, size.height / picture.height);
    }
    background_->setPosition(size.width / 2, size.height / 2);
    addChild(background_);

    // Text longer than the box is cut at its sides.
    clip_ = ClippingRectangleNode::create(Size(std::max(1.0f, size.width - 2 * kPadding), size.height));
    clip_->setPosition(kPadding, 0);
    addChild(clip_);

    // The caret and the selection band must exist before rebuildLabel, because layoutText
    // positions both of them.
    caret_ = LayerColor::create(fontColor_, kCaretWidth, fontSize_);
    caret_->setVisible(false);
    // The caret draws above the label and the selection band (z -1) below it.
    clip_->addChild(caret_, 1);
    // The marked text lies on a light blue band, as text editors show it.
    selection_ = LayerColor::create(Color4B(120, 180, 255, 150), 1, fontSize_);
    selection_->setVisible(false);
    clip_->addChild(selection_, -1);
    // Needs clip_, caret_ and selection_ already created, since it adds the label to clip_ and
    // lays out all three.
    rebuildLabel();

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, so onTouchEnded reaches this listener. With swallowing on,
    // listeners below never see it.
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // endEditing may call a delegate that removes the box from the tree.
        const RefPtr<EditBox> keep(this);
        const Rect area(Vec2(), getContentSize());
        if (area.containsPoint(convertTouchToNodeSpace(touch))) {
            return true;
        }
        // A touch elsewhere closes the box and goes on to whatever is there.
        if (editing_) {
            endEditing(false);
        }
        return false;
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        const Rect area(Vec2(), getContentSize());
        // The box opens only if the touch also ends inside, so dragging off before release does
        // nothing.
        if (area.containsPoint(convertTouchToNodeSpace(touch))) {
            openKeyboard();
        }
    };
    // Scene-graph priority ranks this listener by the box's place in the draw order.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

EditBox::~EditBox() {
    // Detaches so TextInput no longer holds this client once it is destroyed.
    TextInput::getInstance().detach(this);
}

// Replaces the text without telling the delegate and unmarks a selection; composition_ is left as
// it is.
void EditBox::setText(const std::string& text) {
    text_ = text;
    allSelected_ = false;
    layoutText();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    fontName_ = fontName;
    fontSize_ = fontSize;
    rebuildLabel();
}

void EditBox::setFontColor(const Color4B& color) {
    fontColor_ = color;
    caret_->setColor(color.rgb());
    caret_->setOpacity(color.a);
    label_->setTextColor(color);
}

void EditBox::setTextHorizontalAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    layoutText();
}

// Removes any old label and picks a TTF or system-font label by the file extension. The caret is
// sized to 1.2 times the font size (20 gives 24).
void EditBox::rebuildLabel() {
    if (label_) {
        label_->removeFromParent();
    }
    label_ = isFontFile(fontName_) ? Label::createWithTTF("", fontName_, fontSize_)
                                   : Label::createWithSystemFont("", fontName_, fontSize_);
    label_->setTextColor(fontColor_);
    clip_->addChild(label_);
    caret_->setContentSize(Size(kCaretWidth, fontSize_ * 1.2f));
    layoutText();
}

// The label shows the committed text followed by the composition. Example with inner 188 and text
// width 250: the layout switches to right alignment, the label's right edge sits at 186 and the
// caret at min(186, 188 − 2) = 186. A marked band would then start at max(0, 186 − 250) = 0 with
// width min(250, 188) = 188.
void EditBox::layoutText() {
    label_->setString(text_ + composition_);
    const float inner = clip_->getContentSize().width;
    const float middle = getContentSize().height / 2;
    const float textWidth = label_->getContentSize().width;
    // Text wider than the box shows its end, where the caret is.
    const TextHAlignment alignment = textWidth > inner ? TextHAlignment::RIGHT : alignment_;
    float right = 0;
    switch (alignment) {
        case TextHAlignment::LEFT:
            label_->setAnchorPoint(Vec2(0, 0.5f));
            label_->setPosition(0, middle);
            right = textWidth;
            break;
        case TextHAlignment::CENTER:
            label_->setAnchorPoint(Vec2(0.5f, 0.5f));
            label_->setPosition(inner / 2, middle);
            // Example: inner 188 and text width 50 put the caret at (188 + 50) / 2 = 119.
            right = (inner + textWidth) / 2;
            break;
        case TextHAlignment::RIGHT:
            // Room for the caret after the last character.
            label_->setAnchorPoint(Vec2(1, 0.5f));
            label_->setPosition(inner - kCaretWidth, middle);
            right = inner - kCaretWidth;
            break;
    }
    const Size caret = caret_->getContentSize();
    // Clamped so the caret never leaves the clip area.
    caret_->setPosition(std::min(right, inner - caret.width), middle - caret.height / 2);
    // An empty text shows no band even while marked.
    selection_->setVisible(allSelected_ && !text_.empty());
    if (allSelected_) {
        const float left = std::max(0.0f, right - textWidth);
        selection_->setContentSize(Size(std::max(1.0f, std::min(textWidth, inner - left)), caret.height));
        selection_->setPosition(left, middle - caret.height / 2);
    }
}

void EditBox::selectAll() {
    // Select-all does nothing while the box is closed or an input method is composing.
    if (!editing_ || !composition_.empty()) {
        return;
    }
    allSelected_ = true;
    layoutText();
}

void EditBox::clearText() {
    const RefPtr<EditBox> keep(this);
    text_.clear();
    allSelected_ = false;
    composition_.clear();
    layoutText();
    if (delegate_) {
        delegate_->editBoxTextChanged(this, text_);
    }
}

// Unscheduling first keeps at most one blink timer. Each call restarts the blink from visible.
void EditBox::setCaretShown(bool shown) {
    caret_->setVisible(shown);
    unschedule(kCaretKey);
    if (shown) {
        schedule([this](float) { caret_->setVisible(!caret_->isVisible()); }, kCaretBlink, kCaretKey);
    }
}

// Converts the box's corners to world space and then to window coordinates, with the origin at the
// top-left and y growing downward. Without a view, y is flipped against the visible height.
// Example: height 600 and a box from y 100 to 140 give top 460 and height 40.
Rect EditBox::windowArea() const {
    const Vec2 lowerLeft = convertToWorldSpace(Vec2());
    const Vec2 upperRight = convertToWorldSpace(Vec2(getContentSize().width, getContentSize().height));
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        const float height = Director::getInstance()->getVisibleSize().height;
        return Rect(lowerLeft.x, height - upperRight.y, upperRight.x - lowerLeft.x,
                    upperRight.y - lowerLeft.y);
    }
    // The top-left window corner comes from the design-space point (left, top), and the
    // bottom-right from (right, bottom).
    const Vec2 topLeft = view->getLetterbox().designToWindow(Vec2(lowerLeft.x, upperRight.y));
    const Vec2 bottomRight = view->getLetterbox().designToWindow(Vec2(upperRight.x, lowerLeft.y));
    return Rect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

void EditBox::touchDownAction(Ref* /*sender*/, TouchEventType type) {
    if (type == TouchEventType::ENDED) {
        openKeyboard();
    }
}

void EditBox::openKeyboard() {
    // Opening an open box does nothing, so the delegate hears the begin only once.
    if (editing_) {
        return;
    }
    const RefPtr<EditBox> keep(this);
    editing_ = true;
    TextInput::getInstance().attach(this, windowArea());
    setCaretShown(true);
    if (delegate_) {
        delegate_->editBoxEditingDidBegin(this);
    }
}

void EditBox::closeKeyboard() {
    endEditing(false);
}

// State is reset and the box detached before any delegate call, so a delegate sees a closed box.
// delegate_ is read again for editBoxReturn because editBoxEditingDidEnd may change it. Return is
// reported only after the end.
void EditBox::endEditing(bool returnPressed) {
    if (!editing_) {
        return;
    }
    // A delegate may take the box out of the tree, and with it the last
    // reference to it.
    const RefPtr<EditBox> keep(this);
    editing_ = false;
    allSelected_ = false;
    composition_.clear();
    TextInput::getInstance().detach(this);
    setCaretShown(false);
    layoutText();
    if (delegate_) {
        delegate_->editBoxEditingDidEnd(this);
    }
    if (returnPressed && delegate_) {
        delegate_->editBoxReturn(this);
    }
}

bool EditBox::acceptsCharacter(unsigned c) const {
    // Control characters, newline included, and DEL are rejected in every mode, which keeps the
    // text on one line.
    if (c < 0x20 || c == 0x7F) {
        return false;
    }
    switch (inputMode_) {
        case InputMode::NUMERIC:
            return isDigit(c);
        case InputMode::DECIMAL:
            return isDigit(c) || c == '.' || c == '-';
        case InputMode::PHONE_NUMBER:
            // The c < 0x80 test comes before the narrowing cast. Without it, a code point such as
            // 0x12B would truncate to '+' and pass.
            return isDigit(c) || (c < 0x80 && std::string_view("+*#-() ").find(static_cast<char>(c)) !=
                                                  std::string_view::npos);
        case InputMode::EMAIL_ADDRESS:
        case InputMode::URL:
            return c != ' ';
        case InputMode::ANY:
        case InputMode::SINGLE_LINE:
            return true;
    }
    // Reached only for values outside the listed modes; those accept everything.
    return true;
}

// Walks the input one UTF-8 sequence at a time and keeps only accepted characters. A truncated
// tail is clamped to the bytes that remain. If nothing is accepted, the text, the selection and
// any composition stay unchanged. Otherwise accepted text replaces marked text, the composition is
// dropped as committed, and the caret restarts.
void EditBox::insertText(const std::string& text) {
    if (!editing_) {
        return;
    }
    std::string accepted;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length =
            std::min(sequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        if (acceptsCharacter(decode(text, at, length))) {
            accepted.append(text, at, length);
        }
        at += length;
    }
    if (accepted.empty()) {
        return;
    }
    const RefPtr<EditBox> keep(this);
    if (allSelected_) {
        text_.clear();
        allSelected_ = false;
    }
    text_ += accepted;
    composition_.clear();
    setCaretShown(true);
    layoutText();
    if (delegate_) {
        delegate_->editBoxTextChanged(this, text_);
    }
}

// Only a non-empty composition replaces marked text. Composition changes never reach the delegate.
void EditBox::setComposition(const std::string& text) {
    if (!editing_) {
        return;
    }
    if (allSelected_ && !text.empty()) {
        text_.clear();  // composing over the marked text replaces it
        allSelected_ = false;
    }
    composition_ = text;
    layoutText();
}

void EditBox::keyPressed(Key key) {
    // While an input method composes, these keys are its own.
    if (!editing_ || !composition_.empty()) {
        return;
    }
    // A delegate reached through clearText or endEditing may release the box.
    const RefPtr<EditBox> keep(this);
    switch (key) {
        case Key::BACKSPACE: {
            if (allSelected_) {
                // clearText notifies the delegate; the caret is restarted afterwards.
                clearText();
                setCaretShown(true);
                return;
            }
            if (text_.empty()) {
                return;
            }
            // Steps back over continuation bytes (10xxxxxx) to the lead byte, so one whole code
            // point is removed. Example: "a€" (61 E2 82 AC) starts at 3, stops at 1 and leaves
            // "a".
            std::size_t cut = text_.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) {
                --cut;
            }
            text_.erase(cut);
            setCaretShown(true);
            layoutText();
            if (delegate_) {
                delegate_->editBoxTextChanged(this, text_);
            }
            break;
        }
        case Key::RETURN:
            endEditing(true);
            break;
        case Key::ESCAPE:
            endEditing(false);
            break;
        case Key::SELECT_ALL:
            selectAll();
            break;
    }
}

// Losing platform text input closes the box as Escape does.
void EditBox::textInputLost() {
    endEditing(false);
}

// Repeats endEditing's reset without any delegate calls.
void EditBox::onExit() {
    // Leaving the screen closes the box quietly: its delegate may be going too.
    if (editing_) {
        editing_ = false;
        allSelected_ = false;
        composition_.clear();
        TextInput::getInstance().detach(this);
        setCaretShown(false);
        layoutText();
    }
    Node::onExit();
}

}  // namespace engine::ui
