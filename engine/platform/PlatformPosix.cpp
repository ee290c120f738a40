#include "engine/platform/Platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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

int Platform::lockFolder(const std::string& folder, bool& heldElsewhere) {
    heldElsewhere = false;
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    // The lock lives on the folder itself, so a read-only folder can be
    // locked too; it goes with the process, also when it crashes.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere = errno == EWOULDBLOCK;
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

void Platform::returnFreeMemory() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

}  // namespace engine
