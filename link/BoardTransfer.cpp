#include "link/BoardTransfer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "cards/CodeTarget.h"
#include "cards/DeviceManager.h"
#include "link/BoardConversation.h"
#include "link/BoardPace.h"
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
    answered_ = false;
    BoardConversation talk(
        port_, pause_, stopRequested_,
        [this](std::int32_t delayMs, bool echo, FennickAppsError& e, const std::string& text) {
            return writeText(delayMs, echo, e, text);
        },
        listener_);
    auto stopped = [&] { onError(FennickAppsError{}); };

    // The interrupt empties the board's key buffer, so the reset after it
    // fits in at once; its "OK" tells that a board listens.
    const CardCode interrupt = device->getInterruptCode();
    const std::string reset = device->getResetCode().text;
    const std::int32_t resetPause = reset.size() < BoardPace::keyBufferKeys ? 0 : BoardPace::keyPauseMs;
    if (!writeText(interrupt.delayMs, false, error, interrupt.text) ||
        !writeText(resetPause, false, error, reset)) {
        onError(error);
        return;
    }
    talk.typedAhead(reset.size());
    BoardConversation::Heard probe = talk.waitForLine("OK", BoardPace::probeTimeoutMs);
    if (probe == BoardConversation::Heard::stopped) {
        stopped();
        return;
    }
    if (!talk.replies().heardAnything()) {
        onError(TransferErrors::noAnswerFailure());
        return;
    }
    // Something answered but not as the board does: the fixed pauses, quietly.
    answered_ = probe == BoardConversation::Heard::line;
    auto writeItem = [&](const TextItem& item) {
        return answered_ ? talk.writeKeys(item.echo, error, item.text)
                         : writeText(item.delayMs, item.echo, error, item.text);
    };

    for (const CardCode& code : device->getHeaderCodes()) {
        if (!writeItem(ProgramTextGenerator::itemFromCode(code))) {
            onError(error);
            return;
        }
    }
    if (answered_) {
        // NEW answers "OK" once the board has taken every key before it.
        BoardConversation::Heard heard = talk.waitForLine("OK", BoardPace::replyTimeoutMs);
        if (heard == BoardConversation::Heard::stopped) {
            stopped();
            return;
        }
        answered_ = heard == BoardConversation::Heard::line;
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
        talk.remember(row, line->text);
        talk.hear();
        if (listener_.progress) {
            listener_.progress(++typed, total);
        }
    }

    // The listing shows what the board stored; the lines that differ are
    // typed again, carefully, and the listing is asked for once more.
    if (answered_) {
        switch (talk.verify(rows, terminator, error)) {
            case BoardConversation::Verdict::failed:
                onError(error);
                return;
            case BoardConversation::Verdict::differs:
                onError(TransferErrors::notVerifiedFailure());
                return;
            case BoardConversation::Verdict::verified:
            case BoardConversation::Verdict::unverified:
                break;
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
        if (awaited && talk.waitForLine("", BoardPace::replyTimeoutMs) == BoardConversation::Heard::stopped) {
            stopped();
            return;
        }
    }
    // The program's first steps: an error there belongs on its card.
    if (!talk.listen(BoardPace::listenAfterRunMs)) {
        stopped();
        return;
    }
    talk.reportProblems(rows);
    onDone();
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
