#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardEvent.h"

// What the board did, in order, and everything it sent back on the serial
// line. The LED, outputs and PWM are recorded when they change, so the
// timeline reads like what a person watching the board would see; a beep
// started while the last one still sounds makes one tone with it, as the
// board's one sound channel plays it.
//
// What the board sends back is only what it prints, each line ended with
// CR LF (the model's choice of line ending); typed characters are not sent
// back.
class Timeline {
  public:
    static constexpr int kPins = 6;

    void setLed(BoardMicros at, bool on);
    void setOutputs(BoardMicros at, int mask);
    void setOutput(BoardMicros at, int pin, bool on);
    void setPwm(BoardMicros at, int pin, int widthMicros);
    // A tone of the given length in video frames. The same tone again before
    // the last one ends lengthens that one; another tone cuts it short.
    void beep(BoardMicros at, int tone, int frames);
    // An answer line: recorded as an event and sent on the line.
    void print(BoardMicros at, std::string line);

    const std::vector<BoardEvent>& events() const { return events_; }
    std::vector<BoardEvent> eventsOf(BoardEventKind kind) const;
    std::vector<std::string> printedLines() const;
    bool printed(std::string_view line) const;
    // Everything sent back on the serial line so far.
    const std::string& text() const { return text_; }
    // When the last tone ends (0: none yet).
    BoardMicros toneEnd() const;

    bool led() const { return led_; }
    int outputs() const { return outputs_; }
    int pwm(int pin) const;
    bool ledAt(BoardMicros at) const;
    int outputsAt(BoardMicros at) const;
    // Times at which the LED went on.
    std::vector<BoardMicros> ledOnTimes() const;

  private:
    void add(BoardEvent event);

    std::vector<BoardEvent> events_;
    std::string text_;
    bool led_ = false;
    int outputs_ = 0;
    std::array<int, kPins + 1> pwm_{};
    // Index of the last beep event, if any.
    std::size_t lastBeep_ = static_cast<std::size_t>(-1);
};
