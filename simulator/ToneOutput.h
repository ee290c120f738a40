#pragma once

// Where the board's beeper sounds. The real one plays through the machine's
// audio device; tests record what was asked for.
class ToneOutput {
  public:
    virtual ~ToneOutput() = default;
    // The board's tone number (10 the default BEEP) for seconds; a new tone
    // replaces the one still sounding.
    virtual void play(int tone, double seconds) = 0;
    virtual void silence() = 0;
};
