#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "board/BasicProgram.h"
#include "board/BasicScanner.h"
#include "board/BoardTime.h"
#include "board/Timeline.h"

class BasicScanner;

// Runs BASIC statements, either a typed command or the stored program, a
// budget of statements per video frame. WAIT counts frames, so the caller
// drives it frame by frame and time only moves between frames.
class BasicInterpreter {
  public:
    enum class Outcome { busy, finished, failed };

    // Statements run per frame: enough for the cards' programs to keep time,
    // few enough that a loop without WAIT cannot hang the model.
    static constexpr int kStatementsPerFrame = 200;
    static constexpr std::size_t kMaxLoopDepth = 6;
    static constexpr int kSaveSlots = 4;

    BasicInterpreter(BasicProgram& program, Timeline& timeline);

    void startCommand(std::string line);
    Outcome runFrame(long frame, BoardMicros now);
    bool active() const { return active_; }
    // The number of the stored line being run; nullopt while idle or on a typed command.
    std::optional<int> runningLine() const {
        if (!active_ || position_.line < 0 ||
            static_cast<std::size_t>(position_.line) >= program_.lineCount()) {
            return std::nullopt;
        }
        return program_.numberAt(static_cast<std::size_t>(position_.line));
    }
    // Stops whatever runs, as ESC does: "Break" and a beep.
    void breakIn(BoardMicros now);

    int variable(char name) const { return variables_[static_cast<std::size_t>(name - 'A')]; }

  private:
    struct Position {
        long line = -1;  // -1: the typed command
        std::size_t offset = 0;
    };
    struct Loop {
        int variable;
        int limit;
        int step;
        Position body;
    };

    const std::string& currentText() const;
    bool nextLine();
    void finish(BoardMicros now);
    void fail(const std::string& message, BoardMicros now);
    std::string where() const;
    void execute(BasicScanner& scanner, long frame, BoardMicros now);
    void jumpTo(std::optional<std::size_t> line);
    void goTo(BasicScanner& scanner);
    void forLoop(BasicScanner& scanner);
    void next(BasicScanner& scanner);
    void output(BasicScanner& scanner, BoardMicros now);
    void pulse(BasicScanner& scanner, BoardMicros now);
    void beep(BasicScanner& scanner, BoardMicros now);
    void ifThen(BasicScanner& scanner);
    void printValues(BasicScanner& scanner, BoardMicros now);
    void save(BasicScanner& scanner, BoardMicros now);
    void load(BasicScanner& scanner, BoardMicros now);
    int pin(BasicScanner& scanner);

    BasicProgram& program_;
    Timeline& timeline_;
    BasicScanner::Variables variables_{};
    std::array<std::optional<BasicProgram>, kSaveSlots> slots_;
    std::string command_;
    Position position_;
    std::vector<Loop> loops_;
    bool active_ = false;
    bool jumped_ = false;
    long resumeFrame_ = 0;
};
