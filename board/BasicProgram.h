#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The numbered lines stored on the BASIC board, in line-number order.
class BasicProgram {
  public:
    static constexpr std::size_t kMemoryBytes = 1024;
    static constexpr int kMaxLineNumber = 32767;

    // Stores or replaces a line; empty text deletes it. False when the line
    // does not fit in program memory (nothing changes then).
    bool store(int number, std::string text);
    void clear() { lines_.clear(); }

    bool empty() const { return lines_.empty(); }
    std::size_t lineCount() const { return lines_.size(); }
    int numberAt(std::size_t index) const { return lines_[index].first; }
    const std::string& textAt(std::size_t index) const { return lines_[index].second; }
    std::optional<std::string> line(int number) const;

    std::optional<std::size_t> indexOf(int number) const;
    // The first line that starts with the label (without its "@").
    std::optional<std::size_t> indexOfLabel(std::string_view label) const;
    // The bytes the lines take in program memory (and the size SAVE
    // reports). The model's reading of the board: each line is a 2-byte
    // number, a length byte, the text and an end mark, padded to an even
    // length.
    std::size_t sizeBytes() const;
    static std::size_t lineBytes(std::string_view text);
    std::vector<std::string> listing() const;
    // One line as LIST shows it: "20 WAIT 60".
    std::string listingAt(std::size_t index) const;

  private:
    std::vector<std::pair<int, std::string>> lines_;
};
