#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "editor/VirtualBoardOptions.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Sprite.h"
#include "simulator/BoardPanel.h"
#include "simulator/CarModel.h"
#include "simulator/ToneOutput.h"
#include "simulator/VirtualBoard.h"

class FieldScene;

// The editor's side of the board on screen: the button that opens and closes
// the board panel, the board run on the editor's frame clock while it is the
// chosen port, its beeps on the speaker, the motor car, and the outline on
// the field row whose line the board is running. The panel opens by itself
// when a transfer goes to the board on screen.
class VirtualBoardView {
  public:
    explicit VirtualBoardView(FieldScene& scene, const VirtualBoardOptions& options = {});
    ~VirtualBoardView();
    VirtualBoardView(const VirtualBoardView&) = delete;
    VirtualBoardView& operator=(const VirtualBoardView&) = delete;

    void update(float seconds);
    void openPanel();
    void closePanel();
    // Runs the board on every frame until it is still again: nothing to
    // hand over or run, no beep, no car driving on the open panel.
    void wake();
    bool panelOpen() const { return panel_ && panel_->isVisible(); }
    // Leaving the editor: the board goes dark and quiet at once.
    void powerOff();

    // The field row whose line runs now, if any.
    std::optional<int> highlightedRow() const { return highlightedRow_; }

    VirtualBoard& board() { return board_; }
    const CarModel& car() const { return car_; }
    BoardPanel* panel() const { return panel_.get(); }
    engine::Sprite* button() const { return button_.get(); }

  private:
    void highlightRow(std::optional<int> row);
    bool showsCar() const;
    void sleepWhenStill();

    FieldScene& scene_;
    VirtualBoard board_;
    CarModel car_{BoardPanel::kTrackWidth, BoardPanel::kTrackHeight};
    std::unique_ptr<ToneOutput> tone_;
    engine::RefPtr<BoardPanel> panel_;
    engine::RefPtr<engine::Sprite> button_;
    engine::RefPtr<engine::Node> rowOutline_;
    std::optional<int> highlightedRow_;
    double beepLeft_ = 0;
    std::size_t transfersSeen_ = 0;
    bool awake_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
