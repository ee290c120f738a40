/*
 * Opens a pseudo-terminal master and keeps the slave's path; if any step fails, master_ stays -1
 * and the path stays empty. read() polls and reads the master, and closeMaster() closes it once.
 */
#include "link/testing/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

PseudoTerminal::PseudoTerminal() {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        return;
    }
    char name[128] = {};
    // A failed step closes the new descriptor, so a half-prepared master is never kept.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return;
    }
    master_ = master;
    slavePath_ = name;
}

PseudoTerminal::~PseudoTerminal() {
    closeMaster();
}

std::string PseudoTerminal::read(std::size_t count, std::chrono::milliseconds quietLimit) {
    std::string received;
    while (master_ >= 0 && received.size() < count) {
        pollfd readable{master_, POLLIN, 0};
        // The quiet limit restarts with every wait, so a steady trickle of bytes can keep read()
        // going past quietLimit in total.
        int ready = poll(&readable, 1, static_cast<int>(quietLimit.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char buffer[256];
        // Asks only for what is still missing, so the result never exceeds count: count 300 with
        // 256 received reads at most 44.
        std::size_t wanted = std::min(sizeof buffer, count - received.size());
        ssize_t got = ::read(master_, buffer, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
}

std::optional<termios> PseudoTerminal::slaveSettings() const {
    // On a master descriptor the terminal-settings request answers for the slave.
    termios settings{};
    if (master_ < 0 || tcgetattr(master_, &settings) != 0) {
        return std::nullopt;
    }
    return settings;
}

void PseudoTerminal::closeMaster() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}
