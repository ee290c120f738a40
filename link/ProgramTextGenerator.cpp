#include "link/ProgramTextGenerator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "cards/CodeTarget.h"
#include "cards/DeviceManager.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNameChar(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Length of the longest prefix of text[start..] that forms a decimal number
// with at most one point and an optional complete exponent; 0 when none.
std::size_t decimalLength(const std::string& text, std::size_t start) {
    std::size_t at = start;
    std::size_t digits = 0;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < text.size() && isDigit(text[exponent])) {
            while (exponent < text.size() && isDigit(text[exponent])) {
                ++exponent;
            }
            at = exponent;
        }
    }
    return at - start;
}

}  // namespace

double ProgramTextGenerator::readDecimal(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::size_t length = decimalLength(text, at);
    if (length == 0) {
        return 0;
    }
    double magnitude = 0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + at + length, magnitude);
    if (error == std::errc::result_out_of_range) {
        // Beyond what a double holds: zero for a negative exponent, else huge.
        std::string_view number(text.data() + at, length);
        std::size_t exponent = number.find_first_of("eE");
        bool tiny =
            exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
        magnitude = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -magnitude : magnitude;
}

double ProgramTextGenerator::cardNumber(const StatementCard& card, const CardCode& code) {
    return readDecimal(card.value) * static_cast<double>(code.multiplier);
}

std::string ProgramTextGenerator::formatNumber(double number) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << number;
    return stream.str();
}

std::string ProgramTextGenerator::wholeNumber(double number) {
    constexpr double limit = 1e15;
    if (std::isnan(number)) {
        return "0";
    }
    const double rounded = std::round(std::clamp(number, -limit, limit));
    return std::to_string(static_cast<long long>(rounded));
}

int ProgramTextGenerator::openLoops(const ProgramRowsView& rows, std::size_t row, std::size_t slot,
                                    bool repeat) {
    auto* device = DeviceManager::getInstance();
    const CardLoop start = repeat ? CardLoop::repeatStart : CardLoop::endlessStart;
    const CardLoop end = repeat ? CardLoop::repeatEnd : CardLoop::endlessEnd;
    int open = 0;
    for (std::size_t r = 0; r <= row && r < rows.rowCount(); ++r) {
        const std::size_t slots = r == row ? std::min(slot, rows.slotCount(r)) : rows.slotCount(r);
        for (std::size_t s = 0; s < slots; ++s) {
            auto card = rows.slotCard(r, s);
            if (!card) {
                continue;
            }
            const CardLoop loop = device->getCardCode(card->cardIndex, card->cardSet).loop;
            if (loop == start) {
                ++open;
            } else if (loop == end && open > 0) {
                --open;
            }
        }
    }
    return open;
}

std::string ProgramTextGenerator::counterName(const std::string& first, int depth) {
    if (first.empty() || depth <= 0) {
        return first;
    }
    const char c = first.back();
    const char base = c >= 'a' && c <= 'z' ? 'a' : c >= 'A' && c <= 'Z' ? 'A' : 0;
    if (base == 0) {
        return first;
    }
    std::string name = first;
    name.back() = static_cast<char>(base + (c - base + depth) % 26);
    return name;
}

std::string ProgramTextGenerator::renameCounter(const std::string& text, const std::string& from,
                                                const std::string& to) {
    if (from.empty() || from == to) {
        return text;
    }
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const bool standsAlone = text.compare(at, from.size(), from) == 0 &&
                                 (at == 0 || !isNameChar(text[at - 1])) &&
                                 (at + from.size() >= text.size() || !isNameChar(text[at + from.size()]));
        if (standsAlone) {
            out += to;
            at += from.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::string ProgramTextGenerator::substituteNumber(std::string text, const std::string& placeholder,
                                                   const std::string& number) {
    if (placeholder.empty()) {
        return text;
    }
    std::size_t at = text.find(placeholder);
    while (at != std::string::npos) {
        text.replace(at, placeholder.size(), number);
        at = text.find(placeholder, at + number.size());
    }
    return text;
}

TextItem ProgramTextGenerator::itemFromCode(const CardCode& code) {
    auto* device = DeviceManager::getInstance();
    TextItem item;
    item.text = code.text;
    if (code.appendTerminator) {
        item.text += device->getLineTerminator();
    }
    item.delayMs = code.delayMs >= 0 ? code.delayMs : device->getDefaultDelayMs();
    item.echo = code.echo;
    return item;
}

int ProgramTextGenerator::indentLevel(const std::string& line, int& braceDepth) {
    if (DeviceManager::getInstance()->currentTarget != static_cast<int32_t>(CodeTarget::latte)) {
        return 0;
    }
    int old = braceDepth;
    int open = 0;
    for (char c : line) {
        if (c == '{') {
            ++open;
        } else if (c == '}') {
            --open;
        } else if (c == '\n') {
            braceDepth += open;
        }
    }
    return std::min(old, braceDepth);
}

std::optional<TextItem> ProgramTextGenerator::generateRowLine(const ProgramRowsView& rows, std::size_t row,
                                                              int& braceDepth) {
    auto* device = DeviceManager::getInstance();
    std::string line;
    bool started = false;
    int delay = device->getDefaultDelayMs();
    bool terminate = true;
    for (std::size_t slot = 0; slot < rows.slotCount(row); ++slot) {
        auto card = rows.slotCard(row, slot);
        if (!card) {
            continue;
        }
        CardCode code = device->getCardCode(card->cardIndex, card->cardSet);
        std::string piece = code.text;
        if (!code.placeholder.empty()) {
            piece = substituteNumber(piece, code.placeholder, wholeNumber(cardNumber(*card, code)));
        }
        if (!code.counter.empty()) {
            // A loop inside another of its kind counts with a variable (or
            // jumps to a label) of its own; the outermost keeps the
            // catalogue's, so one level writes as ever.
            const bool repeat = code.loop == CardLoop::repeatStart || code.loop == CardLoop::repeatEnd;
            const bool end = code.loop == CardLoop::repeatEnd || code.loop == CardLoop::endlessEnd;
            const int open = openLoops(rows, row, slot, repeat);
            const int depth = end ? std::max(0, open - 1) : open;
            if (depth > 0) {
                piece = renameCounter(piece, code.counter, counterName(code.counter, depth));
                if (code.loop == CardLoop::repeatStart) {
                    piece = device->getCounterDeclaration() + piece;
                }
            }
        }
        if (started) {
            piece = device->getStatementSeparator() + piece;
        } else {
            if (device->isNumberedLines()) {
                piece = std::to_string(10 * (row + 1)) + " " + piece;
            }
            started = true;
        }
        if (code.delayMs >= 0) {
            delay = code.delayMs;
        }
        terminate = code.appendTerminator;
        line += piece;
    }
    if (line.empty()) {
        return std::nullopt;
    }
    if (terminate) {
        line += device->getLineTerminator();
    }
    int indent = indentLevel(line, braceDepth);
    if (indent > 0) {
        line.insert(0, static_cast<std::size_t>(indent) * 2, ' ');
    }
    return TextItem{line, delay, true};
}

std::vector<TextItem> ProgramTextGenerator::generateProgramLines(const ProgramRowsView& rows,
                                                                 int& braceDepth) {
    std::vector<TextItem> items;
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        if (auto item = generateRowLine(rows, row, braceDepth)) {
            items.push_back(std::move(*item));
        }
    }
    return items;
}
