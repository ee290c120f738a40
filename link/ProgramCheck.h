#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "link/ProgramProblem.h"
#include "link/ProgramRows.h"

// Looks at a program before it is sent, for the current code target, and
// lists what would go wrong on the board, in row order. An empty list means
// the program can go. A program without cards has no problem.
class ProgramCheck {
  public:
    // FOR loops nest at most this deep on the board ("Stack overflow").
    static constexpr int deepestRepeatNesting = 6;
    // The BASIC board's program memory.
    static constexpr std::size_t programMemoryBytes = 1024;

    static std::vector<ProgramProblem> check(const ProgramRowsView& rows);

    // What one stored line takes in the BASIC board's memory: two bytes of
    // line number, one of length, the text after the number and its space,
    // an end mark, padded to an even count.
    static std::size_t storedLineBytes(std::size_t textLength);
    // The program's lines as the BASIC board stores them, added up.
    static std::size_t storedProgramBytes(const ProgramRowsView& rows);

    // "row 3, loop_any_start: Type how many times to repeat" (rows counted from 1).
    static std::string describe(const ProgramProblem& problem);
    // The message in the user's language.
    static std::string message(const ProgramProblem& problem);
};
