/*
 * Turns fennick-text's command-line words into a checked TextToolArguments, stopping at the first
 * error with a message in error and the other fields left as they were set so far. Options and row
 * words may come in any order; each word that is not an option becomes one row. After the scan,
 * row words and --program are refused together, the row count is capped at
 * ProgramRows::fieldRowCount, and then each row is split on '+' into cards. Each card is looked up
 * in CardCatalogue and its optional '=' value is checked against the selected target.
 */
#include "tools/TextToolArguments.h"

#include "cards/CardCatalogue.h"
#include "cards/CardKind.h"

namespace {

// A number as the number entry accepts it: digits with at most one point.
bool isPlainDecimal(const std::string& text) {
    // True once any digit is seen, so "." and "" are rejected while "5", "1.5", "1." and ".5"
    // pass.
    bool digits = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// Always returns at least one part: "" gives [""], "a++b" gives ["a", "", "b"], and a trailing
// separator gives a trailing empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        // When end is npos, end - start is huge and substr clamps it to the rest of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

}  // namespace

TextToolArguments TextToolArguments::parse(const std::vector<std::string>& arguments) {
    TextToolArguments result;
    std::vector<std::string> rowTexts;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A repeated --target overrides the earlier one; the last one wins.
        if (argument == "--target" || argument.rfind("--target=", 0) == 0) {
            std::string name;
            if (argument == "--target") {
                if (i + 1 >= arguments.size()) {
                    result.error = "--target needs jam or latte";
                    return result;
                }
                name = arguments[++i];
            } else {
                // Nine is the length of "--target=", so "--target=" alone gives an empty name and
                // the unknown-target error.
                name = argument.substr(9);
            }
            if (name == "jam") {
                result.target = CodeTarget::jam;
            } else if (name == "latte") {
                result.target = CodeTarget::latte;
            } else {
                result.error = "unknown target '" + name + "' (jam or latte)";
                return result;
            }
        } else if (argument == "--program" || argument.rfind("--program=", 0) == 0) {
            if (argument == "--program") {
                if (i + 1 >= arguments.size()) {
                    result.error = "--program needs a saved program file";
                    return result;
                }
                result.programPath = arguments[++i];
            } else {
                // Ten is the length of "--program=", so an empty value reaches the empty check
                // below.
                result.programPath = argument.substr(10);
            }
            if (result.programPath.empty()) {
                result.error = "--program needs a saved program file";
                return result;
            }
        } else if (argument == "--send") {
            result.wholeSend = true;
        } else if (argument == "--list") {
            result.listCards = true;
        } else if (argument == "--help" || argument == "-h") {
            result.showHelp = true;
        } else if (argument.size() > 1 && argument[0] == '-' && argument != "-") {
            result.error = "unknown option '" + argument + "'";
            return result;
        } else {
            rowTexts.push_back(argument);
        }
    }
    // Checked after the whole scan, so the order of --program and the rows does not matter.
    if (!result.programPath.empty() && !rowTexts.empty()) {
        result.error = "give rows or --program, not both";
        return result;
    }
    if (rowTexts.size() > ProgramRows::fieldRowCount) {
        result.error = "at most " + std::to_string(ProgramRows::fieldRowCount) + " rows fit the field";
        return result;
    }
    result.rows = ProgramRows(rowTexts.size());
    for (std::size_t row = 0; row < rowTexts.size(); ++row) {
        // An empty row keeps its place, so the rows after it keep their numbers.
        if (rowTexts[row] == "-") {
            continue;
        }
        auto cards = split(rowTexts[row], '+');
        for (std::size_t slot = 0; slot < cards.size(); ++slot) {
            std::string name = cards[slot];
            std::string value;
            bool hasValue = false;
            // Only the first '=' splits: in "a=1=2" the value is "1=2", which the decimal check
            // then refuses.
            if (auto equals = name.find('='); equals != std::string::npos) {
                value = name.substr(equals + 1);
                name = name.substr(0, equals);
                hasValue = true;
            }
            auto card = CardCatalogue::findCard(name);
            if (!card) {
                result.error =
                    "unknown card '" + name + "' in row " + std::to_string(row + 1) + " (see --list)";
                return result;
            }
            // The card's code for the chosen target decides this, so --target has to be read
            // before any rows are parsed.
            bool takesNumber =
                CardCatalogue::cardCode(card->cardSet, static_cast<std::size_t>(result.target), card->index)
                    .kind == CardKind::input;
            if (hasValue && !takesNumber) {
                result.error = "card '" + name + "' does not take a number";
                return result;
            }
            // "wait_any=" gives an empty value, which is accepted here and stored as an empty
            // value.
            if (hasValue && !value.empty() && !isPlainDecimal(value)) {
                result.error =
                    "'" + value + "' is not a number for '" + name + "' (digits with at most one point)";
                return result;
            }
            // The slot is the card's position within its row, counted from 0.
            result.rows.setCard(row, StatementCard{card->cardSet, card->index, value}, slot);
        }
    }
    return result;
}
