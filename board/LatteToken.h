#pragma once

#include <string>

struct LatteToken {
    enum class Kind { number, name, symbol, end };

    Kind kind = Kind::end;
    std::string text;
    double number = 0;
    // A line break came before the token: it may end the statement before it.
    bool afterNewline = false;
    // The source line the token stands on (1 is the first).
    int line = 1;
};
