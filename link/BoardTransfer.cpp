#include "link/BoardTransfer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "cards/CodeTarget.h"
#include "cards/DeviceManager.h"
#include "link/BoardPace.h"
#include "link/BoardProblems.h"
#include "link/ProgramTextGenerator.h"
#include "link/TransferErrors.h"

namespace {

// Runs one transfer body so that exactly one outcome is reported, also when
// the catalogue throws (a card set or target out of range): an exception must
// not escape a worker thread, and the screen must not wait forever.
std::size_t rowsWithCards(const ProgramRowsView& rows) {
    std::size_t count = 0;
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        for (std::size_t slot = 0; slot < rows.slotCount(row); ++slot) {
            if (rows.slotCard(row, slot)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

std::string withoutTerminator(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

template <class Body>
void reportOnce(const BoardTransfer::ErrorHandler& onError, const BoardTransfer::DoneHandler& onDone,
                Body body) {
    bool reported = false;
    auto error = [&](FennickAppsError e) {
        reported = true;
        onError(std::move(e));
    };
    auto done = [&] {
        reported = true;
        onDone();
    };
    try {
        body(BoardTransfer::ErrorHandler(error), BoardTransfer::DoneHandler(done));
    } catch (const std::exception&) {
        if (reported) {
            throw;
        }
        onError(TransferErrors::writeFailure());
    }
}

}  // namespace

BoardTransfer::BoardTransfer(SerialBackend& port, std::string portName, Pauser pause, EchoHandler echo,
                             const std::atomic<bool>& stopRequested)
    : port_(port),
      portName_(std::move(portName)),
      pause_(std::move(pause)),
      echo_(std::move(echo)),
      stopRequested_(stopRequested) {}

void BoardTransfer::runSend(const ProgramRowsView& rows, int& braceDepth, const ErrorHandler& onError,
                            const DoneHandler& onDone) {
    reportOnce(onError, onDone, [&](const ErrorHandler& error, const DoneHandler& done) {
        writeSend(rows, braceDepth, error, done);
    });
}

void BoardTransfer::runStop(const ErrorHandler& onError, const DoneHandler& onDone) {
    reportOnce(onError, onDone,
               [&](const ErrorHandler& error, const DoneHandler& done) { writeStop(error, done); });
}

bool BoardTransfer::open(FennickAppsError& error) {
    SerialOpenStatus status = port_.openPort(portName_);
    if (status != SerialOpenStatus::opened) {
        error = TransferErrors::openFailure(status);
        return false;
    }
    return true;
}

void BoardTransfer::writeSend(const ProgramRowsView& rows, int& braceDepth, const ErrorHandler& onError,
                              const DoneHandler& onDone) {
    FennickAppsError error;
    if (!open(error)) {
        onError(error);
        return;
    }
    braceDepth = 0;
    const DeviceManager* device = DeviceManager::getInstance();
    // Only the BASIC board's answers are known; a port that cannot be read,
    // and latte, keep the fixed pauses.
    if (port_.canRead() && device->currentTarget == static_cast<int32_t>(CodeTarget::jam)) {
        writeHeardSend(rows, braceDepth, onError, onDone);
        return;
    }
    const std::size_t total = rowsWithCards(rows);
    std::size_t typed = 0;
    auto writeItem = [&](const TextItem& item) {
        return writeText(item.delayMs, item.echo, error, item.text);
    };

    // The interrupt keeps its own pause (the board drops what comes right
    // after a break); the reset goes at the target's normal pace.
    const CardCode interrupt = device->getInterruptCode();
    if (!writeText(interrupt.delayMs, false, error, interrupt.text) ||
        !writeText(device->getDefaultDelayMs(), false, error, device->getResetCode().text)) {
        onError(error);
        return;
    }
    for (const CardCode& code : device->getHeaderCodes()) {
        if (!writeItem(ProgramTextGenerator::itemFromCode(code))) {
            onError(error);
            return;
        }
    }
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        std::optional<TextItem> line = ProgramTextGenerator::generateRowLine(rows, row, braceDepth);
        if (line && !writeItem(*line)) {
            onError(error);
            return;
        }
        if (line && listener_.progress) {
            listener_.progress(++typed, total);
        }
    }
    for (const CardCode& code : device->getFooterCodes()) {
        if (!writeItem(ProgramTextGenerator::itemFromCode(code))) {
            onError(error);
            return;
        }
    }
    onDone();
}

void BoardTransfer::writeHeardSend(const ProgramRowsView& rows, int& braceDepth, const ErrorHandler& onError,
                                   const DoneHandler& onDone) {
    const DeviceManager* device = DeviceManager::getInstance();
    const std::string terminator = device->getLineTerminator();
    FennickAppsError error;
    replies_ = BoardReplies(BoardPace::keptReplyLines);
    expected_.clear();
    errors_.clear();
    fresh_.clear();
    answered_ = false;
    keysAhead_ = 0;
    port_.readAvailable();  // what came before this send answers nothing of it
    auto stopped = [&] {
        onError(FennickAppsError{});
    };

    // The interrupt empties the board's key buffer, so the reset after it
    // fits in at once; its "OK" tells that a board listens.
    const CardCode interrupt = device->getInterruptCode();
    const std::string reset = device->getResetCode().text;
    const std::int32_t resetPause = reset.size() < BoardPace::keyBufferKeys ? 0 : BoardPace::keyPauseMs;
    if (!writeText(interrupt.delayMs, false, error, interrupt.text) || !writeText(resetPause, false, error, reset)) {
        onError(error);
        return;
    }
    keysAhead_ = static_cast<double>(reset.size());
    Heard probe = waitForLine("OK", BoardPace::probeTimeoutMs);
    if (probe == Heard::stopped) {
        stopped();
        return;
    }
    if (!replies_.heardAnything()) {
        onError(TransferErrors::noAnswerFailure());
        return;
    }
    // Something answered but not as the board does: the fixed pauses, quietly.
    answered_ = probe == Heard::line;
    auto writeItem = [&](const TextItem& item) {
        return answered_ ? writeKeys(item.echo, error, item.text) : writeText(item.delayMs, item.echo, error, item.text);
    };

    for (const CardCode& code : device->getHeaderCodes()) {
        if (!writeItem(ProgramTextGenerator::itemFromCode(code))) {
            onError(error);
            return;
        }
    }
    if (answered_) {
        // NEW answers "OK" once the board has taken every key before it.
        Heard heard = waitForLine("OK", BoardPace::replyTimeoutMs);
        if (heard == Heard::stopped) {
            stopped();
            return;
        }
        answered_ = heard == Heard::line;
    }

    const std::size_t total = rowsWithCards(rows);
    std::size_t typed = 0;
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        std::optional<TextItem> line = ProgramTextGenerator::generateRowLine(rows, row, braceDepth);
        if (!line) {
            continue;
        }
        if (!writeItem(*line)) {
            onError(error);
            return;
        }
        remember(rows, row, line->text);
        hear();
        if (listener_.progress) {
            listener_.progress(++typed, total);
        }
    }

    // The listing shows what the board stored; the lines that differ are
    // typed again, carefully, and the listing is asked for once more.
    // An error while typing empties the board's key buffer, and the LIST
    // may go with it: a listing that does not come is asked for once more.
    for (int resent = 0, missed = 0; answered_;) {
        bool failed = false;
        std::optional<std::map<int, std::string>> listing = askListing(error, failed);
        if (failed) {
            onError(error);
            return;
        }
        if (!listing) {
            if (++missed < 2) {
                continue;
            }
            break;  // no listing came: the send goes on as to a board not heard
        }
        std::vector<std::string> fixes;
        std::optional<std::size_t> firstWrongRow;
        for (const auto& [number, line] : expected_) {
            auto found = listing->find(number);
            if (found == listing->end() || found->second != line.text) {
                fixes.push_back(line.text + terminator);
                firstWrongRow = firstWrongRow ? std::min(*firstWrongRow, line.row) : line.row;
            }
        }
        for (const auto& [number, text] : *listing) {
            if (expected_.count(number) == 0) {
                fixes.push_back(std::to_string(number) + terminator);  // a number alone deletes the line
            }
        }
        if (fixes.empty()) {
            break;
        }
        if (++resent >= BoardPace::verifyRounds) {
            // "Out of memory" without a line number is about the lines that did not fit.
            for (BoardReplies::Error& heardError : errors_) {
                if (!heardError.line && firstWrongRow) {
                    auto it = std::find_if(expected_.begin(), expected_.end(),
                                           [&](const auto& entry) { return entry.second.row == *firstWrongRow; });
                    if (it != expected_.end()) {
                        heardError.line = it->first;
                    }
                }
            }
            reportProblems(rows);
            onError(TransferErrors::notVerifiedFailure());
            return;
        }
        for (const std::string& fix : fixes) {
            if (!writeText(BoardPace::carefulPauseMs, false, error, fix)) {
                onError(error);
                return;
            }
            hear();
        }
    }

    for (const CardCode& code : device->getFooterCodes()) {
        const TextItem item = ProgramTextGenerator::itemFromCode(code);
        // A long fixed pause waits for the board to finish a command (SAVE):
        // a board that answers is waited for instead.
        const bool awaited = answered_ && item.delayMs > BoardPace::carefulPauseMs * 4;
        if (!writeItem(item)) {
            onError(error);
            return;
        }
        if (awaited && waitForLine("", BoardPace::replyTimeoutMs) == Heard::stopped) {
            stopped();
            return;
        }
    }
    // The program's first steps: an error there belongs on its card.
    for (std::int32_t waited = 0; waited < BoardPace::listenAfterRunMs; waited += BoardPace::pollMs) {
        hear();
        if (stopRequested_.load(std::memory_order_relaxed)) {
            stopped();
            return;
        }
        rest(BoardPace::pollMs);
    }
    hear();
    reportProblems(rows);
    onDone();
}

bool BoardTransfer::writeKeys(bool echo, FennickAppsError& error, const std::string& text) {
    for (char key : text) {
        if (key == '\0') {
            break;
        }
        if (!writeText(0, echo, error, std::string(1, key))) {
            return false;
        }
        keysAhead_ += 1;
        if (keysAhead_ >= BoardPace::keyBurst) {
            const double keys = keysAhead_ - BoardPace::keysLeftAfterPause;
            rest(static_cast<std::int32_t>(std::ceil(keys * 1000.0 / BoardPace::boardKeysPerSecond)));
        }
    }
    return true;
}

void BoardTransfer::rest(std::int32_t ms) {
    pause_(ms);
    keysAhead_ = std::max(0.0, keysAhead_ - ms * BoardPace::boardKeysPerSecond / 1000.0);
}

void BoardTransfer::remember(const ProgramRowsView&, std::size_t row, const std::string& text) {
    const std::string stored = withoutTerminator(text);
    if (std::optional<int> number = BoardReplies::lineNumber(stored)) {
        expected_[*number] = {row, stored};
    }
}

void BoardTransfer::hear() {
    replies_.add(port_.readAvailable());
    for (const std::string& line : replies_.takeLines()) {
        noteLine(line);
        fresh_.push_back(line);
    }
}

void BoardTransfer::noteLine(const std::string& line) {
    if (skipNextNumberedLine_) {
        skipNextNumberedLine_ = false;
        if (BoardReplies::lineNumber(line)) {
            return;  // the line an error was about, as the board shows it after the message
        }
    }
    if (std::optional<BoardReplies::Error> error = BoardReplies::parseError(line)) {
        skipNextNumberedLine_ = error->line.has_value();
        // The interrupt's own "Break" is no problem of the program.
        if (error->message != "Break") {
            errors_.push_back(*error);
        }
        return;
    }
    if (inListing_ || line.empty() || line == "OK" || line.rfind("Saved", 0) == 0 ||
        line.rfind("Loaded", 0) == 0) {
        return;
    }
    if (listener_.boardText) {
        listener_.boardText(line);
    }
}

BoardTransfer::Heard BoardTransfer::waitForLine(const std::string& prefix, std::int32_t timeoutMs) {
    for (std::int32_t waited = 0;; waited += BoardPace::pollMs) {
        hear();
        bool found = std::any_of(fresh_.begin(), fresh_.end(), [&](const std::string& line) {
            return prefix.empty() || line.rfind(prefix, 0) == 0;
        });
        fresh_.clear();
        if (found) {
            return Heard::line;
        }
        if (stopRequested_.load(std::memory_order_relaxed)) {
            return Heard::stopped;
        }
        if (waited >= timeoutMs) {
            return Heard::silence;
        }
        rest(BoardPace::pollMs);
    }
}

std::optional<std::map<int, std::string>> BoardTransfer::askListing(FennickAppsError& error, bool& failed) {
    hear();
    fresh_.clear();
    inListing_ = true;
    struct ListingEnd {
        bool& flag;
        ~ListingEnd() { flag = false; }
    } listingEnd{inListing_};
    const std::string command = "LIST" + DeviceManager::getInstance()->getLineTerminator();
    if (!writeText(BoardPace::keyPauseMs, false, error, command)) {
        failed = true;
        return std::nullopt;
    }
    std::map<int, std::string> listing;
    // The board first takes the keys still in its buffer.
    const std::int32_t quietLimit =
        BoardPace::listingQuietMs + static_cast<std::int32_t>(keysAhead_ * 1000.0 / BoardPace::boardKeysPerSecond);
    std::int32_t quiet = 0;
    for (std::int32_t waited = 0;; waited += BoardPace::pollMs) {
        hear();
        const bool got = !fresh_.empty();
        for (const std::string& line : fresh_) {
            if (line == "OK") {
                fresh_.clear();
                return listing;
            }
            if (std::optional<int> number = BoardReplies::lineNumber(line)) {
                listing[*number] = line;
            }
        }
        fresh_.clear();
        if (stopRequested_.load(std::memory_order_relaxed)) {
            error = FennickAppsError{};
            failed = true;
            return std::nullopt;
        }
        quiet = got ? 0 : quiet + BoardPace::pollMs;
        if (quiet >= quietLimit || waited >= BoardPace::listingTimeoutMs) {
            return std::nullopt;
        }
        rest(BoardPace::pollMs);
    }
}

void BoardTransfer::reportProblems(const ProgramRowsView& rows) {
    std::vector<ProgramProblem> problems;
    for (const BoardReplies::Error& error : errors_) {
        auto found = error.line ? expected_.find(*error.line) : expected_.end();
        if (found == expected_.end()) {
            if (listener_.boardText) {
                listener_.boardText(error.line ? error.message + " in " + std::to_string(*error.line)
                                               : error.message);
            }
            continue;
        }
        const std::size_t row = found->second.row;
        if (std::none_of(problems.begin(), problems.end(),
                         [row](const ProgramProblem& problem) { return problem.row == row; })) {
            problems.push_back(BoardProblems::forRow(rows, row, error.message));
        }
    }
    if (!problems.empty() && listener_.boardProblems) {
        listener_.boardProblems(problems);
    }
}

void BoardTransfer::writeStop(const ErrorHandler& onError, const DoneHandler& onDone) {
    FennickAppsError error;
    if (!open(error)) {
        onError(error);
        return;
    }
    const DeviceManager* device = DeviceManager::getInstance();
    const CardCode interrupt = device->getInterruptCode();
    const CardCode reset = device->getResetCode();
    if (!writeText(interrupt.delayMs, false, error, interrupt.text) ||
        !writeText(reset.delayMs, false, error, reset.text)) {
        onError(error);
        return;
    }
    onDone();
}

bool BoardTransfer::writeText(std::int32_t delayMs, bool echo, FennickAppsError& error,
                              const std::string& text) {
    for (char byte : text) {
        if (byte == '\0') {
            break;
        }
        if (echo && echo_) {
            echo_(std::string(1, byte));
        }
        if (!port_.writeByte(static_cast<std::uint8_t>(byte))) {
            error = TransferErrors::writeFailure();
            return false;
        }
        // Checked only after a byte went out, so a stop ends the send after
        // the byte in progress and never leaves one half-decided.
        if (stopRequested_.load(std::memory_order_relaxed)) {
            error = FennickAppsError{};
            return false;
        }
        if (delayMs > 0) {
            pause_(delayMs);
        }
    }
    return true;
}
