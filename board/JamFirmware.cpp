#include "board/JamFirmware.h"

#include <cctype>

namespace {
constexpr unsigned char kEscape = 0x1B;
}  // namespace

JamFirmware::JamFirmware(Timeline& timeline) : timeline_(timeline), interpreter_(program_, timeline) {}

BoardMicros JamFirmware::frameTime(long frame) {
    return framesToMicros(frame);
}

void JamFirmware::receive(unsigned char byte, BoardMicros) {
    if (byte == kEscape) {
        breakRequested_ = true;
        return;
    }
    keys_.push(byte);
}

void JamFirmware::advanceTo(BoardMicros time) {
    while (frameTime(frame_ + 1) <= time) {
        ++frame_;
        runFrame(frame_);
    }
}

void JamFirmware::runFrame(long frame) {
    BoardMicros now = frameTime(frame);
    if (breakRequested_) {
        breakRequested_ = false;
        if (interpreter_.active()) {
            interpreter_.breakIn(now);
            keys_.clear();
            editor_.clear();
            return;
        }
    }
    if (!interpreter_.active()) {
        std::optional<unsigned char> key = keys_.pop();
        if (!key) {
            return;
        }
        takeKey(*key, frame, now);
        if (!interpreter_.active()) {
            return;
        }
    }
    if (interpreter_.runFrame(frame, now) == BasicInterpreter::Outcome::failed) {
        keys_.clear();  // the board drops pending keys on an error
    }
}

void JamFirmware::takeKey(unsigned char key, long, BoardMicros now) {
    // The typing shows on the board's screen only: nothing goes back on the line.
    if (editor_.key(key) == LineEditor::Effect::entered) {
        enterLine(editor_.takeLine(), now);
    }
}

void JamFirmware::enterLine(const std::string& line, BoardMicros now) {
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) {
        return;  // an empty line does nothing
    }
    if (!std::isdigit(static_cast<unsigned char>(line[start]))) {
        interpreter_.startCommand(line.substr(start));
        return;
    }
    std::size_t end = start;
    long number = 0;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) {
        number = number * 10 + (line[end++] - '0');
        if (number > BasicProgram::kMaxLineNumber) {
            refuseLine("Line error", now);
            return;
        }
    }
    // The line is kept as typed, less the one space that follows the number.
    std::string text = line.substr(end);
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    if (text.find_first_not_of(' ') == std::string::npos) {
        text.clear();
    }
    if (number == 0 || !program_.store(static_cast<int>(number), text)) {
        refuseLine(number == 0 ? "Line error" : "Out of memory", now);
    }
}

void JamFirmware::refuseLine(const std::string& message, BoardMicros now) {
    interpreter_.report(message, now);
    keys_.clear();
}
