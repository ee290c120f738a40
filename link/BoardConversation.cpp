/*
 * Carries one send's dialogue with a board: writes go through the given writer, and every read
 * passes through hear, which splits replies into lines, files errors, forwards other text to the
 * listener and queues the lines in fresh_ for whichever wait is running. keysAhead_ estimates the
 * keys still in the board's buffer; writes and typedAhead raise it, rest lowers it, and it sets
 * both the burst pauses and the listing's quiet limit. remember must see each row's line before
 * verify compares a LIST against those lines and retypes the differences; reportProblems then maps
 * the collected errors back to rows.
 */
#include "link/BoardConversation.h"

#include <algorithm>
#include <cmath>

#include "cards/DeviceManager.h"
#include "link/BoardPace.h"
#include "link/BoardProblems.h"

namespace {

std::string withoutTerminator(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

BoardConversation::BoardConversation(SerialBackend& port, Pauser& pause,
                                     const std::atomic<bool>& stopRequested, Writer write,
                                     const SendListener& listener)
    : port_(port),
      pause_(pause),
      stopRequested_(stopRequested),
      write_(std::move(write)),
      listener_(listener) {
    port_.readAvailable();  // what came before this send answers nothing of it
}

void BoardConversation::typedAhead(std::size_t keys) {
    keysAhead_ += static_cast<double>(keys);
}

BoardConversation::Verdict BoardConversation::verify(const ProgramRowsView& rows,
                                                     const std::string& terminator, FennickAppsError& error) {
    // An error while typing empties the board's key buffer, and the LIST
    // may go with it: a listing that does not come is asked for once more.
    for (int resent = 0, missed = 0;;) {
        bool failed = false;
        std::optional<std::map<int, std::string>> listing = askListing(error, failed);
        if (failed) {
            return Verdict::failed;
        }
        if (!listing) {
            if (++missed < 2) {
                continue;
            }
            return Verdict::unverified;  // the send goes on as to a board not heard
        }
        // Wrong or missing lines are retyped whole, and lines only the board has are deleted;
        // firstWrongRow keeps the smallest row among the wrong lines, so wrong lines from rows 5
        // and 2 give 2.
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
            return Verdict::verified;
        }
        // With verifyRounds of 2, differences in the first listing are retyped, and differences in
        // a second listing end the verify.
        if (++resent >= BoardPace::verifyRounds) {
            // "Out of memory" without a line number is about the lines that did not fit.
            for (BoardReplies::Error& heardError : errors_) {
                // Only errors without a line number get one: the line of the earliest wrong row.
                if (!heardError.line && firstWrongRow) {
                    auto it = std::find_if(expected_.begin(), expected_.end(), [&](const auto& entry) {
                        return entry.second.row == *firstWrongRow;
                    });
                    if (it != expected_.end()) {
                        heardError.line = it->first;
                    }
                }
            }
            reportProblems(rows);
            return Verdict::differs;
        }
        for (const std::string& fix : fixes) {
            // keysAhead_ is not raised for these lines; the hear after each one records any errors
            // the retyped line causes.
            if (!write_(BoardPace::carefulPauseMs, false, error, fix)) {
                return Verdict::failed;
            }
            hear();
        }
    }
}

// A NUL ends the text. At 48 keys ahead the pause is ceil((48 - 16) * 1000 / 60) = 534 ms, which
// rest turns back into about 32 keys taken.
bool BoardConversation::writeKeys(bool echo, FennickAppsError& error, const std::string& text) {
    for (char key : text) {
        if (key == '\0') {
            break;
        }
        if (!write_(0, echo, error, std::string(1, key))) {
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

// The board is taken to have consumed ms * 60 / 1000 keys during the pause, for example 0.6 per 10
// ms poll, and the estimate never goes below zero.
void BoardConversation::rest(std::int32_t ms) {
    pause_(ms);
    keysAhead_ = std::max(0.0, keysAhead_ - ms * BoardPace::boardKeysPerSecond / 1000.0);
}

// Text without a leading number is not kept, and a repeated number keeps the later row.
void BoardConversation::remember(std::size_t row, const std::string& text) {
    const std::string stored = withoutTerminator(text);
    if (std::optional<int> number = BoardReplies::lineNumber(stored)) {
        expected_[*number] = {row, stored};
    }
}

// The last hear catches lines that arrived during the final rest; a stop is checked only between
// polls.
bool BoardConversation::listen(std::int32_t ms) {
    for (std::int32_t waited = 0; waited < ms; waited += BoardPace::pollMs) {
        hear();
        if (stopRequested_.load(std::memory_order_relaxed)) {
            return false;
        }
        rest(BoardPace::pollMs);
    }
    hear();
    return true;
}

void BoardConversation::hear() {
    replies_.add(port_.readAvailable());
    for (const std::string& line : replies_.takeLines()) {
        noteLine(line);
        fresh_.push_back(line);
    }
}

// The flag is cleared whether or not the next line is numbered, so only the line right after the
// error can be dropped.
void BoardConversation::noteLine(const std::string& line) {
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
    // Listing lines, empty lines, OK, and Saved or Loaded replies are kept from the listener;
    // other text, such as PRINT output, reaches it.
    if (inListing_ || line.empty() || line == "OK" || line.rfind("Saved", 0) == 0 ||
        line.rfind("Loaded", 0) == 0) {
        return;
    }
    if (listener_.boardText) {
        listener_.boardText(line);
    }
}

// Lines already in fresh_ count on the first poll, and a timeoutMs of 0 still hears once before
// returning silence.
BoardConversation::Heard BoardConversation::waitForLine(const std::string& prefix, std::int32_t timeoutMs) {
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

std::optional<std::map<int, std::string>> BoardConversation::askListing(FennickAppsError& error,
                                                                        bool& failed) {
    // Lines heard before LIST are dropped, so an earlier OK cannot end the listing.
    hear();
    fresh_.clear();
    inListing_ = true;
    // Clears inListing_ on every return, so listener text is held back only while LIST runs.
    struct ListingEnd {
        bool& flag;
        ~ListingEnd() { flag = false; }
    } listingEnd{inListing_};
    const std::string command = "LIST" + DeviceManager::getInstance()->getLineTerminator();
    if (!write_(BoardPace::keyPauseMs, false, error, command)) {
        failed = true;
        return std::nullopt;
    }
    std::map<int, std::string> listing;
    // The board first takes the keys still in its buffer.
    const std::int32_t quietLimit =
        BoardPace::listingQuietMs +
        static_cast<std::int32_t>(keysAhead_ * 1000.0 / BoardPace::boardKeysPerSecond);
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
        // Any line resets quiet; running out of quiet time or of listingTimeoutMs returns nullopt,
        // even when numbered lines were collected.
        quiet = got ? 0 : quiet + BoardPace::pollMs;
        if (quiet >= quietLimit || waited >= BoardPace::listingTimeoutMs) {
            return std::nullopt;
        }
        rest(BoardPace::pollMs);
    }
}

// Errors with no remembered line go out as text. The rest become one problem per row, with the
// first error heard for a row deciding its message, and boardProblems is called only when there is
// at least one problem.
void BoardConversation::reportProblems(const ProgramRowsView& rows) {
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
