#pragma once

#include "engine/core/Vec2.h"

namespace engine {
class Node;
}
class CardSprite;

// The magnetic attachment point of a program card or a row slot. A card's
// connector faces right from the middle of its left edge, a slot's faces left;
// a card attaches to a free slot whose connector faces the opposite way.
class CardConnector {
  public:
    // position and the facing point in the owner's local coordinates.
    void configure(engine::Vec2 localPosition, engine::Vec2 facingDirection);

    engine::Vec2 position;
    engine::Vec2 facingPoint;
    CardSprite* owner = nullptr;    // the node carrying this connector
    CardSprite* partner = nullptr;  // the node attached to it; always mutual

    // Where the connector lies in the space of field (the owner's parent or
    // an ancestor of it).
    engine::Vec2 fieldPosition(const engine::Node* field) const;
    // The facing direction in field's space.
    engine::Vec2 fieldFacing(const engine::Node* field) const;

    // The signed angle in whole degrees from facing vector a to facing vector
    // b; two connectors match when it is exactly 180. NaN for a zero vector.
    static double matchAngle(engine::Vec2 a, engine::Vec2 b);
};
