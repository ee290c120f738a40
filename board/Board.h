#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "board/BoardTarget.h"
#include "board/BoardTime.h"
#include "board/Firmware.h"
#include "board/Timeline.h"

// A modelled board on the far end of the serial line. Its clock moves only
// when the owner says so, so a test can replay a transfer byte by byte with
// the sender's pauses and read off what the board did and when.
class Board {
  public:
    explicit Board(BoardTarget target);

    // Bytes arriving now.
    void receive(unsigned char byte);
    void receive(std::string_view bytes);
    void advance(double seconds);
    void advanceTo(BoardMicros time);

    BoardMicros now() const { return now_; }
    double seconds() const { return microsToSeconds(now_); }
    BoardTarget target() const { return target_; }
    const Timeline& timeline() const { return timeline_; }
    // Received bytes lost because the board's buffer was full.
    std::size_t lostBytes() const { return firmware_->lostBytes(); }
    const Firmware& firmware() const { return *firmware_; }
    // The jam line number being run; nullopt when nothing runs (and on latte).
    std::optional<int> runningLine() const;

  private:
    BoardTarget target_;
    Timeline timeline_;
    std::unique_ptr<Firmware> firmware_;
    BoardMicros now_ = 0;
};
