/*
 * Pairs a program's loop start and end cards into bands and gives each band a column. Starts wait
 * on one stack per kind, so an end closes the latest open start of its own kind. An end or start
 * left unmatched becomes an open band that reaches to the first or last card. Columns are then
 * handed out shortest band first, and the bands are sorted for drawing.
 */
#include "editor/LoopBands.h"

#include <algorithm>
#include <numeric>

namespace {

bool isStart(CardLoop part) {
    return part == CardLoop::repeatStart || part == CardLoop::endlessStart;
}
bool isEnd(CardLoop part) {
    return part == CardLoop::repeatEnd || part == CardLoop::endlessEnd;
}
bool isEndless(CardLoop part) {
    return part == CardLoop::endlessStart || part == CardLoop::endlessEnd;
}

bool overlap(const LoopBand& a, const LoopBand& b) {
    return a.fromRow <= b.toRow && b.fromRow <= a.toRow;
}

}  // namespace

std::vector<LoopBand> LoopBands::pair(const std::vector<std::optional<CardLoop>>& rows) {
    const int count = static_cast<int>(rows.size());
    // These are the rows of the first and last card, or -1 when no row holds a card. An open band
    // is drawn to one of them. A card whose part is neither a start nor an end still counts here.
    int firstCard = -1;
    int lastCard = -1;
    for (int row = 0; row < count; ++row) {
        if (rows[static_cast<std::size_t>(row)]) {
            firstCard = firstCard < 0 ? row : firstCard;
            lastCard = row;
        }
    }

    std::vector<LoopBand> bands;
    std::vector<int> open[2];  // starts waiting for their end: repeat, endless
    for (int row = 0; row < count; ++row) {
        const std::optional<CardLoop>& part = rows[static_cast<std::size_t>(row)];
        if (!part) {
            continue;
        }
        // This lookup also runs for a part that is neither a start nor an end; nothing is pushed
        // or popped in that case.
        std::vector<int>& waiting = open[isEndless(*part) ? 1 : 0];
        if (isStart(*part)) {
            waiting.push_back(row);
        } else if (isEnd(*part)) {
            LoopBand band;
            band.endless = isEndless(*part);
            band.endRow = band.toRow = row;
            if (!waiting.empty()) {
                band.startRow = band.fromRow = waiting.back();
                waiting.pop_back();
            } else {
                band.fromRow = firstCard;
            }
            bands.push_back(band);
        }
    }
    // Starts still waiting after every row has been read have no end, so they run down to the last
    // card.
    for (int kind = 0; kind < 2; ++kind) {
        for (int start : open[kind]) {
            LoopBand band;
            band.endless = kind == 1;
            band.startRow = band.fromRow = start;
            band.toRow = lastCard;
            bands.push_back(band);
        }
    }

    // Shorter bands first take the column nearest the cards; a band that
    // holds them goes beside them, further out.
    std::vector<std::size_t> order(bands.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&bands](std::size_t a, std::size_t b) {
        const int spanA = bands[a].toRow - bands[a].fromRow;
        const int spanB = bands[b].toRow - bands[b].fromRow;
        return spanA != spanB ? spanA < spanB : bands[a].fromRow < bands[b].fromRow;
    });
    std::vector<std::size_t> placed;
    // Each band takes the lowest column that no placed band overlapping it already holds. For
    // example, starts at 0 and 2 with ends at 4 and 6 give band 2–4 in column 0. Band 0–6 overlaps
    // it, so it takes column 1.
    for (std::size_t index : order) {
        int column = 0;
        bool taken = true;
        while (taken) {
            taken = false;
            for (std::size_t other : placed) {
                if (bands[other].column == column && overlap(bands[other], bands[index])) {
                    taken = true;
                    ++column;
                    break;
                }
            }
        }
        bands[index].column = column;
        placed.push_back(index);
    }
    std::stable_sort(bands.begin(), bands.end(), [](const LoopBand& a, const LoopBand& b) {
        return a.fromRow != b.fromRow ? a.fromRow < b.fromRow : a.toRow > b.toRow;
    });
    return bands;
}
