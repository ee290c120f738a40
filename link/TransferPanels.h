#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/events/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"

// What covers the editor while the board is talked to. A send shows the
// transfer panel: the editor darkened, the text typed into the board growing
// as it goes out (in the board's own font on jam), a spinner and a stop mark;
// once the send ends the text stays until a tap. A stop shows a lighter wait
// overlay with a spinner. Both take every touch, so nothing on the editor
// changes while a transfer runs.
class TransferPanels {
  public:
    static constexpr float textMarginX = 50;
    static constexpr float textMarginY = 50;
    static constexpr float plateMargin = 10;

    // host: the editor the panels are laid over (not owned; it owns this).
    explicit TransferPanels(engine::Node* host);

    // onStopMark runs when the stop mark is tapped, after the panel has
    // turned into its finished state.
    void showTransferPanel(std::function<void()> onStopMark);
    void appendPanelText(const std::string& text);
    void finishTransferPanel();
    void closeTransferPanel();
    void showWaitOverlay();
    void removeWaitOverlay();

    // Rows typed of the rows to type: a bar that fills and "3 / 12" beside it.
    void showProgress(std::size_t typed, std::size_t total);
    // The send's last word, large over the panel: done, or what went wrong.
    void showOutcome(const std::string& text, bool good);
    // What a tap on the stop mark's place does once the panel is finished:
    // the panel goes and the board is stopped.
    void setStopBoard(std::function<void()> stopBoard) { stopBoard_ = std::move(stopBoard); }

    // The whole text typed during the send (the label shows its newest lines).
    const std::string& collectedText() const { return collected_; }

    engine::LayerColor* transferPanel = nullptr;
    engine::Label* panelText = nullptr;
    engine::Sprite* panelSpinner = nullptr;
    engine::Sprite* stopMark = nullptr;
    engine::LayerColor* waitOverlay = nullptr;
    engine::LayerColor* progressTrack = nullptr;
    engine::LayerColor* progressFill = nullptr;
    engine::Label* progressLabel = nullptr;
    engine::Label* outcomeLabel = nullptr;

    static constexpr float progressWidth = 400;
    static constexpr float progressHeight = 18;

  private:
    void removeStopMarkAndSpinner();
    // Shows the newest lines of the collected text that fit on the screen.
    void showNewestLines();

    engine::Node* host_;
    std::string collected_;
    std::size_t firstShownLine_ = 0;
    engine::LayerColor* textPlate_ = nullptr;
    std::function<void()> stopBoard_;
    // The stop mark's place on the screen, kept after the mark is gone.
    engine::Rect stopArea_;
    engine::EventListener* stopPlaceListener_ = nullptr;
};
