#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/SerialOpenStatus.h"
#include "link/SerialPortInfo.h"

// The port operations the board link needs from the operating system. A
// backend holds the one open port of the process: every open closes whatever
// was open before, and the port stays open until the next open.
class SerialBackend {
  public:
    virtual ~SerialBackend() = default;

    // The ports present now, in the order the system lists them; nullopt when
    // the listing itself failed. May run on any thread.
    virtual std::optional<std::vector<SerialPortInfo>> listPorts() = 0;
    // Closes the port held so far and opens portName at 115200 baud, 8N1.
    virtual SerialOpenStatus openPort(const std::string& portName) = 0;
    // Writes one byte to the open port and returns only when the port has
    // taken it or refused it; true only when it was taken.
    virtual bool writeByte(std::uint8_t byte) = 0;
    // Whether what the board sends back can be read from the open port. A
    // backend that cannot hear keeps the transfers on their fixed pauses.
    virtual bool canRead() { return false; }
    // What arrived from the board since the last call; empty when nothing
    // did. Never waits.
    virtual std::string readAvailable() { return {}; }
};
