#include "editor/FieldSnapshot.h"

engine::ValueVector FieldSnapshot::toProgram() const {
    engine::ValueVector program;
    for (const Card& card : cards) {
        program.push_back(engine::Value(engine::ValueMap{
            {"tab", engine::Value(card.cardSet)},
            {"index", engine::Value(card.cardIndex)},
            {"x", engine::Value(card.x)},
            {"y", engine::Value(card.y)},
            {"zorder", engine::Value(card.zOrder)},
            {"value", engine::Value(card.value)},
        }));
    }
    return program;
}

bool FieldSnapshot::sameButStacking(const FieldSnapshot& other) const {
    if (target != other.target || cards.size() != other.cards.size()) {
        return false;
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        Card card = cards[i];
        card.zOrder = other.cards[i].zOrder;
        if (!(card == other.cards[i])) {
            return false;
        }
    }
    return true;
}
