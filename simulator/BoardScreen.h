#pragma once

#include <array>
#include <string>
#include <string_view>

// The board's text screen: 32 columns by 24 rows with a cursor. What is typed
// is drawn at the cursor as the board edits it, what the board answers starts
// on a line of its own, and the screen scrolls up when the cursor passes the
// last row.
class BoardScreen {
  public:
    static constexpr int kColumns = 32;
    static constexpr int kRows = 24;

    // One typed byte: printable characters are drawn, LF ends the line,
    // backspace steps back, everything else (CR, ESC, end of file) leaves no mark.
    void type(unsigned char byte);
    // A line the board answered.
    void print(std::string_view line);
    void clear();

    const std::string& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    // Bumped on every change, so a view redraws only when something changed.
    unsigned long revision() const { return revision_; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }

  private:
    void newLine();
    void put(char character);

    std::array<std::string, kRows> rows_{};
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    unsigned long revision_ = 0;
};
