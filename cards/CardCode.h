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
    // Loop cards: their part in the loop and the name in text that each depth
    // of loops of its kind needs its own of: a repeat loop's counting
    // variable ("I", "i"), the label an endless loop jumps back to on jam
    // ("LOOP"). A loop nested in another of its kind gets the next name.
    CardLoop loop = CardLoop::none;
    std::string counter;

    bool operator==(const CardCode&) const = default;
};
