#pragma once

#include <chrono>
#include <string>

namespace engine {

// The few services whose implementation differs between Linux and Windows
// (PlatformPosix.cpp, PlatformWindows.cpp); everything else is portable.
class Platform {
  public:
    // Renames from over to, replacing an existing to in one step.
    static bool replaceFile(const std::string& from, const std::string& to);
    // The per-user folder the system gives programs for their data, ending in
    // a separator, or "" where the XDG rules of FileUtils apply.
    static std::string userDataFolder();
    // The folder of the running program, ending in a separator, or "" where
    // resources are found through the build and install folders instead.
    static std::string programFolder();
    // The user's interface language as a locale name ("ja-JP"), or "" where
    // the environment's locale variables say it.
    static std::string uiLanguageName();
    // Sleeps until deadline on the steady clock, to well under a millisecond.
    static void sleepUntil(std::chrono::steady_clock::time_point deadline);
    // Takes folder's exclusive lock without waiting and returns a descriptor
    // that holds it until closed (or the process ends), or -1; heldElsewhere
    // then says whether another holder was the reason.
    static int lockFolder(const std::string& folder, bool& heldElsewhere);
    // Hands the heap's free pages back to the system (after a large passing
    // use, such as reading a long list on another thread); nothing where the
    // allocator does that by itself.
    static void returnFreeMemory();
};

}  // namespace engine
