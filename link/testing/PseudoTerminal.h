#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

// A pseudo-terminal pair that stands in for a board on a serial port: the
// link opens slavePath() like a device, and whoever holds the master end sees
// the bytes arrive. Used by the tests and the transfer benchmark.
class PseudoTerminal {
  public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return master_ >= 0; }
    const std::string& slavePath() const { return slavePath_; }

    // Reads until count bytes arrived, the master end is closed, or nothing
    // arrived for the given time (a guard against a hung test, not a pause).
    std::string read(std::size_t count, std::chrono::milliseconds quietLimit = std::chrono::seconds(5));
    // The slave end's line settings, read through the master end.
    std::optional<termios> slaveSettings() const;
    // Like pulling the cable: later writes on the slave end fail.
    void closeMaster();

  private:
    int master_ = -1;
    std::string slavePath_;
};
