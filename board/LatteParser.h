#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "board/LatteOp.h"
#include "board/LatteToken.h"

// Compiles latte program text to steps. Knows what the cards write and a
// little more: var, assignment (also |=, &= ...), ++/--, while, if/else,
// blocks, calls, and the arithmetic, bitwise, comparison and logical
// operators. Throws LatteError on anything else.
class LatteParser {
  public:
    static LatteCode parse(std::string_view text);

  private:
    explicit LatteParser(std::vector<LatteToken> tokens) : tokens_(std::move(tokens)) {}

    void statement(LatteCode& code);
    void statementBody(LatteCode& code);
    void declaration(LatteCode& code);
    void whileLoop(LatteCode& code);
    void ifElse(LatteCode& code);
    void endStatement();
    LatteExpr condition();
    LatteExpr expression();
    LatteExpr assignment();
    LatteExpr binary(std::size_t level);
    LatteExpr unary();
    LatteExpr postfix();
    LatteExpr primary();

    const LatteToken& peek() const { return tokens_[position_]; }
    bool isSymbol(std::string_view symbol) const;
    bool accept(std::string_view symbol);
    void expect(std::string_view symbol);
    [[noreturn]] void unexpected() const;

    std::vector<LatteToken> tokens_;
    std::size_t position_ = 0;
};
