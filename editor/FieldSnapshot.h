#pragma once

#include <string>
#include <vector>

#include "engine/core/Value.h"

// The state of the field a child can change, as one value: every card with
// its place, z-order, number and row (-1 for a card lying beside the rows),
// in the field's order, and the code target.
struct FieldSnapshot {
    struct Card {
        int cardSet = 0;
        int cardIndex = 0;
        int x = 0;
        int y = 0;
        int zOrder = 0;
        std::string value;
        int row = -1;

        bool operator==(const Card&) const = default;
    };

    std::vector<Card> cards;
    int target = 0;

    bool operator==(const FieldSnapshot&) const = default;
    // The same but for which card lies over which: a card lifted and put
    // back where it was.
    bool sameButStacking(const FieldSnapshot& other) const;

    // The cards as a program file holds them ("tab", "index", "x", "y",
    // "zorder", "value"), for the loader the editor opens programs with.
    engine::ValueVector toProgram() const;
};
