#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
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
    // The BASIC line number the jam board is running now (nullopt when it is
    // idle or runs a typed command); on latte the line of the running file.
    std::optional<int> runningLine() const { return firmware_->runningLine(); }
    bool idle() const { return firmware_->idle(); }
    // What the board has sent back on the serial line since the last call:
    // its answers only, each line ended with CR LF (see Timeline).
    std::string takeOutput();

  private:
    BoardTarget target_;
    Timeline timeline_;
    std::unique_ptr<Firmware> firmware_;
    BoardMicros now_ = 0;
    std::size_t outputTaken_ = 0;
};
