#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/render/WindowObserver.h"

// A line-per-fact record of what the running program received and showed,
// written to the file named by FENNICK_PROBE_LOG so that a test or a
// measuring script driving the real program from outside (under Xvfb) can
// check it. The program writes none without the variable.
class ProbeLog : public engine::WindowObserver {
  public:
    // Opens the file FENNICK_PROBE_LOG names and has the program's window
    // report to it; nothing when the variable is unset or empty, or the file
    // cannot be opened.
    static void installFromEnvironment();

    // Appends to the file at path; writes nothing when it cannot be opened.
    explicit ProbeLog(const std::string& path);
    ~ProbeLog() override;
    ProbeLog(const ProbeLog&) = delete;
    ProbeLog& operator=(const ProbeLog&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Appends the line and flushes, so a reader sees it at once.
    void log(const std::string& line);

    // Records touches and mouse buttons and wheel turns in design points,
    // heard before every other listener and taken from none.
    void framesStarting() override;
    void rendererCreated(const std::string& name, bool vsync) override;
    void windowResized(int width, int height, const engine::Letterbox& letterbox) override;
    // With the monotonic clock's nanoseconds, so start-up time can be
    // measured from outside.
    void framePresented(std::uint64_t frame) override;

  private:
    std::FILE* file_ = nullptr;
};
