#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <ostream>

#include "board/Board.h"
#include "board/BoardPty.h"

// Runs a board in real time on a pseudo-terminal: received bytes reach the
// board at the moment they arrive, the board's clock follows the wall
// clock, and every timeline event is written out as it happens (a tone once
// it has ended, since a beep right after it would lengthen it). What the
// board prints is written back on the pseudo-terminal.
class BoardRunner {
  public:
    BoardRunner(Board& board, BoardPty& pty, std::ostream& out);

    // Until the time limit passes (none: until stop is set).
    void run(std::optional<double> limitSeconds, const std::atomic<bool>& stop);

  private:
    // Logs the events that are settled (all of them when final) and sends
    // the board's new answers.
    void report(bool final);

    Board& board_;
    BoardPty& pty_;
    std::ostream& out_;
    std::size_t reportedEvents_ = 0;
};
