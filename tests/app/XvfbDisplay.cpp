#include "XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace {

// Start-up under AddressSanitizer takes seconds, not milliseconds.
constexpr auto kPatience = std::chrono::seconds(60);

}  // namespace

XvfbDisplay::XvfbDisplay(const std::string& logPath) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp", "-noreset"},
        ChildProcess::currentEnvironment(), logPath, std::vector<int>{fds[1]});
    ::close(fds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (server_->isStarted() && number.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fds[0], POLLIN, 0};
        if (::poll(&wait, 1, 100) > 0) {
            char buffer[16];
            const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            number.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fds[0]);
    if (number.find('\n') != std::string::npos) {
        name_ = ":" + number.substr(0, number.find('\n'));
    }
}

XvfbDisplay::~XvfbDisplay() {
    if (server_) {
        server_->signal(SIGTERM);
        server_->waitForExit(kPatience);
    }
}

ChildProcess::Environment XvfbDisplay::environment() const {
    ChildProcess::Environment environment = ChildProcess::currentEnvironment();
    ChildProcess::setVariable(environment, "DISPLAY", name_.c_str());
    ChildProcess::setVariable(environment, "SDL_VIDEODRIVER", nullptr);
    ChildProcess::setVariable(environment, "WAYLAND_DISPLAY", nullptr);
    return environment;
}
