/*
 * Each frame, the field pass is visited before the field; it hides the held cards and keeps
 * references to them in hidden_. The layer's later visit shows those cards again and draws each
 * with its parent's world transform. That places them at their field positions, above everything
 * drawn in between. The whole scheme rests on the field pass coming before the field, and the
 * layer after both, in the tree.
 */
#include "editor/DraggedCardsLayer.h"

#include "editor/CardSprite.h"

DraggedCardsLayer* DraggedCardsLayer::create(HeldCards cards) {
    return engine::createObject<DraggedCardsLayer>(std::move(cards));
}

bool DraggedCardsLayer::init(HeldCards cards) {
    if (!Node::init()) {
        return false;
    }
    cards_ = std::move(cards);
    fieldPass_ = FieldPass::create(this);
    return fieldPass_ != nullptr;
}

void DraggedCardsLayer::visit(engine::Renderer& renderer, const engine::AffineTransform&) {
    // Whatever the field pass hid is shown again, drawn here or not.
    std::vector<engine::RefPtr<CardSprite>> hidden;
    // Swapping empties hidden_ before drawing, so each frame starts with no cards left to restore.
    hidden.swap(hidden_);
    for (auto& card : hidden) {
        card->setVisible(true);
    }
    // The cards are made visible even when the layer itself is hidden, so none stays hidden in the
    // field.
    if (!isVisible()) {
        return;
    }
    for (auto& card : hidden) {
        if (card->getParent()) {
            // Each card is drawn where its own parent puts it.
            card->visit(renderer, card->getParent()->getNodeToWorldTransform());
        }
    }
}

DraggedCardsLayer::FieldPass* DraggedCardsLayer::FieldPass::create(DraggedCardsLayer* owner) {
    return engine::createObject<FieldPass>(owner);
}

bool DraggedCardsLayer::FieldPass::init(DraggedCardsLayer* owner) {
    owner_ = owner;
    return Node::init();
}

void DraggedCardsLayer::FieldPass::visit(engine::Renderer&, const engine::AffineTransform&) {
    // Nothing is hidden while the layer is not running, since no later visit of the layer would
    // show the cards again.
    if (!owner_->cards_ || !owner_->isRunning()) {
        return;
    }
    for (CardSprite* card : owner_->cards_()) {
        if (card && card->isVisible()) {
            card->setVisible(false);
            owner_->hidden_.emplace_back(card);
        }
    }
}
