#include "link/TermiosPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

SerialOpenStatus statusFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR:
            return SerialOpenStatus::notFound;
        case EACCES:
        case EPERM:
            return SerialOpenStatus::permissionDenied;
        case EBUSY:
        case EWOULDBLOCK:
            return SerialOpenStatus::busy;
        default:
            return SerialOpenStatus::failed;
    }
}

bool applyLineSettings(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return false;
    }
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, B115200) != 0 || cfsetospeed(&settings, B115200) != 0) {
        return false;
    }
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

TermiosPort::TermiosPort(std::chrono::milliseconds writeTimeout) : writeTimeout_(writeTimeout) {}

TermiosPort::~TermiosPort() {
    close();
}

SerialOpenStatus TermiosPort::open(const std::string& path) {
    std::lock_guard lock(mutex_);
    closeLocked();
    if (path.empty()) {
        return SerialOpenStatus::notFound;
    }
    // Non-blocking only while opening: without it the open would wait for a
    // carrier signal that a board never raises.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return statusFromErrno(errno);
    }
    auto fail = [fd](SerialOpenStatus status) {
        ::close(fd);
        return status;
    };
    if (!isatty(fd)) {
        return fail(SerialOpenStatus::failed);
    }
    // Another program that locked the port (terminal programs and flashers do)
    // would interleave its bytes with ours.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return fail(errno == EWOULDBLOCK ? SerialOpenStatus::busy : SerialOpenStatus::failed);
    }
    // Keeps other non-root programs from opening the port while we hold it.
    ioctl(fd, TIOCEXCL);
    if (!applyLineSettings(fd)) {
        return fail(SerialOpenStatus::failed);
    }
    // USB adapters want DTR and RTS raised; a pseudo-terminal refuses the
    // request, which does not matter for the bytes.
    int modemLines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &modemLines);
    // The descriptor stays non-blocking: writes wait in poll, with a bound.
    fd_ = fd;
    return SerialOpenStatus::opened;
}

bool TermiosPort::writeByte(std::uint8_t byte) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) {
        return false;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + writeTimeout_;
    for (;;) {
        ssize_t written = ::write(fd_, &byte, 1);
        if (written == 1) {
            return true;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd wait{fd_, POLLOUT, 0};
        int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready > 0 && (wait.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 &&
            (wait.revents & POLLOUT) == 0) {
            return false;
        }
    }
}

std::string TermiosPort::readAvailable() {
    std::lock_guard lock(mutex_);
    std::string received;
    if (fd_ < 0) {
        return received;
    }
    char buffer[256];
    // Bounded, so a device that floods the line cannot keep the lock.
    for (int round = 0; round < 64; ++round) {
        ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(count));
    }
    return received;
}

void TermiosPort::close() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

bool TermiosPort::isOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

void TermiosPort::closeLocked() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
