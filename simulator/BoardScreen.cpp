#include "simulator/BoardScreen.h"

#include <algorithm>

void BoardScreen::type(unsigned char byte) {
    if (byte == '\n') {
        newLine();
    } else if (byte == '\b') {
        if (cursorColumn_ > 0) {
            --cursorColumn_;
            std::string& line = rows_.at(static_cast<std::size_t>(cursorRow_));
            if (static_cast<int>(line.size()) > cursorColumn_) {
                line.resize(static_cast<std::size_t>(cursorColumn_));
            }
            ++revision_;
        }
    } else if (byte >= 0x20 && byte < 0x7f) {
        put(static_cast<char>(byte));
    }
}

void BoardScreen::print(std::string_view line) {
    if (cursorColumn_ > 0) {
        newLine();
    }
    for (char character : line) {
        if (character == '\n') {
            newLine();
        } else if (static_cast<unsigned char>(character) >= 0x20 &&
                   static_cast<unsigned char>(character) < 0x7f) {
            put(character);
        }
    }
    newLine();
}

void BoardScreen::clear() {
    for (std::string& line : rows_) {
        line.clear();
    }
    cursorRow_ = 0;
    cursorColumn_ = 0;
    ++revision_;
}

void BoardScreen::newLine() {
    cursorColumn_ = 0;
    if (cursorRow_ + 1 < kRows) {
        ++cursorRow_;
    } else {
        std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
        rows_.back().clear();
    }
    ++revision_;
}

void BoardScreen::put(char character) {
    if (cursorColumn_ >= kColumns) {
        newLine();  // a long line wraps onto the next row, as on the board
    }
    std::string& line = rows_.at(static_cast<std::size_t>(cursorRow_));
    if (static_cast<int>(line.size()) <= cursorColumn_) {
        line.resize(static_cast<std::size_t>(cursorColumn_), ' ');
        line.push_back(character);
    } else {
        line[static_cast<std::size_t>(cursorColumn_)] = character;
    }
    ++cursorColumn_;
    ++revision_;
}
