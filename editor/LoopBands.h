#pragma once

#include <optional>
#include <vector>

#include "cards/CardLoop.h"

// Which rows each loop of a program holds, for the bands drawn beside the
// rows. An end closes the innermost open loop of its own kind, as the text
// generator reads it. Bands that share rows stand side by side: a band that
// holds another stands further out.
struct LoopBand {
    int startRow = -1;  // -1: an end without its start
    int endRow = -1;    // -1: a start without its end
    int fromRow = 0;    // the rows the band is drawn along, both included;
    int toRow = 0;      // an open band runs to the program's first or last card
    bool endless = false;
    int column = 0;  // 0 nearest the cards

    bool isOpen() const { return startRow < 0 || endRow < 0; }
    bool operator==(const LoopBand&) const = default;
};

class LoopBands {
  public:
    // rows[i]: the loop part of row i's card; nothing for an empty row.
    // Bands come in order of their first row (then outer first).
    static std::vector<LoopBand> pair(const std::vector<std::optional<CardLoop>>& rows);
};
