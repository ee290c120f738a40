#include "board/BasicScanner.h"

#include <cctype>

#include "board/BasicError.h"

namespace {

int wrap16(long value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

void syntaxError() {
    throw BasicError("Syntax error");
}

}  // namespace

BasicScanner::BasicScanner(std::string_view text, std::size_t position, Variables& variables)
    : text_(text), position_(position), variables_(variables) {}

void BasicScanner::skipSpaces() {
    while (position_ < text_.size() && text_[position_] == ' ') {
        ++position_;
    }
}

bool BasicScanner::atLineEnd() {
    skipSpaces();
    return position_ >= text_.size();
}

bool BasicScanner::atStatementEnd() {
    return atLineEnd() || text_[position_] == ':';
}

std::optional<char> BasicScanner::peek() {
    skipSpaces();
    if (position_ >= text_.size()) {
        return std::nullopt;
    }
    return text_[position_];
}

bool BasicScanner::keyword(std::string_view word) {
    skipSpaces();
    if (text_.size() - position_ < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text_[position_ + i])) != word[i]) {
            return false;
        }
    }
    position_ += word.size();
    return true;
}

bool BasicScanner::symbol(char c) {
    if (peek() == c) {
        ++position_;
        return true;
    }
    return false;
}

void BasicScanner::expect(char c) {
    if (!symbol(c)) {
        syntaxError();
    }
}

std::optional<int> BasicScanner::variable() {
    skipSpaces();
    if (position_ >= text_.size() || !isLetter(text_[position_])) {
        return std::nullopt;
    }
    // A second letter makes it a word, not a variable.
    if (position_ + 1 < text_.size() && isLetter(text_[position_ + 1])) {
        return std::nullopt;
    }
    return std::toupper(static_cast<unsigned char>(text_[position_++])) - 'A';
}

std::string BasicScanner::label() {
    std::string name;
    while (position_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[position_])) || text_[position_] == '_')) {
        name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text_[position_++]))));
    }
    if (name.empty()) {
        syntaxError();
    }
    return name;
}

std::optional<std::string> BasicScanner::quoted() {
    if (peek() != '"') {
        return std::nullopt;
    }
    std::size_t end = text_.find('"', position_ + 1);
    std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    std::string content(text_.substr(position_ + 1, stop - position_ - 1));
    position_ = end == std::string_view::npos ? text_.size() : end + 1;
    return content;
}

int BasicScanner::expression() {
    return logical();
}

int BasicScanner::logical() {
    int value = comparison();
    for (;;) {
        if (keyword("AND") || (symbol('&') && symbol('&'))) {
            value = value & comparison();
        } else if (keyword("OR") || (symbol('|') && symbol('|'))) {
            value = value | comparison();
        } else {
            return value;
        }
    }
}

int BasicScanner::comparison() {
    int left = additive();
    for (;;) {
        skipSpaces();
        std::string_view rest = text_.substr(position_);
        auto take = [&](std::string_view op) {
            if (rest.substr(0, op.size()) == op) {
                position_ += op.size();
                return true;
            }
            return false;
        };
        if (take("<>") || take("!=")) {
            left = left != additive();
        } else if (take("<=")) {
            left = left <= additive();
        } else if (take(">=")) {
            left = left >= additive();
        } else if (take("==") || take("=")) {
            left = left == additive();
        } else if (take("<")) {
            left = left < additive();
        } else if (take(">")) {
            left = left > additive();
        } else {
            return left;
        }
    }
}

int BasicScanner::additive() {
    int value = term();
    for (;;) {
        if (symbol('+')) {
            value = wrap16(static_cast<long>(value) + term());
        } else if (symbol('-')) {
            value = wrap16(static_cast<long>(value) - term());
        } else {
            return value;
        }
    }
}

int BasicScanner::term() {
    int value = unary();
    for (;;) {
        if (symbol('*')) {
            value = wrap16(static_cast<long>(value) * unary());
        } else if (symbol('/') || symbol('%')) {
            bool remainder = text_[position_ - 1] == '%';
            int divisor = unary();
            if (divisor == 0) {
                throw BasicError("Divide by zero");
            }
            value = wrap16(remainder ? value % divisor : value / divisor);
        } else {
            return value;
        }
    }
}

int BasicScanner::unary() {
    if (symbol('-')) {
        return wrap16(-static_cast<long>(unary()));
    }
    if (symbol('!') || keyword("NOT")) {
        return unary() == 0 ? 1 : 0;
    }
    return primary();
}

int BasicScanner::primary() {
    std::optional<char> next = peek();
    if (!next) {
        syntaxError();
    }
    if (*next == '(') {
        ++position_;
        int value = expression();
        expect(')');
        return value;
    }
    if (isDigit(*next) || *next == '#') {
        return number();
    }
    if (auto index = variable()) {
        return variables_[static_cast<std::size_t>(*index)];
    }
    syntaxError();
    return 0;
}

int BasicScanner::number() {
    // Only the digits are read: a decimal point or an exponent after them is
    // left over, which makes the statement a syntax error. A literal past the
    // 16-bit range wraps around without a word (65537 is 1).
    bool hex = symbol('#');
    int base = hex ? 16 : 10;
    long value = 0;
    std::size_t start = position_;
    while (position_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[position_])) &&
           (hex || isDigit(text_[position_]))) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[position_++])));
        value = (value * base + (isDigit(c) ? c - '0' : c - 'A' + 10)) & 0xFFFF;
    }
    if (position_ == start) {
        syntaxError();
    }
    return wrap16(value);
}
