/*
 * Splits the board's byte stream into lines and recognises error lines and leading line numbers.
 * add keeps a partial line across calls, so a line cut between two reads is joined. Finished lines
 * go both to fresh_, which takeLines empties, and to last_, which is trimmed to the kept count.
 */
#include "link/BoardReplies.h"

#include <array>
#include <cctype>

namespace {

// The messages of the BASIC board that the cards can meet, and the others it has.
constexpr std::array<const char*, 12> knownMessages = {
    "Syntax error", "Illegal argument", "Not match",          "Line error", "Stack overflow", "Out of memory",
    "Break",        "Divide by zero",   "Index out of range", "Too long",   "File error",     "Not found"};

}  // namespace

BoardReplies::BoardReplies(std::size_t kept) : kept_(kept) {}

// heard_ turns true on any byte, even a lone CR. Characters past 256 in one line are dropped, not
// split into a new line.
void BoardReplies::add(const std::string& bytes) {
    for (char c : bytes) {
        heard_ = true;
        if (c == '\r') {
            continue;
        }
        if (c != '\n') {
            // A line without an end (noise on the line) stays bounded.
            if (partial_.size() < 256) {
                partial_.push_back(c);
            }
            continue;
        }
        fresh_.push_back(partial_);
        last_.push_back(partial_);
        while (last_.size() > kept_) {
            last_.pop_front();
        }
        partial_.clear();
    }
}

std::vector<std::string> BoardReplies::takeLines() {
    std::vector<std::string> lines;
    lines.swap(fresh_);
    return lines;
}

// A known message counts only when the line ends there or goes on with " in ". The number may
// still be absent, so "Syntax error in x" gives the message with no line.
std::optional<BoardReplies::Error> BoardReplies::parseError(const std::string& line) {
    for (const char* known : knownMessages) {
        const std::string message = known;
        if (line.compare(0, message.size(), message) != 0) {
            continue;
        }
        std::string rest = line.substr(message.size());
        if (rest.empty()) {
            return Error{message, std::nullopt};
        }
        const std::string in = " in ";
        if (rest.compare(0, in.size(), in) != 0) {
            continue;
        }
        std::optional<int> number = lineNumber(rest.substr(in.size()));
        return Error{message, number};
    }
    return std::nullopt;
}

// A value goes to nullopt as soon as it passes 65535, so "70000 PRINT" has no number.
std::optional<int> BoardReplies::lineNumber(const std::string& line) {
    std::size_t at = 0;
    long number = 0;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) {
        number = number * 10 + (line[at] - '0');
        if (number > 65535) {
            return std::nullopt;
        }
        ++at;
    }
    if (at == 0) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}
