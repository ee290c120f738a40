#include "cards/CardCatalogue.h"

#include <array>
#include <stdexcept>

namespace {

// One entry per card, in tray order within each set, so that every per-card
// table of a set has the same length in every target by construction.
struct CardEntry {
    std::string name;
    std::string frontImage;
    std::array<std::string, CardCatalogue::targetCount> codeImage;
    std::array<CardCode, CardCatalogue::targetCount> code;
    std::array<InputLayout, CardCatalogue::targetCount> inputLayout{};
};

// The tables themselves (cards, targets, targetButtons, setTabs,
// inputNumberImages) are generated from the card table in cards/data by
// cards/generate_tables.py; see CONTRIBUTING.md for how to add a card.
#include "CardTableData.inc"

const CardEntry& entry(std::size_t cardSet, std::size_t index) {
    return cards.at(cardSet).at(index);
}

}  // namespace

std::size_t CardCatalogue::cardCount(std::size_t cardSet) {
    return cards.at(cardSet).size();
}

const std::pair<std::string, std::string>& CardCatalogue::targetButtonImage(std::size_t target) {
    return targetButtons.at(target);
}

const std::pair<std::string, std::string>& CardCatalogue::setTabImage(std::size_t cardSet) {
    return setTabs.at(cardSet);
}

const std::string& CardCatalogue::inputNumberImage(std::size_t target) {
    return inputNumberImages.at(target);
}

const std::string& CardCatalogue::cardName(std::size_t cardSet, std::size_t index) {
    return entry(cardSet, index).name;
}

const std::string& CardCatalogue::cardImage(std::size_t cardSet, std::size_t index) {
    return entry(cardSet, index).frontImage;
}

const std::string& CardCatalogue::cardCodeImage(std::size_t cardSet, std::size_t target, std::size_t index) {
    return entry(cardSet, index).codeImage.at(target);
}

const InputLayout& CardCatalogue::inputLayout(std::size_t cardSet, std::size_t target, std::size_t index) {
    return entry(cardSet, index).inputLayout.at(target);
}

const CardCode& CardCatalogue::cardCode(std::size_t cardSet, std::size_t target, std::size_t index) {
    return entry(cardSet, index).code.at(target);
}

const TargetSettings& CardCatalogue::targetSettings(std::size_t target) {
    return targets.at(target);
}

std::optional<CardRef> CardCatalogue::findCard(std::string_view name) {
    for (std::size_t set = 0; set < cards.size(); ++set) {
        for (std::size_t index = 0; index < cards[set].size(); ++index) {
            if (cards[set][index].name == name) {
                return CardRef{static_cast<uint32_t>(set), static_cast<uint32_t>(index)};
            }
        }
    }
    return std::nullopt;
}
