#include "board/LatteParser.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "board/LatteError.h"
#include "board/LatteLexer.h"

namespace {

struct Level {
    std::initializer_list<std::string_view> ops;
    bool logical;
};

// Binary operators from the loosest to the tightest binding.
const std::array<Level, 10> kLevels = {{
    {{"||"}, true},
    {{"&&"}, true},
    {{"|"}, false},
    {{"^"}, false},
    {{"&"}, false},
    {{"==", "!=", "===", "!=="}, false},
    {{"<", ">", "<=", ">="}, false},
    {{"<<", ">>"}, false},
    {{"+", "-"}, false},
    {{"*", "/", "%"}, false},
}};

const std::array<std::string_view, 7> kAssignments = {"=", "+=", "-=", "|=", "&=", "*=", "/="};

}  // namespace

LatteCode LatteParser::parse(std::string_view text) {
    LatteParser parser(LatteLexer::tokenize(text));
    LatteCode code;
    while (parser.peek().kind != LatteToken::Kind::end) {
        parser.statement(code);
    }
    return code;
}

bool LatteParser::isSymbol(std::string_view symbol) const {
    return peek().kind == LatteToken::Kind::symbol && peek().text == symbol;
}

bool LatteParser::accept(std::string_view symbol) {
    if (isSymbol(symbol)) {
        ++position_;
        return true;
    }
    return false;
}

void LatteParser::expect(std::string_view symbol) {
    if (!accept(symbol)) {
        unexpected();
    }
}

void LatteParser::unexpected() const {
    const LatteToken& token = peek();
    throw LatteError(token.kind == LatteToken::Kind::end ? "SyntaxError: unexpected end of input"
                                                         : "SyntaxError: unexpected '" + token.text + "'");
}

void LatteParser::statement(LatteCode& code) {
    const int line = peek().line;
    const std::size_t first = code.size();
    statementBody(code);
    // Steps not claimed by a statement inside this one (a loop's test and
    // its jump back) belong to this statement's first line.
    for (std::size_t i = first; i < code.size(); ++i) {
        if (code[i].line == 0) {
            code[i].line = line;
        }
    }
}

void LatteParser::statementBody(LatteCode& code) {
    const LatteToken& token = peek();
    if (accept(";")) {
        return;
    }
    if (accept("{")) {
        while (!accept("}")) {
            if (peek().kind == LatteToken::Kind::end) {
                unexpected();
            }
            statement(code);
        }
        return;
    }
    if (token.kind == LatteToken::Kind::name && token.text == "var") {
        ++position_;
        declaration(code);
    } else if (token.kind == LatteToken::Kind::name && token.text == "while") {
        ++position_;
        whileLoop(code);
    } else if (token.kind == LatteToken::Kind::name && token.text == "if") {
        ++position_;
        ifElse(code);
    } else {
        code.push_back({.kind = LatteOp::Kind::evaluate, .expr = expression()});
        endStatement();
    }
}

void LatteParser::declaration(LatteCode& code) {
    do {
        if (peek().kind != LatteToken::Kind::name) {
            unexpected();
        }
        LatteExpr target{.kind = LatteExpr::Kind::variable, .name = tokens_[position_++].text};
        LatteExpr value;  // a declaration without a value starts at 0
        if (accept("=")) {
            value = assignment();
        }
        LatteExpr assign{.kind = LatteExpr::Kind::assign, .op = "=", .name = target.name};
        assign.args.push_back(std::move(value));
        code.push_back({.kind = LatteOp::Kind::declare, .expr = std::move(assign)});
    } while (accept(","));
    endStatement();
}

void LatteParser::whileLoop(LatteCode& code) {
    std::size_t top = code.size();
    code.push_back({.kind = LatteOp::Kind::jumpUnless, .expr = condition()});
    statement(code);
    code.push_back({.kind = LatteOp::Kind::jump, .target = top});
    code[top].target = code.size();
}

void LatteParser::ifElse(LatteCode& code) {
    std::size_t test = code.size();
    code.push_back({.kind = LatteOp::Kind::jumpUnless, .expr = condition()});
    statement(code);
    if (peek().kind == LatteToken::Kind::name && peek().text == "else") {
        ++position_;
        std::size_t skip = code.size();
        code.push_back({.kind = LatteOp::Kind::jump});
        code[test].target = code.size();
        statement(code);
        code[skip].target = code.size();
    } else {
        code[test].target = code.size();
    }
}

void LatteParser::endStatement() {
    // A semicolon, or where JavaScript would insert one: before "}", at the
    // end, or at a line break.
    if (accept(";") || isSymbol("}") || peek().kind == LatteToken::Kind::end || peek().afterNewline) {
        return;
    }
    unexpected();
}

LatteExpr LatteParser::condition() {
    expect("(");
    LatteExpr expr = expression();
    expect(")");
    return expr;
}

LatteExpr LatteParser::expression() {
    return assignment();
}

LatteExpr LatteParser::assignment() {
    LatteExpr left = binary(0);
    for (std::string_view op : kAssignments) {
        if (isSymbol(op)) {
            if (left.kind != LatteExpr::Kind::variable) {
                throw LatteError("SyntaxError: invalid assignment target");
            }
            ++position_;
            LatteExpr assign{.kind = LatteExpr::Kind::assign, .op = std::string(op), .name = left.name};
            assign.args.push_back(assignment());
            return assign;
        }
    }
    return left;
}

LatteExpr LatteParser::binary(std::size_t level) {
    if (level >= kLevels.size()) {
        return unary();
    }
    LatteExpr left = binary(level + 1);
    for (;;) {
        std::string_view found;
        for (std::string_view op : kLevels[level].ops) {
            if (isSymbol(op)) {
                found = op;
            }
        }
        if (found.empty()) {
            return left;
        }
        ++position_;
        LatteExpr node{.kind = kLevels[level].logical ? LatteExpr::Kind::logical : LatteExpr::Kind::binary,
                       .op = std::string(found)};
        node.args.push_back(std::move(left));
        node.args.push_back(binary(level + 1));
        left = std::move(node);
    }
}

LatteExpr LatteParser::unary() {
    for (std::string_view op : {"-", "+", "!", "~"}) {
        if (accept(op)) {
            LatteExpr node{.kind = LatteExpr::Kind::unary, .op = std::string(op)};
            node.args.push_back(unary());
            return node;
        }
    }
    if (isSymbol("++") || isSymbol("--")) {
        double step = tokens_[position_++].text == "++" ? 1 : -1;
        LatteExpr target = unary();
        if (target.kind != LatteExpr::Kind::variable) {
            throw LatteError("SyntaxError: invalid increment target");
        }
        return {.kind = LatteExpr::Kind::update, .number = step, .name = target.name, .prefix = true};
    }
    return postfix();
}

LatteExpr LatteParser::postfix() {
    LatteExpr expr = primary();
    if (expr.kind == LatteExpr::Kind::variable && (isSymbol("++") || isSymbol("--")) &&
        !peek().afterNewline) {
        double step = tokens_[position_++].text == "++" ? 1 : -1;
        return {.kind = LatteExpr::Kind::update, .number = step, .name = expr.name};
    }
    return expr;
}

LatteExpr LatteParser::primary() {
    const LatteToken& token = peek();
    if (token.kind == LatteToken::Kind::number) {
        ++position_;
        return {.kind = LatteExpr::Kind::number, .number = token.number};
    }
    if (token.kind == LatteToken::Kind::name) {
        std::string name = token.text;
        ++position_;
        if (!accept("(")) {
            return {.kind = LatteExpr::Kind::variable, .name = std::move(name)};
        }
        LatteExpr call{.kind = LatteExpr::Kind::call, .name = std::move(name)};
        if (!accept(")")) {
            do {
                call.args.push_back(assignment());
            } while (accept(","));
            expect(")");
        }
        return call;
    }
    if (accept("(")) {
        LatteExpr inner = expression();
        expect(")");
        return inner;
    }
    unexpected();
}
