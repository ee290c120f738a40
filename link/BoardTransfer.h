#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/FennickAppsError.h"
#include "link/BoardReplies.h"
#include "link/Pauser.h"
#include "link/ProgramProblem.h"
#include "link/ProgramRows.h"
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

    // What a send tells besides its outcome, each on the worker thread, all optional.
    struct SendListener {
        // Rows typed so far of the rows with cards.
        std::function<void(std::size_t typed, std::size_t total)> progress;
        // The rows whose lines the board printed an error about; given once,
        // before the outcome, and only when there are some.
        std::function<void(const std::vector<ProgramProblem>& problems)> boardProblems;
        // A line the board printed that no card's line explains.
        std::function<void(const std::string& line)> boardText;
    };

    BoardTransfer(SerialBackend& port, std::string portName, Pauser pause, EchoHandler echo,
                  const std::atomic<bool>& stopRequested);

    void setListener(SendListener listener) { listener_ = std::move(listener); }
    // What the board said during the transfer, for the panel.
    const BoardReplies& replies() const { return replies_; }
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
    // How a wait for the board ended.
    enum class Heard { line, silence, stopped };
    struct ExpectedLine {
        std::size_t row = 0;
        std::string text;  // as stored: without the terminator
    };

    bool open(FennickAppsError& error);
    // Typing into a board that answers: the probe, the pace of its keys, the
    // answers awaited instead of fixed pauses, and the listing compared.
    void writeHeardSend(const ProgramRowsView& rows, int& braceDepth, const ErrorHandler& onError,
                        const DoneHandler& onDone);
    // Reads what arrived and looks at each new line.
    void hear();
    // Polls until a line that starts with prefix arrives (any line when
    // empty), at most timeoutMs.
    Heard waitForLine(const std::string& prefix, std::int32_t timeoutMs);
    // LIST, and the lines it shows by number; nullopt when no listing came.
    std::optional<std::map<int, std::string>> askListing(FennickAppsError& error, bool& failed);
    void noteLine(const std::string& line);
    // Writes keys at the board's own pace, in bursts (BoardPace).
    bool writeKeys(bool echo, FennickAppsError& error, const std::string& text);
    // A pause in which the board takes keys from its buffer.
    void rest(std::int32_t ms);
    void reportProblems(const ProgramRowsView& rows);
    void remember(const ProgramRowsView& rows, std::size_t row, const std::string& text);
    void writeSend(const ProgramRowsView& rows, int& braceDepth, const ErrorHandler& onError,
                   const DoneHandler& onDone);
    void writeStop(const ErrorHandler& onError, const DoneHandler& onDone);

    SerialBackend& port_;
    std::string portName_;
    Pauser pause_;
    EchoHandler echo_;
    const std::atomic<bool>& stopRequested_;
    SendListener listener_;
    BoardReplies replies_;
    bool answered_ = false;
    // The lines the rows made, by line number.
    std::map<int, ExpectedLine> expected_;
    // Lines heard since the last wait looked (a wait looks only at fresh ones).
    std::vector<std::string> fresh_;
    // Errors the board printed: message and line number (0: none given).
    std::vector<BoardReplies::Error> errors_;
    bool inListing_ = false;
    bool skipNextNumberedLine_ = false;
    // Keys written that the board has not taken yet, as far as the clock tells.
    double keysAhead_ = 0;
};
