#pragma once

#include <memory>

#include "link/SerialBackend.h"
#ifdef _WIN32
#include "link/WindowsSerialPort.h"
using SystemPort = WindowsSerialPort;
#else
#include "link/TermiosPort.h"
using SystemPort = TermiosPort;
#endif

// The machine's own ports: USB serial adapters listed through libserialport,
// opened and written through the terminal interface (libserialport cannot
// open a pseudo-terminal, which the tests and the benchmark use), followed by
// the extra ports the environment names (ExtraSerialPorts).
class SystemSerialBackend : public SerialBackend {
  public:
    explicit SystemSerialBackend(std::chrono::milliseconds writeTimeout = SystemPort::defaultWriteTimeout);

    std::optional<std::vector<SerialPortInfo>> listPorts() override;
    SerialOpenStatus openPort(const std::string& portName) override;
    bool writeByte(std::uint8_t byte) override;
    bool canRead() override;
    std::string readAvailable() override;

  private:
    SystemPort port_;
};
