#include "board/LatteLexer.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "board/LatteError.h"

namespace {

// Longest first, so that "===" is not read as "==" and "=".
constexpr std::array<std::string_view, 19> kSymbols = {
    "===", "!==", "==", "!=", "<=", ">=", "&&", "||", "<<", ">>",
    "++",  "--",  "+=", "-=", "|=", "&=", "*=", "/=", "^="};
constexpr std::string_view kSingle = "(){};,=<>+-*/%|&^~!";

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool isNamePart(char c) {
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

}  // namespace

std::vector<LatteToken> LatteLexer::tokenize(std::string_view text) {
    std::vector<LatteToken> tokens;
    bool newline = false;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            newline = true;
            line += c == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (text.substr(i, 2) == "//") {
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
            continue;
        }
        LatteToken token;
        token.afterNewline = std::exchange(newline, false);
        token.line = line;
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            std::string digits(text.substr(i));
            char* end = nullptr;
            token.kind = LatteToken::Kind::number;
            token.number = digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0
                               ? static_cast<double>(std::strtol(digits.c_str(), &end, 16))
                               : std::strtod(digits.c_str(), &end);
            std::size_t length = static_cast<std::size_t>(end - digits.c_str());
            token.text = digits.substr(0, length);
            i += length;
        } else if (isNameStart(c)) {
            std::size_t start = i;
            while (i < text.size() && isNamePart(text[i])) {
                ++i;
            }
            token.kind = LatteToken::Kind::name;
            token.text = std::string(text.substr(start, i - start));
        } else {
            token.kind = LatteToken::Kind::symbol;
            for (std::string_view symbol : kSymbols) {
                if (text.substr(i, symbol.size()) == symbol) {
                    token.text = std::string(symbol);
                    break;
                }
            }
            if (token.text.empty()) {
                if (kSingle.find(c) == std::string_view::npos) {
                    throw LatteError("SyntaxError: unexpected '" + std::string(1, c) + "'");
                }
                token.text = std::string(1, c);
            }
            i += token.text.size();
        }
        tokens.push_back(std::move(token));
    }
    LatteToken end;
    end.afterNewline = newline;
    end.line = line;
    tokens.push_back(end);
    return tokens;
}
