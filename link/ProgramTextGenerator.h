#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cards/CardCode.h"
#include "link/ProgramRows.h"
#include "link/TextItem.h"

// Turns program rows into the text the board receives, for the current code
// target of DeviceManager. braceDepth belongs to one send: the caller sets it
// to 0 when the send starts and passes it to every row of that send.
class ProgramTextGenerator {
  public:
    // The item of one row, or nothing for a row without cards. The row still
    // uses up its line number (10 × (row + 1)).
    static std::optional<TextItem> generateRowLine(const ProgramRowsView& rows, std::size_t row,
                                                   int& braceDepth);
    static std::vector<TextItem> generateProgramLines(const ProgramRowsView& rows, int& braceDepth);

    // The card's typed number times the code's multiplier. The number is read
    // as a decimal in every locale; reading stops where a number cannot
    // continue, and text that does not start with one reads as 0.
    static double cardNumber(const StatementCard& card, const CardCode& code);
    // Six significant digits, exponent form outside 1e-4 .. 1e6, as a
    // default-configured output stream writes a double.
    static std::string formatNumber(double number);
    // The nearest whole number (halves away from zero) in plain digits: the
    // board reads every number the cards write as an integer, and a point or
    // an exponent there is a syntax error. Magnitudes beyond 10^15 are
    // written as 10^15; no range the board can run comes near.
    static std::string wholeNumber(double number);
    // How many repeat loops (or endless loops) are open before the card in
    // (row, slot): the depth of a start there, one more than that of its end.
    static int openLoops(const ProgramRowsView& rows, std::size_t row, std::size_t slot, bool repeat);
    // The name of a loop's variable or label at depth: the last letter moves
    // on through the alphabet (keeping its case, wrapping after z): "I" at 0,
    // "J" at 1; "LOOP", "LOOQ". Names of one depth are never the start of
    // another's, so a label search cannot take one for another.
    static std::string counterName(const std::string& first, int depth);
    // Replaces the variable name from by to where it stands as a name of its
    // own ("I" in "FOR I = 1", not the "i" of "while").
    static std::string renameCounter(const std::string& text, const std::string& from, const std::string& to);
    // Replaces every occurrence of placeholder; a replacement is never searched again.
    static std::string substituteNumber(std::string text, const std::string& placeholder,
                                        const std::string& number);
    // A catalogue command as one item: its text, the terminator when it asks
    // for one, its own pause or the target default, its echo flag.
    static TextItem itemFromCode(const CardCode& code);
    // The indentation of a line on latte, updating braceDepth; 0 on jam.
    static int indentLevel(const std::string& line, int& braceDepth);
    // Reads a decimal number from the start of text (after blanks); 0 when none.
    static double readDecimal(const std::string& text);
};
