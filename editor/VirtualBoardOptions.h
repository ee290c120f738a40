#pragma once

#include <functional>
#include <memory>

#include "simulator/ToneOutput.h"

// How the editor's board on screen runs; the defaults are the real ones
// (tests hand in their own).
struct VirtualBoardOptions {
    using ToneOutputFactory = std::function<std::unique_ptr<ToneOutput>()>;
    // Where the board's beeps go; empty takes SDL's audio.
    ToneOutputFactory makeToneOutput;
    // Whether the board answers the transfers sent to it. It can only when the
    // transfer runs beside the frames; a transfer run on the frames' own
    // thread would wait for an answer that never comes.
    bool answersTransfers = true;
};
