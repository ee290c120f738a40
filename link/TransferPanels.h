#pragma once

#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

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

    // The whole text typed during the send (the label shows its newest lines).
    const std::string& collectedText() const { return collected_; }

    engine::LayerColor* transferPanel = nullptr;
    engine::Label* panelText = nullptr;
    engine::Sprite* panelSpinner = nullptr;
    engine::Sprite* stopMark = nullptr;
    engine::LayerColor* waitOverlay = nullptr;

private:
    void removeStopMarkAndSpinner();
    // Shows the newest lines of the collected text that fit on the screen.
    void showNewestLines();

    engine::Node* host_;
    std::string collected_;
    std::size_t firstShownLine_ = 0;
    engine::LayerColor* textPlate_ = nullptr;
};
