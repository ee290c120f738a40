#pragma once

#include <cmath>
#include <cstdint>

// Board time in whole microseconds since power-on: integers keep frame times
// exact, so a long run does not drift the way summed fractions of a second do.
using BoardMicros = std::int64_t;

constexpr BoardMicros kMicrosPerSecond = 1'000'000;
// The board's video frames: its clock for WAIT and the length of a beep.
constexpr int kFramesPerSecond = 60;

inline BoardMicros framesToMicros(long frames) {
    return static_cast<BoardMicros>(frames) * kMicrosPerSecond / kFramesPerSecond;
}

inline BoardMicros secondsToMicros(double seconds) {
    return static_cast<BoardMicros>(std::llround(seconds * 1e6));
}

inline double microsToSeconds(BoardMicros micros) {
    return static_cast<double>(micros) / 1e6;
}
