#include "editor/DraggedCardsLayer.h"

#include "editor/CardSprite.h"

DraggedCardsLayer* DraggedCardsLayer::create(std::function<std::vector<CardSprite*>()> cards) {
    return engine::createObject<DraggedCardsLayer>(std::move(cards));
}

bool DraggedCardsLayer::init(std::function<std::vector<CardSprite*>()> cards) {
    if (!Node::init()) {
        return false;
    }
    cards_ = std::move(cards);
    return true;
}

void DraggedCardsLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    if (!isVisible() || !cards_) {
        return;
    }
    (void)parentTransform;  // each card is drawn where its own parent puts it
    for (CardSprite* card : cards_()) {
        if (card && card->getParent() && card->isVisible()) {
            card->visit(renderer, card->getParent()->getNodeToWorldTransform());
        }
    }
}
