#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The numbers an input card can carry so that both targets run them: a wait
// in seconds (one WAIT on the board counts at most 32767 frames, 546 s) or a
// repeat count (a whole number the board's 16-bit integers hold). The number
// entry refuses what lies outside; the check before a send catches values
// from older files.
struct CardNumberRange {
    double lowest = 0;
    double highest = 0;
    bool wholeOnly = false;
    // What fits, shown under the number box.
    std::string hintJapanese;
    std::string hintEnglish;

    static constexpr double longestWaitSeconds = 546;
    static constexpr double mostRepeats = 32767;

    bool accepts(double number) const;
    // The range of a card that carries a number; none for other cards.
    static std::optional<CardNumberRange> forCard(uint32_t cardSet, uint32_t index);
    static bool isRepeatCount(uint32_t cardSet, uint32_t index);
};
