#include "link/ProgramCheck.h"

#include <algorithm>
#include <stdexcept>

#include "cards/CardCatalogue.h"
#include "cards/CardNumberRange.h"
#include "cards/CodeTarget.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "link/ProgramTextGenerator.h"

namespace {

using Kind = ProgramProblem::Kind;

struct Place {
    std::size_t row;
    std::size_t slot;
    StatementCard card;
};

struct OpenLoop {
    Place place;
    bool repeat;
};

// Digits with at most one point and at least one digit: what the number
// entry lets through, after blanks. Files from elsewhere may hold anything.
bool isPlainDecimal(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos) {
        return false;
    }
    bool point = false;
    bool digit = false;
    for (std::size_t at = first; at <= last; ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

bool isBlankText(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

ProgramProblem problem(Kind kind, const Place& place, std::string japanese, std::string english) {
    return ProgramProblem{kind, place.row, place.slot, place.card, std::move(japanese), std::move(english)};
}

ProgramProblem numberProblem(const Place& place) {
    if (CardNumberRange::isRepeatCount(place.card.cardSet, place.card.cardIndex)) {
        return problem(Kind::valueOutOfRange, place, "1〜32767 の かずを いれてね",
                       "Type a whole number from 1 to 32767");
    }
    return problem(Kind::valueOutOfRange, place, "0〜546 びょうに してね",
                   "Type a wait from 0 to 546 seconds");
}

// The problem with a card's typed number, if any.
std::optional<ProgramProblem> checkNumber(const Place& place) {
    auto range = CardNumberRange::forCard(place.card.cardSet, place.card.cardIndex);
    if (!range) {
        return std::nullopt;
    }
    const std::string& value = place.card.value;
    const bool count = CardNumberRange::isRepeatCount(place.card.cardSet, place.card.cardIndex);
    if (isBlankText(value)) {
        return count ? problem(Kind::missingCount, place, "くりかえしの かずを いれてね",
                               "Type how many times to repeat")
                     : problem(Kind::emptyWait, place, "まつ じかんを いれてね", "Type how long to wait");
    }
    if (!isPlainDecimal(value)) {
        return numberProblem(place);
    }
    const double number = ProgramTextGenerator::readDecimal(value);
    if (count && number == 0) {
        return problem(Kind::missingCount, place, "くりかえしの かずを いれてね",
                       "Type how many times to repeat");
    }
    if (!range->accepts(number)) {
        return numberProblem(place);
    }
    return std::nullopt;
}

std::vector<Place> cardsInOrder(const ProgramRowsView& rows) {
    std::vector<Place> places;
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        for (std::size_t slot = 0; slot < rows.slotCount(row); ++slot) {
            if (auto card = rows.slotCard(row, slot)) {
                places.push_back({row, slot, *card});
            }
        }
    }
    return places;
}

CardLoop loopOf(const StatementCard& card) {
    if (card.cardSet >= CardCatalogue::cardSetCount) {
        return CardLoop::none;
    }
    return DeviceManager::getInstance()->getCardCode(card.cardIndex, card.cardSet).loop;
}

bool onJam() {
    return DeviceManager::getInstance()->currentTarget == static_cast<int32_t>(CodeTarget::jam);
}

// The problems of the loop cards: ends close the innermost open loop of their
// kind; repeat loops nest at most deepestRepeatNesting deep.
void checkLoops(const std::vector<Place>& places, std::vector<ProgramProblem>& problems) {
    std::vector<OpenLoop> open;
    for (std::size_t at = 0; at < places.size(); ++at) {
        const Place& place = places[at];
        const CardLoop loop = loopOf(place.card);
        if (loop == CardLoop::repeatStart || loop == CardLoop::endlessStart) {
            open.push_back({place, loop == CardLoop::repeatStart});
            const auto repeats =
                std::count_if(open.begin(), open.end(), [](const OpenLoop& o) { return o.repeat; });
            if (loop == CardLoop::repeatStart && repeats > ProgramCheck::deepestRepeatNesting) {
                problems.push_back(problem(Kind::nestedTooDeep, place,
                                           "くりかえしの なかの くりかえしは 6こまでだよ",
                                           "At most 6 repeat loops can be inside each other"));
            }
        } else if (loop == CardLoop::repeatEnd || loop == CardLoop::endlessEnd) {
            const bool repeat = loop == CardLoop::repeatEnd;
            auto match = std::find_if(open.rbegin(), open.rend(),
                                      [repeat](const OpenLoop& o) { return o.repeat == repeat; });
            if (match == open.rend()) {
                problems.push_back(problem(Kind::endWithoutStart, place,
                                           "この まえに はじめの カードを おいてね",
                                           "Put the loop's start card before its end card"));
                continue;
            }
            if (match != open.rbegin()) {
                problems.push_back(problem(Kind::loopsCross, place,
                                           "おわりの カードの じゅんばんを なおしてね",
                                           "The loops cross: swap their end cards"));
            }
            open.erase(std::next(match).base());
        }
    }
    // On jam a start with nothing after it runs as if it were not there; on
    // latte an open block spoils the whole program.
    for (const OpenLoop& loop : open) {
        const bool last = loop.place.row == places.back().row && loop.place.slot == places.back().slot;
        if (!onJam() || !last) {
            problems.push_back(problem(Kind::startWithoutEnd, loop.place,
                                       "この あとに おわりの カードを おいてね",
                                       "Put the loop's end card after its start card"));
        }
    }
}

// The text a BASIC line is stored as: without its number, the space after
// it and the line terminator.
std::string storedText(const std::string& line, const std::string& terminator) {
    std::string text = line;
    if (!terminator.empty() && text.size() >= terminator.size() &&
        text.compare(text.size() - terminator.size(), terminator.size(), terminator) == 0) {
        text.resize(text.size() - terminator.size());
    }
    const auto space = text.find(' ');
    return space == std::string::npos ? std::string() : text.substr(space + 1);
}

// On the BASIC board: the first row whose line no longer fits is where the
// memory runs out. A card outside the catalogue cannot be written at all; the
// field never holds one, and the size is then left to the board.
void checkSize(const ProgramRowsView& rows, const std::vector<Place>& places,
               std::vector<ProgramProblem>& problems) {
    const std::string terminator = DeviceManager::getInstance()->getLineTerminator();
    std::size_t total = 0;
    int braceDepth = 0;
    try {
        for (std::size_t row = 0; row < rows.rowCount(); ++row) {
            auto line = ProgramTextGenerator::generateRowLine(rows, row, braceDepth);
            if (!line) {
                continue;
            }
            total += ProgramCheck::storedLineBytes(storedText(line->text, terminator).size());
            if (total > ProgramCheck::programMemoryBytes) {
                auto first = std::find_if(places.begin(), places.end(),
                                          [row](const Place& p) { return p.row == row; });
                problems.push_back(problem(Kind::programTooLarge, *first,
                                           "プログラムが ながすぎるよ。カードを へらしてね",
                                           "The program is too long for the board: use fewer cards"));
                return;
            }
        }
    } catch (const std::out_of_range&) {
    }
}

}  // namespace

std::size_t ProgramCheck::storedLineBytes(std::size_t textLength) {
    const std::size_t bytes = 2 + 1 + textLength + 1;
    return bytes + bytes % 2;
}

std::size_t ProgramCheck::storedProgramBytes(const ProgramRowsView& rows) {
    const std::string terminator = DeviceManager::getInstance()->getLineTerminator();
    int braceDepth = 0;
    std::size_t total = 0;
    for (const TextItem& item : ProgramTextGenerator::generateProgramLines(rows, braceDepth)) {
        total += storedLineBytes(storedText(item.text, terminator).size());
    }
    return total;
}

std::vector<ProgramProblem> ProgramCheck::check(const ProgramRowsView& rows) {
    const std::vector<Place> places = cardsInOrder(rows);
    std::vector<ProgramProblem> problems;
    if (places.empty()) {
        return problems;
    }
    for (const Place& place : places) {
        if (auto found = checkNumber(place)) {
            problems.push_back(*found);
        }
    }
    checkLoops(places, problems);

    if (onJam()) {
        checkSize(rows, places, problems);
    }
    std::stable_sort(problems.begin(), problems.end(), [](const ProgramProblem& a, const ProgramProblem& b) {
        return a.row != b.row ? a.row < b.row : a.slot < b.slot;
    });
    return problems;
}

std::string ProgramCheck::describe(const ProgramProblem& problem) {
    std::string name = "card";
    if (problem.card.cardSet < CardCatalogue::cardSetCount &&
        problem.card.cardIndex < CardCatalogue::cardCount(problem.card.cardSet)) {
        name = CardCatalogue::cardName(problem.card.cardSet, problem.card.cardIndex);
    }
    if (!problem.card.value.empty()) {
        // One line per problem, whatever a file put into the value.
        std::string value = problem.card.value;
        std::replace_if(
            value.begin(), value.end(), [](char c) { return c >= 0 && c < 0x20; }, '?');
        name += "=" + value;
    }
    return "row " + std::to_string(problem.row + 1) + ", " + name + ": " + problem.english;
}

std::string ProgramCheck::message(const ProgramProblem& problem) {
    return LocalizedResources::getInstance()->pick(problem.japanese, problem.english);
}
