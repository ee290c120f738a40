#pragma once

#include <memory>
#include <string>

#include "app/ChildProcess.h"

// A virtual X display for a test: Xvfb picks a free display number itself
// and reports it through a pipe, so tests running side by side never collide.
class XvfbDisplay {
  public:
    // logPath receives Xvfb's output. Empty name() when it did not start.
    explicit XvfbDisplay(const std::string& logPath);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N"
    const std::string& name() const { return name_; }
    // This process's environment pointed at the display, with the tests'
    // own headless settings removed.
    ChildProcess::Environment environment() const;

  private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};
