#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/FennickAppsError.h"
#include "link/Pauser.h"
#include "link/ProgramRows.h"
#include "link/SendListener.h"
#include "link/SerialBackend.h"

// One send or stop to the board on one port: the exact bytes of the current
// code target, written one at a time with their pauses. It knows no screen:
// echoed bytes, the outcome and the pauses go through the callables it is given.
class BoardTransfer {
  public:
    using ErrorHandler = std::function<void(FennickAppsError)>;
    using DoneHandler = std::function<void()>;
    // Gets every echoed byte, before the byte is written.
    using EchoHandler = std::function<void(const std::string&)>;

    using SendListener = ::SendListener;

    BoardTransfer(SerialBackend& port, std::string portName, Pauser pause, EchoHandler echo,
                  const std::atomic<bool>& stopRequested);

    void setListener(SendListener listener) { listener_ = std::move(listener); }
    // Whether the last send was paced by the board's answers.
    bool answered() const { return answered_; }

    // Opens the port, then writes the interrupt, reset and header commands,
    // the rows one at a time (a row is generated only after the one before
    // it went out), and the footer commands that store and start the program.
    // Calls exactly one of onError and onDone, once.
    void runSend(const ProgramRowsView& rows, int& braceDepth, const ErrorHandler& onError,
                 const DoneHandler& onDone);
    // Opens the port and writes the interrupt command, then the reset
    // command without pauses. Calls exactly one of onError and onDone, once.
    void runStop(const ErrorHandler& onError, const DoneHandler& onDone);

    // Writes text byte by byte (up to a zero byte), pausing delayMs after each
    // (none when 0 or less). Returns false at the first refused byte (error is
    // the write failure) or right after the first byte written once a stop
    // was requested (error is the empty record).
    bool writeText(std::int32_t delayMs, bool echo, FennickAppsError& error, const std::string& text);

  private:
    bool open(FennickAppsError& error);
    // Typing into a board that answers: the probe, the pace of its keys, the
    // answers awaited instead of fixed pauses, and the listing compared.
    void writeHeardSend(const ProgramRowsView& rows, int& braceDepth, const ErrorHandler& onError,
                        const DoneHandler& onDone);
    void writeSend(const ProgramRowsView& rows, int& braceDepth, const ErrorHandler& onError,
                   const DoneHandler& onDone);
    void writeStop(const ErrorHandler& onError, const DoneHandler& onDone);

    SerialBackend& port_;
    std::string portName_;
    Pauser pause_;
    EchoHandler echo_;
    const std::atomic<bool>& stopRequested_;
    SendListener listener_;
    bool answered_ = false;
};
