#include "board/BoardRunner.h"

#include <chrono>

namespace {
// How long the runner waits for bytes before it moves the clock on: well
// under a video frame, so events come out on time.
constexpr std::chrono::milliseconds kPollInterval(4);
}  // namespace

BoardRunner::BoardRunner(Board& board, BoardPty& pty, std::ostream& out)
    : board_(board), pty_(pty), out_(out) {}

void BoardRunner::run(std::optional<double> limitSeconds, const std::atomic<bool>& stop) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto elapsed = [start] {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    };
    const BoardMicros limit = limitSeconds ? secondsToMicros(*limitSeconds) : -1;
    while (!stop.load()) {
        BoardMicros now = elapsed();
        if (limit >= 0 && now >= limit) {
            board_.advanceTo(limit);
            report(true);
            return;
        }
        board_.advanceTo(now);
        report(false);
        std::string bytes = pty_.read(kPollInterval);
        if (!bytes.empty()) {
            board_.advanceTo(elapsed());
            board_.receive(bytes);
            report(false);
        }
    }
    report(true);
}

void BoardRunner::report(bool final) {
    const auto& events = board_.timeline().events();
    for (; reportedEvents_ < events.size(); ++reportedEvents_) {
        const BoardEvent& event = events[reportedEvents_];
        // A tone that still sounds may yet grow longer: it waits, with what
        // came after it, until its length is known.
        if (!final && event.kind == BoardEventKind::beep &&
            event.at + framesToMicros(event.length) >= board_.now()) {
            break;
        }
        out_ << event.describe() << '\n';
    }
    out_.flush();
    // The board's answers go back on the port; what was typed is not echoed.
    if (std::string sent = board_.takeOutput(); !sent.empty()) {
        pty_.write(sent);
    }
}
