#include "engine/Platform.h"

#include <time.h>

#include <cerrno>
#include <cstdio>

namespace engine {

bool Platform::replaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string Platform::userDataFolder() {
    return {};
}

std::string Platform::programFolder() {
    return {};
}

std::string Platform::uiLanguageName() {
    return {};
}

void Platform::sleepUntil(std::chrono::steady_clock::time_point deadline) {
    // steady_clock is CLOCK_MONOTONIC here, so its time points are valid
    // absolute deadlines for clock_nanosleep.
    auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
    timespec when{};
    when.tv_sec = static_cast<time_t>(sinceEpoch.count() / 1'000'000'000);
    when.tv_nsec = static_cast<long>(sinceEpoch.count() % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
}

}  // namespace engine
