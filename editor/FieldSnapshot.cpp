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
