#pragma once

#include <string>

#include "board/BasicInterpreter.h"
#include "board/BasicProgram.h"
#include "board/Firmware.h"
#include "board/KeyBuffer.h"
#include "board/LineEditor.h"
#include "board/Timeline.h"

// The BASIC board. Everything happens on video frames, 60 a second: while
// nothing runs, the board takes one character from its key buffer per frame
// and edits the line with it; LF stores a numbered line or runs a command
// (CR is ignored). Typed characters are not sent back. While a command or
// program runs, characters wait in the buffer. ESC is noticed on arrival and
// acted on at the next frame: the run stops with "Break", and the buffer is
// emptied together with whatever came in since. An error empties it too.
class JamFirmware : public Firmware {
  public:
    static constexpr int kFramesPerSecond = ::kFramesPerSecond;
    static constexpr std::size_t kMaxLineLength = 200;

    explicit JamFirmware(Timeline& timeline);

    void receive(unsigned char byte, BoardMicros now) override;
    void advanceTo(BoardMicros time) override;
    std::size_t lostBytes() const override { return keys_.lost(); }
    bool idle() const override { return !interpreter_.active() && keys_.empty() && !breakRequested_; }
    std::optional<int> runningLine() const override { return interpreter_.runningLine(); }

    const BasicProgram& program() const { return program_; }
    const BasicInterpreter& interpreter() const { return interpreter_; }
    // The line being typed on the board's screen, not yet run by an LF.
    const std::string& typedLine() const { return editor_.line(); }
    static BoardMicros frameTime(long frame);

  private:
    void runFrame(long frame);
    void takeKey(unsigned char key, long frame, BoardMicros now);
    void enterLine(const std::string& line, BoardMicros now);
    void refuseLine(const std::string& message, BoardMicros now);

    Timeline& timeline_;
    KeyBuffer keys_;
    LineEditor editor_{kMaxLineLength};
    BasicProgram program_;
    BasicInterpreter interpreter_;
    long frame_ = 0;
    bool breakRequested_ = false;
};
