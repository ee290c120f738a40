#pragma once

#include <cstdint>

// The part a card plays in a loop. A repeat loop counts with a variable
// (FOR ... NEXT, i=0; while(i<n){ ... }); an endless loop runs until the
// board is stopped. Ends close the innermost open loop of their own kind.
enum class CardLoop : int32_t {
    none = 0,
    repeatStart = 1,
    repeatEnd = 2,
    endlessStart = 3,
    endlessEnd = 4,
};
