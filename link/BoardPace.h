#pragma once

#include <cstddef>
#include <cstdint>

// The pace of a send to a board that answers, in one place. A board takes one
// key per video frame (60 a second) from a buffer of 126 keys and drops what
// overflows; it prints "OK", errors, "Saved ..." and listings on the line.
struct BoardPace {
    // The keys the board takes a second: one per video frame.
    static constexpr double boardKeysPerSecond = 60;
    // Keys are written in bursts: once this many may wait in the board's
    // buffer, the writer pauses until only keysLeftAfterPause are left. Far
    // below the buffer, so a slow frame or a late wake-up loses nothing, and
    // few pauses, so the lateness of each wake-up adds up little.
    static constexpr double keyBurst = 48;
    static constexpr double keysLeftAfterPause = 16;
    // Single commands (LIST) are written at one key a frame, rounded up.
    static constexpr std::int32_t keyPauseMs = 17;
    // The board's key buffer; a command shorter than this may be written in
    // one go right after the interrupt has emptied it.
    static constexpr std::size_t keyBufferKeys = 126;
    // Lines the listing showed different are typed again at the pause a
    // board that is never heard gets.
    static constexpr std::int32_t carefulPauseMs = 50;
    // How often the reply is looked for while waiting.
    static constexpr std::int32_t pollMs = 10;
    // The interrupt and the reset after it must be answered within this, or
    // the port is taken for one without a board.
    static constexpr std::int32_t probeTimeoutMs = 1500;
    // A command's answer ("OK" after NEW, "Saved ..." after SAVE); past it,
    // the send goes on as a board that is not heard.
    static constexpr std::int32_t replyTimeoutMs = 1500;
    // The listing ends with "OK"; it may take this long when nothing arrives.
    static constexpr std::int32_t listingQuietMs = 1000;
    static constexpr std::int32_t listingTimeoutMs = 6000;
    // After RUN the board is listened to this long for an error of the
    // program's first steps.
    static constexpr std::int32_t listenAfterRunMs = 800;
    // Listings compared and mended before the child is told.
    static constexpr int verifyRounds = 2;
    // Lines of the board's replies kept for the panel.
    static constexpr std::size_t keptReplyLines = 12;
};
