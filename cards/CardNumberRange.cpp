#include "cards/CardNumberRange.h"

#include <cmath>

#include "cards/CardCatalogue.h"

namespace {

// The card's code on the first target: kind and loop part are the same on every target.
std::optional<CardCode> codeOf(uint32_t cardSet, uint32_t index) {
    if (cardSet >= CardCatalogue::cardSetCount || index >= CardCatalogue::cardCount(cardSet)) {
        return std::nullopt;
    }
    return CardCatalogue::cardCode(cardSet, 0, index);
}

}  // namespace

bool CardNumberRange::accepts(double number) const {
    if (!(number >= lowest && number <= highest)) {
        return false;
    }
    return !wholeOnly || std::floor(number) == number;
}

bool CardNumberRange::isRepeatCount(uint32_t cardSet, uint32_t index) {
    auto code = codeOf(cardSet, index);
    return code && code->kind == CardKind::input && code->loop == CardLoop::repeatStart;
}

std::optional<CardNumberRange> CardNumberRange::forCard(uint32_t cardSet, uint32_t index) {
    auto code = codeOf(cardSet, index);
    if (!code || code->kind != CardKind::input) {
        return std::nullopt;
    }
    if (code->loop == CardLoop::repeatStart) {
        return CardNumberRange{1, mostRepeats, true, "1〜32767 かい", "1 to 32767 times"};
    }
    return CardNumberRange{0, longestWaitSeconds, false, "0〜546 びょう", "0 to 546 seconds"};
}
