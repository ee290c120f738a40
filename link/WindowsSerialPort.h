#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "link/SerialOpenStatus.h"

struct sp_port;

// The Windows counterpart of TermiosPort: a COM port opened through
// libserialport at the board's line settings (115200 baud, 8 data bits, no
// parity, one stop bit, no flow control), written one byte at a time. Windows
// opens a COM port exclusively by itself.
class WindowsSerialPort {
  public:
    WindowsSerialPort() = default;
    ~WindowsSerialPort();
    WindowsSerialPort(const WindowsSerialPort&) = delete;
    WindowsSerialPort& operator=(const WindowsSerialPort&) = delete;

    // Closes the port held so far, then opens name ("COM3").
    SerialOpenStatus open(const std::string& name);
    bool writeByte(std::uint8_t byte);
    void close();
    bool isOpen() const;

    // Whether Windows knows a serial port of this name.
    static bool exists(const std::string& name);

  private:
    void closeLocked();

    mutable std::mutex mutex_;
    sp_port* port_ = nullptr;
};
