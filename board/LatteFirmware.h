#pragma once

#include <map>
#include <string>

#include "board/Firmware.h"
#include "board/KeyBuffer.h"
#include "board/LatteMachine.h"
#include "board/LineEditor.h"
#include "board/Timeline.h"

// The board running the JavaScript-like firmware. Its shell takes a line at
// each LF (it does not echo; the terminal echoes locally):
//   ms          starts the interactive interpreter; each line runs at once,
//               exit() returns to the shell
//   ms FILE     runs the stored file; the shell comes back when it ends
//   cat uart > FILE   stores everything received up to the byte 0x04 in FILE
//   cat FILE, ls      show a file, list the files
// Anything else prints the list of commands. Received bytes wait in a buffer
// of the key buffer's size: the shell and the file writer take them on
// arrival, a running program only through uart(), and the shell gets
// what the program left when it ends.
class LatteFirmware : public Firmware {
  public:
    enum class Mode { shell, interpreter, capture };

    // Board time one slice of steps takes when the code does not sleep.
    static constexpr BoardMicros kSliceMicros = 1000;
    static constexpr std::size_t kMaxLineLength = 256;

    explicit LatteFirmware(Timeline& timeline);

    void receive(unsigned char byte, BoardMicros now) override;
    void advanceTo(BoardMicros time) override;
    std::size_t lostBytes() const override { return input_.lost(); }
    bool idle() const override { return !machine_.running() && input_.empty(); }
    std::optional<int> runningLine() const override { return machine_.runningLine(); }

    Mode mode() const { return mode_; }
    bool running() const { return machine_.running(); }
    const std::map<std::string, std::string>& files() const { return files_; }
    const LatteMachine& machine() const { return machine_; }

  private:
    void pump(BoardMicros until);
    void runSlice();
    void takeByte(unsigned char byte);
    void shellLine(const std::string& line);
    void runCode(const std::string& text);

    Timeline& timeline_;
    KeyBuffer input_;
    LineEditor editor_{kMaxLineLength};
    LatteMachine machine_;
    Mode mode_ = Mode::shell;
    std::string captureName_;
    std::string capture_;
    std::map<std::string, std::string> files_;
    BoardMicros now_ = 0;
    BoardMicros wake_ = 0;
};
