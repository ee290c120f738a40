#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Value.h"

class FieldModel;

// Lays the cards of a saved program on a field: each entry ("tab", "index",
// "x", "y", "zorder", "value") becomes a card at its place, attached where its
// connector meets a free slot. The editor opens programs with it and
// fennick-text reads program files with it, so both build the same rows.
// A program file may come from anywhere, so no entry can stop the others:
// entries that are not cards are skipped and described. The program's own
// title entry ("title" and no card keys) is no card and is passed over.
class SavedProgramLoader {
  public:
    struct Result {
        int restored = 0;
        // One line per skipped entry, naming its place in the file (from 1).
        std::vector<std::string> skipped;
    };

    static Result restore(FieldModel& model, const engine::ValueVector& program);
};
