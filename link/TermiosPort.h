#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "link/SerialOpenStatus.h"

// A serial device opened through the terminal interface at the board's line
// settings (115200 baud, 8 data bits, no parity, one stop bit, raw, no flow
// control), held exclusively, written one byte at a time. A write waits for
// the device at most writeTimeout: a port that stops taking bytes (a board
// that hangs, a driver that holds its buffer) fails the write instead of
// holding the transfer forever.
class TermiosPort {
  public:
    // Far above the time a byte needs at 115200 baud, even behind a full
    // adapter buffer, and short enough that a child does not give up first.
    static constexpr std::chrono::milliseconds defaultWriteTimeout{3000};

    explicit TermiosPort(std::chrono::milliseconds writeTimeout = defaultWriteTimeout);
    ~TermiosPort();
    TermiosPort(const TermiosPort&) = delete;
    TermiosPort& operator=(const TermiosPort&) = delete;

    // Closes the device held so far, then opens path.
    SerialOpenStatus open(const std::string& path);
    // False when the byte was refused or not taken within writeTimeout.
    bool writeByte(std::uint8_t byte);
    // What the device has received so far; empty when nothing (or when the
    // device is gone: the next write says so). Never waits.
    std::string readAvailable();
    void close();
    bool isOpen() const;

  private:
    void closeLocked();

    // Two transfers must never interleave an open with a write on the same
    // descriptor; the lock costs nothing when one transfer runs at a time.
    // It is held at most writeTimeout, and only ever by workers.
    mutable std::mutex mutex_;
    int fd_ = -1;
    std::chrono::milliseconds writeTimeout_;
};
