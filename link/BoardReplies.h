#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// What the board sends back, cut into lines (it ends each with CR LF; a CR
// alone counts for nothing), with the last few kept for the transfer panel.
class BoardReplies {
  public:
    // An error line: the message and, when it came from a program line, its number.
    struct Error {
        std::string message;
        std::optional<int> line;
        bool operator==(const Error&) const = default;
    };

    explicit BoardReplies(std::size_t kept = 12);

    void add(const std::string& bytes);
    // The whole lines that arrived since the last call.
    std::vector<std::string> takeLines();
    bool heardAnything() const { return heard_; }
    // The newest lines, oldest first.
    const std::deque<std::string>& lastLines() const { return last_; }

    // "Syntax error in 20" -> {"Syntax error", 20}; "Out of memory" -> {"Out of memory"};
    // anything else (OK, a listing, PRINT output) -> nullopt.
    static std::optional<Error> parseError(const std::string& line);
    // The number a line starts with ("20 WAIT 60" -> 20), as a listing shows it.
    static std::optional<int> lineNumber(const std::string& line);

  private:
    std::size_t kept_;
    bool heard_ = false;
    std::string partial_;
    std::vector<std::string> fresh_;
    std::deque<std::string> last_;
};
