#include "board/BasicInterpreter.h"

#include "board/BasicError.h"

namespace {
constexpr int kDefaultTone = 10;
constexpr int kDefaultBeepFrames = 3;
// PWM widths are given in units of 0.01 ms.
constexpr int kPwmUnitMicros = 10;
}  // namespace

BasicInterpreter::BasicInterpreter(BasicProgram& program, Timeline& timeline)
    : program_(program), timeline_(timeline) {}

void BasicInterpreter::startCommand(std::string line) {
    command_ = std::move(line);
    position_ = {};
    loops_.clear();
    active_ = true;
    resumeFrame_ = 0;
}

const std::string& BasicInterpreter::currentText() const {
    return position_.line < 0 ? command_ : program_.textAt(static_cast<std::size_t>(position_.line));
}

bool BasicInterpreter::nextLine() {
    if (position_.line < 0 || static_cast<std::size_t>(position_.line + 1) >= program_.lineCount()) {
        return false;
    }
    position_ = {position_.line + 1, 0};
    return true;
}

std::optional<std::size_t> BasicInterpreter::runningIndex() const {
    if (!active_ || position_.line < 0 || static_cast<std::size_t>(position_.line) >= program_.lineCount()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(position_.line);
}

std::optional<int> BasicInterpreter::runningLine() const {
    if (std::optional<std::size_t> index = runningIndex()) {
        return program_.numberAt(*index);
    }
    return std::nullopt;
}

void BasicInterpreter::finish(BoardMicros now) {
    active_ = false;
    timeline_.print(now, "OK");
}

void BasicInterpreter::report(const std::string& message, BoardMicros now) {
    if (std::optional<std::size_t> index = runningIndex()) {
        timeline_.print(now, message + " in " + std::to_string(program_.numberAt(*index)));
        timeline_.print(now, program_.listingAt(*index));
    } else {
        timeline_.print(now, message);
    }
    timeline_.beep(now, kDefaultTone, kDefaultBeepFrames);
}

void BasicInterpreter::fail(const std::string& message, BoardMicros now) {
    report(message, now);
    active_ = false;
}

void BasicInterpreter::breakIn(BoardMicros now) {
    if (active_) {
        fail("Break", now);
    }
}

BasicInterpreter::Outcome BasicInterpreter::runFrame(long frame, BoardMicros now) {
    if (!active_) {
        return Outcome::finished;
    }
    if (frame < resumeFrame_) {
        return Outcome::busy;
    }
    for (int budget = kStatementsPerFrame; budget > 0; --budget) {
        if (position_.line >= 0 && static_cast<std::size_t>(position_.line) >= program_.lineCount()) {
            finish(now);  // the program was cleared under a running line
            return Outcome::finished;
        }
        const std::string& text = currentText();
        BasicScanner scanner(text, position_.offset, variables_);
        if (scanner.atLineEnd()) {
            if (!nextLine()) {
                finish(now);
                return Outcome::finished;
            }
            continue;
        }
        if (scanner.symbol(':')) {
            position_.offset = scanner.position();
            continue;
        }
        if (scanner.symbol('@')) {  // a label marks the line and does nothing
            scanner.label();
            position_.offset = scanner.position();
            continue;
        }
        try {
            jumped_ = false;
            execute(scanner, frame, now);
            if (!active_) {
                return Outcome::finished;
            }
            if (!jumped_) {
                if (!scanner.atStatementEnd()) {
                    throw BasicError("Syntax error");
                }
                position_.offset = scanner.position();
            }
        } catch (const BasicError& error) {
            fail(error.what(), now);
            return Outcome::failed;
        }
        if (resumeFrame_ > frame) {
            return Outcome::busy;
        }
    }
    return Outcome::busy;
}

void BasicInterpreter::execute(BasicScanner& scanner, long frame, BoardMicros now) {
    if (scanner.keyword("LED")) {
        timeline_.setLed(now, scanner.expression() != 0);
    } else if (scanner.keyword("WAIT")) {
        int count = scanner.expression();
        int frames = count >= 0 ? count : (-count + kScanLinesPerFrame - 1) / kScanLinesPerFrame;
        resumeFrame_ = frame + frames;
    } else if (scanner.keyword("OUT")) {
        output(scanner, now);
    } else if (scanner.keyword("PWM")) {
        pulse(scanner, now);
    } else if (scanner.keyword("BEEP")) {
        beep(scanner, now);
    } else if (scanner.keyword("FOR")) {
        forLoop(scanner);
    } else if (scanner.keyword("NEXT")) {
        next(scanner);
    } else if (scanner.keyword("GOTO")) {
        goTo(scanner);
    } else if (scanner.keyword("IF")) {
        ifThen(scanner);
    } else if (scanner.keyword("ELSE") || scanner.keyword("REM") || scanner.symbol('\'')) {
        scanner.skipToLineEnd();
    } else if (scanner.keyword("PRINT") || scanner.symbol('?')) {
        printValues(scanner, now);
    } else if (scanner.keyword("NEW")) {
        program_.clear();
        if (position_.line >= 0) {
            finish(now);
        }
    } else if (scanner.keyword("SAVE")) {
        save(scanner, now);
    } else if (scanner.keyword("LOAD")) {
        load(scanner, now);
    } else if (scanner.keyword("RUN")) {
        loops_.clear();
        jumpTo(program_.empty() ? std::nullopt : std::optional<std::size_t>(0));
        if (program_.empty()) {
            finish(now);
        }
    } else if (scanner.keyword("LIST")) {
        for (const std::string& line : program_.listing()) {
            timeline_.print(now, line);
        }
    } else if (scanner.keyword("END")) {
        finish(now);
    } else if (scanner.keyword("CLS")) {
        // The screen is not modelled.
    } else {
        bool let = scanner.keyword("LET");
        std::optional<int> index = scanner.variable();
        if (!index) {
            throw BasicError("Syntax error");
        }
        if (!scanner.symbol(let ? ',' : '=')) {
            throw BasicError("Syntax error");
        }
        variables_[static_cast<std::size_t>(*index)] = static_cast<std::int16_t>(scanner.expression());
    }
}

void BasicInterpreter::jumpTo(std::optional<std::size_t> line) {
    if (line) {
        position_ = {static_cast<long>(*line), 0};
        jumped_ = true;
    }
}

void BasicInterpreter::goTo(BasicScanner& scanner) {
    std::optional<std::size_t> target;
    if (scanner.symbol('@')) {
        target = program_.indexOfLabel(scanner.label());
    } else {
        target = program_.indexOf(scanner.expression());
    }
    if (!target) {
        throw BasicError("Line error");
    }
    jumpTo(target);
}

void BasicInterpreter::forLoop(BasicScanner& scanner) {
    std::optional<int> index = scanner.variable();
    if (!index) {
        throw BasicError("Syntax error");
    }
    scanner.expect('=');
    int start = scanner.expression();
    if (!scanner.keyword("TO")) {
        throw BasicError("Syntax error");
    }
    int limit = scanner.expression();
    int step = scanner.keyword("STEP") ? scanner.expression() : 1;
    // The range is checked before anything after the limit: "TO 0.5" is an
    // illegal argument, "TO 1.5" a syntax error at the leftover ".5".
    if (step == 0 || (step > 0 ? start > limit : start < limit)) {
        throw BasicError("Illegal argument");
    }
    if (!scanner.atStatementEnd()) {
        throw BasicError("Syntax error");
    }
    if (loops_.size() >= kMaxLoopDepth) {
        throw BasicError("Stack overflow");
    }
    variables_[static_cast<std::size_t>(*index)] = static_cast<std::int16_t>(start);
    loops_.push_back({*index, limit, step, {position_.line, scanner.position()}});
}

void BasicInterpreter::next(BasicScanner& scanner) {
    // The board takes NEXT bare; a variable after it is left over and is a
    // syntax error at the statement's end.
    if (!scanner.atStatementEnd()) {
        throw BasicError("Syntax error");
    }
    if (loops_.empty()) {
        throw BasicError("Not match");
    }
    // The counter is compared before it is stepped: a finished loop leaves it
    // at the limit, and a limit of 32767 ends without wrapping. A loop inside
    // that counts with the same variable moves it, so the outer one ends
    // early or never.
    Loop& loop = loops_.back();
    auto& counter = variables_[static_cast<std::size_t>(loop.variable)];
    if (loop.step > 0 ? counter >= loop.limit : counter <= loop.limit) {
        loops_.pop_back();
        return;
    }
    counter = static_cast<std::int16_t>(counter + loop.step);
    position_ = loop.body;
    jumped_ = true;
}

int BasicInterpreter::pin(BasicScanner& scanner) {
    int pin = scanner.expression();
    if (pin < 1 || pin > Timeline::kPins) {
        throw BasicError("Illegal argument");
    }
    return pin;
}

void BasicInterpreter::output(BasicScanner& scanner, BoardMicros now) {
    int first = scanner.expression();
    if (!scanner.symbol(',')) {
        // The mask sets every output that no PWM drives; a PWM keeps running.
        int driven = 0;
        for (int p = 1; p <= Timeline::kPins; ++p) {
            if (timeline_.pwm(p) != 0) {
                driven |= 1 << (p - 1);
            }
        }
        timeline_.setOutputs(now, (first & ~driven) | (timeline_.outputs() & driven));
        return;
    }
    if (first < 1 || first > Timeline::kPins) {
        throw BasicError("Illegal argument");
    }
    int value = scanner.expression();
    timeline_.setPwm(now, first, 0);
    timeline_.setOutput(now, first, value != 0);
}

void BasicInterpreter::pulse(BasicScanner& scanner, BoardMicros now) {
    int p = pin(scanner);
    scanner.expect(',');
    int width = scanner.expression();
    if (scanner.symbol(',')) {
        scanner.expression();  // the period is not part of the timeline
    }
    if (width < 0) {
        throw BasicError("Illegal argument");
    }
    timeline_.setPwm(now, p, width * kPwmUnitMicros);
}

void BasicInterpreter::beep(BasicScanner& scanner, BoardMicros now) {
    int tone = kDefaultTone;
    int frames = kDefaultBeepFrames;
    if (!scanner.atStatementEnd()) {
        tone = scanner.expression();
        if (scanner.symbol(',')) {
            frames = scanner.expression();
        }
    }
    timeline_.beep(now, tone, frames);
}

void BasicInterpreter::ifThen(BasicScanner& scanner) {
    int condition = scanner.expression();
    bool then = scanner.keyword("THEN");
    if (condition == 0) {
        scanner.skipToLineEnd();
        return;
    }
    if (then) {
        std::optional<char> next = scanner.peek();
        if (next && *next >= '0' && *next <= '9') {
            std::optional<std::size_t> target = program_.indexOf(scanner.expression());
            if (!target) {
                throw BasicError("Line error");
            }
            jumpTo(target);
        }
    }
    // The statements after IF run next; the position moves past the condition.
    if (!jumped_) {
        position_.offset = scanner.position();
        jumped_ = true;
    }
}

void BasicInterpreter::printValues(BasicScanner& scanner, BoardMicros now) {
    std::string line;
    while (!scanner.atStatementEnd()) {
        if (auto text = scanner.quoted()) {
            line += *text;
        } else {
            line += std::to_string(scanner.expression());
        }
        if (!scanner.symbol(';')) {
            break;
        }
    }
    timeline_.print(now, line);
}

void BasicInterpreter::save(BasicScanner& scanner, BoardMicros now) {
    int slot = scanner.atStatementEnd() ? 0 : scanner.expression();
    if (slot < 0 || slot >= kSaveSlots) {
        throw BasicError("Illegal argument");
    }
    slots_[static_cast<std::size_t>(slot)] = program_;
    timeline_.print(now, "Saved " + std::to_string(program_.sizeBytes()) + "byte");
}

void BasicInterpreter::load(BasicScanner& scanner, BoardMicros now) {
    int slot = scanner.atStatementEnd() ? 0 : scanner.expression();
    if (slot < 0 || slot >= kSaveSlots) {
        throw BasicError("Illegal argument");
    }
    if (!slots_[static_cast<std::size_t>(slot)]) {
        throw BasicError("File error");
    }
    program_ = *slots_[static_cast<std::size_t>(slot)];
    timeline_.print(now, "Loaded " + std::to_string(program_.sizeBytes()) + "byte");
}
