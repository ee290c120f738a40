#pragma once

#include <functional>
#include <vector>

#include "engine/Node.h"

class CardSprite;

// Draws the cards being dragged once more, above the tray, the panels and
// the settings bar, where they are, so a card carried over any of them stays
// in sight. The cards stay where they are in the field; only their picture
// is repeated here.
class DraggedCardsLayer : public engine::Node {
  public:
    // cards: the cards in the child's hand at this moment.
    static DraggedCardsLayer* create(std::function<std::vector<CardSprite*>()> cards);
    bool init(std::function<std::vector<CardSprite*>()> cards);

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

  private:
    std::function<std::vector<CardSprite*>()> cards_;
};
