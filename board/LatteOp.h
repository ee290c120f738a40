#pragma once

#include <cstddef>
#include <vector>

#include "board/LatteExpr.h"

// One step of a compiled latte program: loops and branches become jumps, so
// the machine can stop after any step (a sleep) and carry on later.
struct LatteOp {
    enum class Kind { evaluate, declare, jumpUnless, jump };

    Kind kind = Kind::evaluate;
    LatteExpr expr;
    std::size_t target = 0;
    // The line of the source text the step was written on (1 is the first).
    int line = 0;
};

using LatteCode = std::vector<LatteOp>;
