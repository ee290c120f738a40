#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/InputCardSprite.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EditBox.h"
#include "engine/events/EditBoxDelegate.h"
#include "engine/render/Label.h"

// Typing the number of an input card: the editor darkens, the card's picture
// shows at full size where the card lies, and a box over its number takes
// the typing. Confirming a number (digits with at most one point) stores it on
// the card and closes; any other text shakes the overlay and stays there to
// be corrected. A number the card cannot run on the board (a wait past 546 s,
// a repeat count that is 0, not whole or past 32767) is refused the same way,
// and a short hint under the box says what fits. The overlay takes every
// touch while it is open.
//
// Return, a touch beside the box, Escape and losing the keyboard to another
// box all confirm: what was typed is never thrown away. After a rejected text
// the box opens for typing again, unless another box has taken the keyboard.
class NumberEntry : public engine::ui::EditBoxDelegate {
  public:
    static constexpr const char* boxBackground = "res/r_empty.png";
    static constexpr const char* boxFont = "fonts/IchigoJam-1.2.ttf";
    static constexpr float boxFontSize = 20;
    static constexpr uint8_t dimAlpha = 128;
    static constexpr float shakeDistance = 10;
    static constexpr float shakeStepSeconds = 0.02f;
    static constexpr unsigned shakeTimes = 3;
    static constexpr float hintFontSize = 18;
    static constexpr float fadeSeconds = 0.1f;

    // host: the editor layer the overlay goes on (not owned). onStored runs
    // after a valid number was stored on the card.
    NumberEntry(engine::Node* host, std::function<void()> onStored);
    ~NumberEntry() override;
    NumberEntry(const NumberEntry&) = delete;
    NumberEntry& operator=(const NumberEntry&) = delete;

    // Ignored while an entry is open.
    void openNumberInput(InputCardSprite* card);
    // Checks the box's text: stores and closes, or shakes.
    void finishNumberInput(engine::ui::EditBox* box);

    void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
    void editBoxReturn(engine::ui::EditBox* box) override;

    bool isOpen() const { return numberOverlay != nullptr; }
    // Digits with at most one '.', or empty.
    static bool isValidNumber(const std::string& text);
    // How a valid text is stored: ".5" becomes "0.5".
    static std::string storedNumber(const std::string& text);
    // A valid text that the card (cardSet, index) can carry: empty, or a
    // number within the card's range. Cards without a range take any.
    static bool fitsCard(const std::string& text, int cardSet, int cardIndex);

    InputCardSprite* numberTarget = nullptr;
    engine::Layer* numberOverlay = nullptr;
    engine::ui::EditBox* numberBox = nullptr;
    // Under the box once a number was refused: what fits ("0〜546 びょう").
    engine::Label* numberHint = nullptr;

  private:
    static constexpr int shakeTag = 0x5e4b;

    engine::Sprite* createCardPicture(const InputCardSprite* card) const;
    engine::ui::EditBox* createBox(const InputCardSprite* card, const engine::Sprite* picture);
    void shake();
    void showHint();
    void reopenBoxSoon();
    void close();

    engine::Node* host_;
    std::function<void()> onStored_;
    engine::RefPtr<InputCardSprite> target_;
    engine::RefPtr<engine::Layer> overlay_;
    // Where the overlay rests: the screen's origin in the host's space.
    engine::Vec2 home_;
    // Counts confirmations, so that a box closing without Return confirms
    // only if nothing else confirmed in the meantime.
    uint64_t finishes_ = 0;
};
