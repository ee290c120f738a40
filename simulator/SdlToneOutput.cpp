#include "simulator/SdlToneOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

SdlToneOutput::~SdlToneOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (ownsAudioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

double SdlToneOutput::frequencyOf(int tone) {
    return 10000.0 / std::clamp(tone, 1, 255);
}

bool SdlToneOutput::open() {
    if (triedOpening_) {
        return device_ != 0;
    }
    triedOpening_ = true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        ownsAudioSubsystem_ = true;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::string(driver) == "dummy" || std::string(driver) == "disk") {
        return false;  // nobody would hear it
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = [](void* self, Uint8* stream, int length) { fill(self, stream, length); };
    wanted.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device_ == 0) {
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlToneOutput::play(int tone, double seconds) {
    if (!open()) {
        return;
    }
    phaseStep_ = frequencyOf(tone) / kSampleRate;
    samplesLeft_ = static_cast<long>(std::max(0.0, seconds) * kSampleRate);
}

void SdlToneOutput::silence() {
    samplesLeft_ = 0;
}

void SdlToneOutput::fill(void* self, std::uint8_t* stream, int length) {
    auto* output = static_cast<SdlToneOutput*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(std::int16_t));
    const double step = output->phaseStep_.load();
    long start = output->samplesLeft_.load();
    long left = start;
    for (int i = 0; i < count; ++i) {
        if (left > 0) {
            samples[i] = output->phase_ < 0.5 ? 3000 : -3000;  // quiet: children sit close to the speakers
            output->phase_ += step;
            output->phase_ -= static_cast<int>(output->phase_);
            --left;
        } else {
            samples[i] = 0;
        }
    }
    // A new tone set meanwhile wins over the count taken at the start.
    output->samplesLeft_.compare_exchange_strong(start, left);
}
