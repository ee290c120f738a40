#pragma once

#include <cstddef>
#include <string>

#include "link/ProgramProblem.h"
#include "link/ProgramRows.h"

// An error the board printed, turned into a problem of the row whose line it
// was about, with a short message in both languages for the card's mark.
class BoardProblems {
  public:
    static ProgramProblem forRow(const ProgramRowsView& rows, std::size_t row,
                                 const std::string& boardMessage);
    // The short message for one of the board's messages ("Syntax error", ...).
    static std::string japanese(const std::string& boardMessage);
    static std::string english(const std::string& boardMessage);
};
