#pragma once

#include <string>
#include <vector>

#include "cards/CodeTarget.h"
#include "link/ProgramRows.h"

// The command line of fennick-text, checked: every card name must exist, and
// a number may be given only to a card that carries one and must be a
// complete decimal number. Rows come either from the command line or from a
// saved program file, never from both.
struct TextToolArguments {
    static constexpr const char* usage =
        "usage: fennick-text [--target jam|latte] [--send] ROW...\n"
        "       fennick-text [--target jam|latte] [--send] --program FILE\n"
        "       fennick-text --list\n"
        "  ROW      one program row: card names joined by '+', '-' for an empty row,\n"
        "           name=value for a card that carries a number (wait_any=1.5)\n"
        "  --program FILE\n"
        "           a saved program file (savedatas/N.plist): its cards are laid on the\n"
        "           field as the editor opens it and the rows they make are printed;\n"
        "           cards that cannot be laid are named on stderr\n"
        "  --send   also print what a send writes before and after the program\n"
        "  --list   print every card name\n"
        "The rows are checked as play checks them: each problem (a loop card without\n"
        "its partner, a missing or out-of-range number, ...) is named on stderr with\n"
        "its row and card, and the exit code is 2.\n";

    CodeTarget target = CodeTarget::jam;
    bool wholeSend = false;
    bool listCards = false;
    bool showHelp = false;
    ProgramRows rows{0};
    std::string programPath;  // --program: rows come from this file instead
    std::string error;        // empty when the arguments are good

    static TextToolArguments parse(const std::vector<std::string>& arguments);
};
