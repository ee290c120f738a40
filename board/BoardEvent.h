#pragma once

#include <string>

#include "board/BoardTime.h"

enum class BoardEventKind { led, outputs, pwm, beep, print };

// One thing the board did, at a moment of board time.
//   led:     value 1 on, 0 off
//   outputs: value the six outputs as a bit mask (OUT1 = 1 ... OUT6 = 32)
//   pwm:     pin, value the pulse width in microseconds (0: stopped)
//   beep:    value the tone, length in video frames (a tone lengthened by
//            beeps that came before it ended is one event)
//   print:   text, one line the board answered (typed characters are not
//            sent back, so they are no event)
struct BoardEvent {
    BoardMicros at = 0;
    BoardEventKind kind = BoardEventKind::print;
    int pin = 0;
    int value = 0;
    int length = 0;
    std::string text;

    double seconds() const { return microsToSeconds(at); }
    // "12.345 LED on": the form fennick-board prints.
    std::string describe() const;
};
