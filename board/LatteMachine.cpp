#include "board/LatteMachine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "board/LatteError.h"

namespace {

constexpr int kDefaultTone = 10;
constexpr int kDefaultBeepFrames = 3;

// JavaScript's conversion for the bitwise operators: wrap to 32 bits.
std::int32_t toInt32(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    if (wrapped < 0) {
        wrapped += 4294967296.0;
    }
    if (wrapped >= 2147483648.0) {
        wrapped -= 4294967296.0;
    }
    return static_cast<std::int32_t>(wrapped);
}

double arithmetic(const std::string& op, double a, double b) {
    if (op == "+")
        return a + b;
    if (op == "-")
        return a - b;
    if (op == "*")
        return a * b;
    if (op == "/")
        return a / b;
    if (op == "%")
        return std::fmod(a, b);
    if (op == "|")
        return toInt32(a) | toInt32(b);
    if (op == "&")
        return toInt32(a) & toInt32(b);
    if (op == "^")
        return toInt32(a) ^ toInt32(b);
    if (op == "<<")
        return toInt32(static_cast<double>(static_cast<std::uint32_t>(toInt32(a)) << (toInt32(b) & 31)));
    if (op == ">>")
        return toInt32(a) >> (toInt32(b) & 31);
    if (op == "==" || op == "===")
        return a == b;
    if (op == "!=" || op == "!==")
        return a != b;
    if (op == "<")
        return a < b;
    if (op == ">")
        return a > b;
    if (op == "<=")
        return a <= b;
    if (op == ">=")
        return a >= b;
    throw LatteError("SyntaxError: unknown operator " + op);
}

}  // namespace

void LatteMachine::start(LatteCode code) {
    code_ = std::move(code);
    next_ = 0;
    line_ = 0;
    running_ = true;
    exitRequested_ = false;
}

double LatteMachine::variable(const std::string& name) const {
    auto found = variables_.find(name);
    return found == variables_.end() ? 0 : found->second;
}

double& LatteMachine::variableRef(const std::string& name) {
    auto found = variables_.find(name);
    if (found == variables_.end()) {
        throw LatteError("ReferenceError: " + name + " is not defined");
    }
    return found->second;
}

std::optional<int> LatteMachine::runningLine() const {
    if (!running_ || line_ <= 0) {
        return std::nullopt;
    }
    return line_;
}

LatteMachine::Outcome LatteMachine::runSlice(BoardMicros now) {
    try {
        for (int steps = 0; steps < kStepsPerSlice; ++steps) {
            if (next_ >= code_.size()) {
                running_ = false;
                return Outcome::finished;
            }
            const LatteOp& op = code_[next_++];
            line_ = op.line;
            sleepMicros_ = -1;
            switch (op.kind) {
                case LatteOp::Kind::evaluate:
                case LatteOp::Kind::declare:
                    evaluate(op.expr, now);
                    break;
                case LatteOp::Kind::jumpUnless:
                    if (evaluate(op.expr, now) == 0) {
                        next_ = op.target;
                    }
                    break;
                case LatteOp::Kind::jump:
                    next_ = op.target;
                    break;
            }
            if (exitRequested_) {
                running_ = false;
                return Outcome::exited;
            }
            if (sleepMicros_ >= 0) {
                return Outcome::sleeping;
            }
        }
    } catch (const LatteError&) {
        running_ = false;
        throw;
    }
    return Outcome::busy;
}

double LatteMachine::evaluate(const LatteExpr& expr, BoardMicros now) {
    switch (expr.kind) {
        case LatteExpr::Kind::number:
            return expr.number;
        case LatteExpr::Kind::variable:
            return variableRef(expr.name);
        case LatteExpr::Kind::assign:
            return assign(expr, now);
        case LatteExpr::Kind::update: {
            double& target = variableRef(expr.name);
            double old = target;
            target += expr.number;
            return expr.prefix ? target : old;
        }
        case LatteExpr::Kind::unary: {
            double value = evaluate(expr.args[0], now);
            if (expr.op == "-")
                return -value;
            if (expr.op == "!")
                return value == 0 ? 1 : 0;
            if (expr.op == "~")
                return ~toInt32(value);
            return value;
        }
        case LatteExpr::Kind::logical: {
            double left = evaluate(expr.args[0], now);
            bool decided = expr.op == "||" ? left != 0 : left == 0;
            return decided ? left : evaluate(expr.args[1], now);
        }
        case LatteExpr::Kind::binary: {
            double left = evaluate(expr.args[0], now);
            return arithmetic(expr.op, left, evaluate(expr.args[1], now));
        }
        case LatteExpr::Kind::call:
            return call(expr, now);
    }
    return 0;
}

double LatteMachine::assign(const LatteExpr& expr, BoardMicros now) {
    double value = expr.args.empty() ? 0 : evaluate(expr.args[0], now);
    if (expr.op != "=") {
        value = arithmetic(expr.op.substr(0, 1), variableRef(expr.name), value);
    }
    // Plain assignment to an unknown name makes a global, as sloppy JavaScript does.
    variables_[expr.name] = value;
    return value;
}

double LatteMachine::call(const LatteExpr& expr, BoardMicros now) {
    std::vector<double> args;
    for (const LatteExpr& arg : expr.args) {
        args.push_back(evaluate(arg, now));
    }
    auto arg = [&args](std::size_t i, double fallback) { return i < args.size() ? args[i] : fallback; };
    const std::string& name = expr.name;
    if (name == "uart") {
        std::optional<unsigned char> byte = input_.pop();
        return byte ? *byte : -1;
    }
    if (name == "led") {
        timeline_.setLed(now, arg(0, 0) != 0);
    } else if (name == "sleep") {
        sleepMicros_ = std::max<BoardMicros>(0, static_cast<BoardMicros>(std::llround(arg(0, 0) * 1000)));
    } else if (name == "out") {
        if (args.size() >= 2) {
            int pin = toInt32(args[0]);
            if (pin >= 1 && pin <= Timeline::kPins) {
                timeline_.setPwm(now, pin, 0);
                timeline_.setOutput(now, pin, args[1] != 0);
            }
        } else {
            for (int pin = 1; pin <= Timeline::kPins; ++pin) {
                timeline_.setPwm(now, pin, 0);
            }
            timeline_.setOutputs(now, toInt32(arg(0, 0)));
        }
    } else if (name == "pwm") {
        // Widths are taken as microseconds: the cards write ten times the
        // BASIC numbers, which count hundredths of a millisecond.
        timeline_.setPwm(now, toInt32(arg(0, 0)), std::max(0, toInt32(arg(1, 0))));
    } else if (name == "beep") {
        timeline_.beep(now, toInt32(arg(0, kDefaultTone)), toInt32(arg(1, kDefaultBeepFrames)));
    } else if (name == "exit") {
        exitRequested_ = true;
    } else if (name == "print") {
        std::string line;
        for (double value : args) {
            char text[32];
            std::snprintf(text, sizeof text, "%.15g", value);
            line += (line.empty() ? "" : " ") + std::string(text);
        }
        timeline_.print(now, line);
    } else {
        throw LatteError("ReferenceError: " + name + " is not defined");
    }
    return 0;
}
