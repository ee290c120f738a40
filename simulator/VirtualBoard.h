#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "board/Board.h"
#include "link/VirtualWire.h"
#include "simulator/BoardScreen.h"

// The modelled board behind the board drawn in the editor, run on the main
// thread. Each frame it takes what the send wrote onto the wire and hands the
// bytes to the board at the moments they were written (the writer's clock,
// anchored to the board's at each transfer's first byte), then moves the
// board on by the frame's time. It powers off (a fresh board, a blank
// screen) when another port is chosen.
class VirtualBoard {
  public:
    VirtualBoard();

    // One frame: chosen says whether the board on screen is the chosen port;
    // wire may be null (a port backend without the board on screen).
    void update(VirtualWire* wire, bool chosen, double seconds);
    void powerOff();

    bool poweredOn() const { return board_ != nullptr; }
    // Bytes still to hand over, or a board that runs or has keys to take.
    bool busy() const { return !pending_.empty() || (board_ && !board_->idle()); }
    bool led() const;
    int outputs() const;
    // Pulse width in microseconds on output pin (1 to 6), 0 when none.
    int pwm(int pin) const;
    std::optional<int> runningLine() const;
    const BoardScreen& screen() const { return screen_; }
    // Beeps since the last call, in order.
    std::vector<BoardEvent> takeBeeps();
    const Board* board() const { return board_.get(); }
    // Transfers that reached it (opens of its port), so a view can tell a new one began.
    std::size_t transfers() const { return transfers_; }

  private:
    void start(BoardTarget target);
    void deliver(const VirtualWire::Item& item, BoardMicros step, bool& waiting);
    void collectEvents();

    std::unique_ptr<Board> board_;
    std::deque<VirtualWire::Item> pending_;
    // Board time minus writer time for the bytes of the current transfer.
    std::optional<BoardMicros> offset_;
    // Board time at the start of the frame being run (0 again for a board
    // started within it).
    BoardMicros frameBase_ = 0;
    std::size_t eventsSeen_ = 0;
    std::size_t transfers_ = 0;
    BoardScreen screen_;
    std::vector<BoardEvent> beeps_;
};
