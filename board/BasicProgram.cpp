#include "board/BasicProgram.h"

#include <algorithm>
#include <cctype>

namespace {

bool isLabelChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

std::size_t BasicProgram::lineBytes(std::string_view text) {
    std::size_t bytes = 2 + 1 + text.size() + 1;
    return bytes + bytes % 2;
}

bool BasicProgram::store(int number, std::string text) {
    auto place = std::lower_bound(lines_.begin(), lines_.end(), number,
                                  [](const auto& line, int wanted) { return line.first < wanted; });
    bool exists = place != lines_.end() && place->first == number;
    if (text.empty()) {
        if (exists) {
            lines_.erase(place);
        }
        return true;
    }
    std::size_t size = sizeBytes() - (exists ? lineBytes(place->second) : 0) + lineBytes(text);
    if (size > kMemoryBytes) {
        return false;
    }
    if (exists) {
        place->second = std::move(text);
    } else {
        lines_.insert(place, {number, std::move(text)});
    }
    return true;
}

std::optional<std::string> BasicProgram::line(int number) const {
    if (auto index = indexOf(number)) {
        return lines_[*index].second;
    }
    return std::nullopt;
}

std::optional<std::size_t> BasicProgram::indexOf(int number) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].first == number) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> BasicProgram::indexOfLabel(std::string_view label) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string_view text = lines_[i].second;
        std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos || text[start] != '@') {
            continue;
        }
        std::string_view rest = text.substr(start + 1);
        if (rest.size() < label.size()) {
            continue;
        }
        bool same = std::equal(label.begin(), label.end(), rest.begin(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        });
        if (same && (rest.size() == label.size() || !isLabelChar(rest[label.size()]))) {
            return i;
        }
    }
    return std::nullopt;
}

std::size_t BasicProgram::sizeBytes() const {
    std::size_t size = 0;
    for (const auto& line : lines_) {
        size += lineBytes(line.second);
    }
    return size;
}

std::vector<std::string> BasicProgram::listing() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        lines.push_back(listingAt(i));
    }
    return lines;
}

std::string BasicProgram::listingAt(std::size_t index) const {
    return std::to_string(lines_[index].first) + " " + lines_[index].second;
}
