#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/BoardPace.h"
#include "link/BoardReplies.h"
#include "link/FennickAppsError.h"
#include "link/Pauser.h"
#include "link/ProgramRows.h"
#include "link/SendListener.h"
#include "link/SerialBackend.h"

// The listening half of a send to a board that answers: keys written at the
// board's own pace, its replies read and looked at, waits for an answer, the
// listing compared with the lines the rows made, and the board's errors
// turned into problems of those rows. One per send; it writes through the
// transfer's own writer, so a stop and a refused byte end it the same way.
class BoardConversation {
  public:
    enum class Heard { line, silence, stopped };
    enum class Verdict {
        verified,    // the listing shows the program as meant
        unverified,  // no listing came: the board is not heard that far
        differs,     // still different after the lines were typed again
        failed,      // a byte was refused or a stop requested: see the error
    };
    using Writer = std::function<bool(std::int32_t delayMs, bool echo, FennickAppsError& error,
                                      const std::string& text)>;

    BoardConversation(SerialBackend& port, Pauser& pause, const std::atomic<bool>& stopRequested,
                      Writer write, const SendListener& listener);

    // Keys written past the pacing (the reset after the interrupt) that the board still has to take.
    void typedAhead(std::size_t keys);
    // Writes keys at the board's own pace, in bursts (BoardPace).
    bool writeKeys(bool echo, FennickAppsError& error, const std::string& text);
    // Reads what arrived and looks at each new line.
    void hear();
    // Polls until a line that starts with prefix arrives (any line when
    // empty), at most timeoutMs.
    Heard waitForLine(const std::string& prefix, std::int32_t timeoutMs);
    // Hears for ms; false when a stop was requested meanwhile.
    bool listen(std::int32_t ms);
    // The line the row made, as typed (its terminator is dropped).
    void remember(std::size_t row, const std::string& text);
    // LIST, compared with the remembered lines; the lines that differ are
    // typed again at the careful pace, up to BoardPace::verifyRounds times.
    Verdict verify(const ProgramRowsView& rows, const std::string& terminator, FennickAppsError& error);
    // Hands the rows the board's errors were about to the listener; errors
    // about no row's line go to it as text.
    void reportProblems(const ProgramRowsView& rows);

    const BoardReplies& replies() const { return replies_; }

  private:
    struct ExpectedLine {
        std::size_t row = 0;
        std::string text;  // as stored: without the terminator
    };

    // LIST, and the lines it shows by number; nullopt when no listing came.
    std::optional<std::map<int, std::string>> askListing(FennickAppsError& error, bool& failed);
    void noteLine(const std::string& line);
    // A pause in which the board takes keys from its buffer.
    void rest(std::int32_t ms);

    SerialBackend& port_;
    Pauser& pause_;
    const std::atomic<bool>& stopRequested_;
    Writer write_;
    const SendListener& listener_;
    BoardReplies replies_{BoardPace::keptReplyLines};
    // The lines the rows made, by line number.
    std::map<int, ExpectedLine> expected_;
    // Lines heard since the last wait looked (a wait looks only at fresh ones).
    std::vector<std::string> fresh_;
    // Errors the board printed.
    std::vector<BoardReplies::Error> errors_;
    bool inListing_ = false;
    bool skipNextNumberedLine_ = false;
    // Keys written that the board has not taken yet, as far as the clock tells.
    double keysAhead_ = 0;
};
