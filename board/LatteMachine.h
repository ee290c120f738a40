#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "board/BoardTime.h"
#include "board/KeyBuffer.h"
#include "board/LatteOp.h"
#include "board/Timeline.h"

// Runs compiled latte code a slice of steps at a time. Steps take no board
// time; sleep() ends the slice and says how long to wait. uart() takes the
// next received byte from the board's input, or -1 when there is none.
class LatteMachine {
  public:
    enum class Outcome { busy, sleeping, finished, exited };

    // Steps per slice: a loop without sleep gets many rounds per slice but
    // cannot keep the model from moving on.
    static constexpr int kStepsPerSlice = 100;

    LatteMachine(Timeline& timeline, KeyBuffer& input) : timeline_(timeline), input_(input) {}

    void start(LatteCode code);
    void clearVariables() { variables_.clear(); }
    bool running() const { return running_; }
    // Throws LatteError; the machine has stopped then.
    Outcome runSlice(BoardMicros now);
    BoardMicros sleepMicros() const { return sleepMicros_; }
    double variable(const std::string& name) const;
    // The line of the running code that the last step came from (1 is the
    // first line); nullopt when nothing runs.
    std::optional<int> runningLine() const;

  private:
    double evaluate(const LatteExpr& expr, BoardMicros now);
    double call(const LatteExpr& expr, BoardMicros now);
    double assign(const LatteExpr& expr, BoardMicros now);
    double& variableRef(const std::string& name);

    Timeline& timeline_;
    KeyBuffer& input_;
    LatteCode code_;
    std::size_t next_ = 0;
    int line_ = 0;
    std::map<std::string, double> variables_;
    bool running_ = false;
    bool exitRequested_ = false;
    BoardMicros sleepMicros_ = 0;
};
