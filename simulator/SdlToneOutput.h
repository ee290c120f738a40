#pragma once

#include <atomic>
#include <cstdint>

#include "simulator/ToneOutput.h"

// A square wave through SDL's audio. The device is opened at the first tone;
// where there is none (no sound card, the dummy driver of headless runs) the
// output stays silent and nothing else changes.
class SdlToneOutput : public ToneOutput {
  public:
    static constexpr int kSampleRate = 22050;

    SdlToneOutput() = default;
    ~SdlToneOutput() override;
    SdlToneOutput(const SdlToneOutput&) = delete;
    SdlToneOutput& operator=(const SdlToneOutput&) = delete;

    void play(int tone, double seconds) override;
    void silence() override;
    // Frequency in hertz of a board tone number: higher numbers are lower
    // notes, tone 10 about 1 kHz.
    static double frequencyOf(int tone);
    bool hasDevice() const { return device_ != 0; }

  private:
    bool open();
    static void fill(void* self, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    bool triedOpening_ = false;
    bool ownsAudioSubsystem_ = false;
    std::atomic<double> phaseStep_{0};
    std::atomic<long> samplesLeft_{0};
    double phase_ = 0;
};
