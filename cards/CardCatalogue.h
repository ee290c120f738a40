#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/CardCode.h"
#include "cards/CardRef.h"
#include "cards/TargetSettings.h"
#include "engine/core/Rect.h"

// Where an input card draws its numbers: the large number on the front (also
// the number entry box), the small number in the caption, and the number on
// the code picture. Each rectangle's origin is the offset of the label's
// centre from the card's centre.
using InputLayout = std::vector<engine::Rect>;

// The fixed tables of targets, card sets and cards. Built before main runs and
// never changed. Every look-up checks its indices and throws std::out_of_range
// for any index outside its table; the target service decides what a card
// index past the end means for its callers.
class CardCatalogue {
  public:
    static constexpr std::size_t targetCount = 2;
    static constexpr std::size_t cardSetCount = 3;

    static std::size_t cardCount(std::size_t cardSet);

    // (on picture, plain picture) of the target switch's buttons.
    static const std::pair<std::string, std::string>& targetButtonImage(std::size_t target);
    // (on picture, off picture) of a card set's tab.
    static const std::pair<std::string, std::string>& setTabImage(std::size_t cardSet);
    // Digit strip for a number drawn on a code picture.
    static const std::string& inputNumberImage(std::size_t target);

    static const std::string& cardName(std::size_t cardSet, std::size_t index);
    static const std::string& cardImage(std::size_t cardSet, std::size_t index);
    static const std::string& cardCodeImage(std::size_t cardSet, std::size_t target, std::size_t index);
    static const InputLayout& inputLayout(std::size_t cardSet, std::size_t target, std::size_t index);
    static const CardCode& cardCode(std::size_t cardSet, std::size_t target, std::size_t index);
    static const TargetSettings& targetSettings(std::size_t target);

    // The card with this name (led1, wait_any, ...), if there is one.
    static std::optional<CardRef> findCard(std::string_view name);
};
