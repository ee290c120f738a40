#pragma once

#include <cstddef>
#include <optional>

#include "board/BoardTime.h"

// The board's side of the serial line for one firmware. The board calls
// advanceTo with a time never earlier than the last one, and receive with the
// time reached, so a firmware always acts in time order.
class Firmware {
  public:
    virtual ~Firmware() = default;

    virtual void receive(unsigned char byte, BoardMicros now) = 0;
    virtual void advanceTo(BoardMicros time) = 0;
    // Received characters that the board dropped because its buffer was full.
    virtual std::size_t lostBytes() const = 0;
    // The line of the program being run now; nullopt when nothing runs or
    // the firmware cannot say.
    virtual std::optional<int> runningLine() const = 0;
    // Nothing runs and nothing waits to be taken: moving the clock on would
    // change nothing the board shows.
    virtual bool idle() const = 0;
};
