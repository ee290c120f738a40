#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

class CardSprite;

// Draws the cards being dragged once more, above the tray, the panels and
// the settings bar, where they are, so a card carried over any of them stays
// in sight. The cards stay where they are in the field; only their drawing
// moves here: the layer's field pass, drawn before the field, hides them for
// the field's own drawing, so a translucent card is not drawn twice.
class DraggedCardsLayer : public engine::Node {
  public:
    using HeldCards = std::function<std::vector<CardSprite*>()>;

    // cards: the cards in the child's hand at this moment.
    static DraggedCardsLayer* create(HeldCards cards);
    bool init(HeldCards cards);

    // Goes into the tree just before the field; drawn, it hides the held cards.
    engine::Node* getFieldPass() const { return fieldPass_.get(); }

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

  private:
    class FieldPass : public engine::Node {
      public:
        static FieldPass* create(DraggedCardsLayer* owner);
        bool init(DraggedCardsLayer* owner);
        void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

      private:
        DraggedCardsLayer* owner_ = nullptr;
    };

    HeldCards cards_;
    engine::RefPtr<FieldPass> fieldPass_;
    // Hidden by the field pass in this frame, shown again when drawn here.
    std::vector<engine::RefPtr<CardSprite>> hidden_;
};
