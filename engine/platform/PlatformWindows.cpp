#include "engine/platform/Platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <thread>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace engine {

namespace {

// Descriptors from open() and mkstemp() read and write bytes as they are, as
// on Linux: no newline translation, no end at a Ctrl-Z byte. (binmode.o sets
// the program's default, which the C library's open() does not follow.)
[[maybe_unused]] const int binaryFileMode = (*__p__fmode() = _O_BINARY);

// Windows before 10 (1803) has no high-resolution timer: an ordinary one
// there, which wakes on the system tick.
HANDLE makeTimer() {
    HANDLE timer =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    return timer ? timer : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), length);
    return result;
}

std::string narrow(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) {
        return {};
    }
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.resize(static_cast<std::size_t>(length - 1));
    return result;
}

}  // namespace

bool Platform::replaceFile(const std::string& from, const std::string& to) {
    // The C library's rename refuses an existing target on Windows; this
    // replaces it and returns only once the move is on the disk.
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::string Platform::userDataFolder() {
    // %APPDATA%\fennickapps\, made if missing.
    char* folder = SDL_GetPrefPath("", "fennickapps");
    if (!folder) {
        return {};
    }
    std::string result(folder);
    SDL_free(folder);
    return result;
}

std::string Platform::programFolder() {
    char* folder = SDL_GetBasePath();
    if (!folder) {
        return {};
    }
    std::string result(folder);
    SDL_free(folder);
    return result;
}

std::string Platform::uiLanguageName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LANGID language = GetUserDefaultUILanguage();
    if (LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) == 0) {
        return {};
    }
    return narrow(name);
}

void Platform::sleepUntil(std::chrono::steady_clock::time_point deadline) {
    // A high-resolution waitable timer sleeps to a fraction of a millisecond,
    // where Sleep() rounds up to the 15.6 ms system tick. The last stretch is
    // yielded away so that the deadline is not overshot.
    static thread_local HANDLE timer = makeTimer();
    constexpr auto spin = std::chrono::microseconds(500);
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            return;
        }
        if (left <= spin || !timer) {
            std::this_thread::yield();
            continue;
        }
        LARGE_INTEGER due{};
        // Relative, in 100 ns units.
        due.QuadPart = -std::chrono::duration_cast<std::chrono::nanoseconds>(left - spin).count() / 100;
        if (!SetWaitableTimerEx(timer, &due, 0, nullptr, nullptr, nullptr, 0) ||
            WaitForSingleObject(timer, INFINITE) != WAIT_OBJECT_0) {
            std::this_thread::yield();
        }
    }
}

int Platform::lockFolder(const std::string& folder, bool& heldElsewhere) {
    heldElsewhere = false;
    // A folder cannot be byte-range locked on Windows: a hidden file inside it
    // opened without sharing stands for the lock. The system closes the
    // handle when the process ends, also in a crash, and the file goes with it.
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') {
        path += '/';
    }
    path += ".lock";
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        heldElsewhere = GetLastError() == ERROR_SHARING_VIOLATION;
        return -1;
    }
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR);
    if (descriptor < 0) {
        CloseHandle(file);
    }
    return descriptor;
}

void Platform::returnFreeMemory() {}

}  // namespace engine
