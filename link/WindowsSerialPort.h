#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "link/SerialOpenStatus.h"

struct sp_port;

// The Windows counterpart of TermiosPort: a COM port opened through
// libserialport at the board's line settings (115200 baud, 8 data bits, no
// parity, one stop bit, no flow control), written one byte at a time, each
// write bounded by writeTimeout. Windows opens a COM port exclusively by itself.
class WindowsSerialPort {
  public:
    static constexpr std::chrono::milliseconds defaultWriteTimeout{3000};

    explicit WindowsSerialPort(std::chrono::milliseconds writeTimeout = defaultWriteTimeout);
    ~WindowsSerialPort();
    WindowsSerialPort(const WindowsSerialPort&) = delete;
    WindowsSerialPort& operator=(const WindowsSerialPort&) = delete;

    // Closes the port held so far, then opens name ("COM3").
    SerialOpenStatus open(const std::string& name);
    // False when the byte was refused or not taken within writeTimeout.
    bool writeByte(std::uint8_t byte);
    // What the port has received so far; empty when nothing. Never waits.
    std::string readAvailable();
    void close();
    bool isOpen() const;

    // Whether Windows knows a serial port of this name.
    static bool exists(const std::string& name);

  private:
    void closeLocked();

    mutable std::mutex mutex_;
    sp_port* port_ = nullptr;
    std::chrono::milliseconds writeTimeout_;
};
