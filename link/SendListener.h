#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "link/ProgramProblem.h"

// What a send tells besides its outcome, each on the worker thread, all optional.
struct SendListener {
    // Rows typed so far of the rows with cards.
    std::function<void(std::size_t typed, std::size_t total)> progress;
    // The rows whose lines the board printed an error about; given once,
    // before the outcome, and only when there are some.
    std::function<void(const std::vector<ProgramProblem>& problems)> boardProblems;
    // A line the board printed that no card's line explains.
    std::function<void(const std::string& line)> boardText;
};
