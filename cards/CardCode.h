#pragma once

#include <cstdint>
#include <string>

#include "cards/CardKind.h"
#include "cards/CardLoop.h"

// What one card produces in one target, and the form of the transfer's
// control commands.
struct CardCode {
    CardKind kind = CardKind::plain;
    std::string text;
    // Pause after each byte; negative means the target's default.
    int32_t delayMs = -1;
    bool appendTerminator = true;
    // Whether the bytes are shown on the transfer panel as they are written.
    bool echo = true;
    // Replaced by the card's number times multiplier when not empty.
    std::string placeholder;
    float multiplier = 1.0f;
    // Loop cards: their part in the loop and, for repeat loops, the name of
    // the counting variable as written in text ("I", "i"). A loop nested in
    // another gets the next letter, so that each depth counts on its own.
    CardLoop loop = CardLoop::none;
    std::string counter;

    bool operator==(const CardCode&) const = default;
};
