#pragma once

#include <vector>

#include "editor/FieldModel.h"
#include "editor/LoopBands.h"
#include "engine/core/Color4B.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

// Draws on the field what the program holds: beside the rows, a band from
// each loop's start card to its end card (a start or an end missing its
// partner gets a red, dashed band running open to the program's first or
// last card), and over every card that lies beside the rows a pale veil and
// a dashed outline, since such a card is no part of the program. The editor
// refreshes it after every change to the field.
class LoopBandView {
  public:
    static constexpr int freeMarkTag = 0x6672;
    static constexpr float bandWidth = 12;
    static constexpr float columnPitch = 17;
    static constexpr float gapToSlot = 6;  // from a slot's right edge to the first band
    static constexpr float tickHeight = 7;
    static constexpr float dashLength = 14;
    static constexpr float dashGap = 8;
    static constexpr engine::Color4B repeatColour{142, 68, 173, 235};
    static constexpr engine::Color4B endlessColour{33, 118, 199, 235};
    static constexpr engine::Color4B openColour{226, 60, 45, 235};
    static constexpr engine::Color4B freeVeil{255, 255, 255, 130};
    static constexpr engine::Color4B freeOutline{70, 70, 70, 255};

    explicit LoopBandView(FieldModel& model);
    ~LoopBandView();
    LoopBandView(const LoopBandView&) = delete;
    LoopBandView& operator=(const LoopBandView&) = delete;

    void refresh();
    const std::vector<LoopBand>& bands() const { return bands_; }
    // The x (field coordinates) of a band's bar in a column, its left edge.
    float columnX(int column) const;
    engine::Node* layer() const { return layer_.get(); }

  private:
    void drawBand(const LoopBand& band);
    void markFreeCard(CardSprite* card);
    float rowMiddle(int row) const;
    float rowTop(int row) const;
    float rowBottom(int row) const;

    FieldModel& model_;
    engine::RefPtr<engine::Node> layer_;
    std::vector<LoopBand> bands_;
};
