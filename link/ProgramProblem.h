#pragma once

#include <cstddef>
#include <string>

#include "link/ProgramRows.h"

// One thing in a program that the board would refuse or that would not do
// what the cards say, found before anything is sent: where it is (0-based
// row and slot), which card, what kind of problem, and what to change, in
// both languages.
struct ProgramProblem {
    enum class Kind {
        endWithoutStart,  // a loop's end card with no start card before it
        loopsCross,       // an end card closes a loop of the other kind
        startWithoutEnd,  // a loop's start card that nothing closes
        nestedTooDeep,    // more repeat loops inside each other than the board holds
        missingCount,     // a repeat count empty or 0
        emptyWait,        // a wait with no number: it would not wait at all
        valueOutOfRange,  // a number the board cannot run (too big, or not whole)
        programTooLarge,  // the program does not fit the board's memory
        boardRefused,     // the board printed an error about the line this row made
    };

    Kind kind = Kind::endWithoutStart;
    std::size_t row = 0;
    std::size_t slot = 0;
    StatementCard card;
    std::string japanese;
    std::string english;

    bool operator==(const ProgramProblem&) const = default;
};
