#include "board/Timeline.h"

#include <algorithm>

void Timeline::add(BoardEvent event) {
    events_.push_back(std::move(event));
}

void Timeline::setLed(BoardMicros at, bool on) {
    if (on == led_) {
        return;
    }
    led_ = on;
    add({.at = at, .kind = BoardEventKind::led, .value = on ? 1 : 0});
}

void Timeline::setOutputs(BoardMicros at, int mask) {
    mask &= (1 << kPins) - 1;
    if (mask == outputs_) {
        return;
    }
    outputs_ = mask;
    add({.at = at, .kind = BoardEventKind::outputs, .value = mask});
}

void Timeline::setOutput(BoardMicros at, int pin, bool on) {
    int bit = 1 << (pin - 1);
    setOutputs(at, on ? (outputs_ | bit) : (outputs_ & ~bit));
}

void Timeline::setPwm(BoardMicros at, int pin, int widthMicros) {
    if (pin < 1 || pin > kPins || pwm_[pin] == widthMicros) {
        return;
    }
    pwm_[pin] = widthMicros;
    add({.at = at, .kind = BoardEventKind::pwm, .pin = pin, .value = widthMicros});
}

BoardMicros Timeline::toneEnd() const {
    if (lastBeep_ >= events_.size()) {
        return 0;
    }
    // Rounded up, so that a beep on the frame where the last one ends
    // joins it.
    const BoardEvent& last = events_[lastBeep_];
    return last.at + (last.length * kMicrosPerSecond + kFramesPerSecond - 1) / kFramesPerSecond;
}

void Timeline::beep(BoardMicros at, int tone, int frames) {
    frames = std::max(frames, 0);
    if (lastBeep_ < events_.size()) {
        BoardEvent& last = events_[lastBeep_];
        const BoardMicros end = toneEnd();
        // Whole frames from the tone's start, rounded up for an end between
        // frames, with a microsecond of slack for frame times rounded down.
        auto framesUntil = [&last](BoardMicros until) {
            BoardMicros span = until - last.at - 1;
            return span <= 0 ? 0
                             : static_cast<int>((span * kFramesPerSecond + kMicrosPerSecond - 1) /
                                                kMicrosPerSecond);
        };
        if (last.value == tone && at <= end) {
            last.length = std::max(last.length, framesUntil(at + framesToMicros(frames)));
            return;
        }
        if (at < end) {
            last.length = framesUntil(at);
        }
    }
    lastBeep_ = events_.size();
    add({.at = at, .kind = BoardEventKind::beep, .value = tone, .length = frames});
}

void Timeline::print(BoardMicros at, std::string line) {
    text_ += line;
    text_ += "\r\n";
    add({.at = at, .kind = BoardEventKind::print, .text = std::move(line)});
}

std::vector<BoardEvent> Timeline::eventsOf(BoardEventKind kind) const {
    std::vector<BoardEvent> found;
    std::copy_if(events_.begin(), events_.end(), std::back_inserter(found),
                 [kind](const BoardEvent& event) { return event.kind == kind; });
    return found;
}

std::vector<std::string> Timeline::printedLines() const {
    std::vector<std::string> lines;
    for (const BoardEvent& event : events_) {
        if (event.kind == BoardEventKind::print) {
            lines.push_back(event.text);
        }
    }
    return lines;
}

bool Timeline::printed(std::string_view line) const {
    return std::any_of(events_.begin(), events_.end(), [line](const BoardEvent& event) {
        return event.kind == BoardEventKind::print && event.text == line;
    });
}

int Timeline::pwm(int pin) const {
    return pin >= 1 && pin <= kPins ? pwm_[pin] : 0;
}

bool Timeline::ledAt(BoardMicros at) const {
    bool on = false;
    for (const BoardEvent& event : events_) {
        if (event.at > at) {
            break;
        }
        if (event.kind == BoardEventKind::led) {
            on = event.value != 0;
        }
    }
    return on;
}

int Timeline::outputsAt(BoardMicros at) const {
    int mask = 0;
    for (const BoardEvent& event : events_) {
        if (event.at > at) {
            break;
        }
        if (event.kind == BoardEventKind::outputs) {
            mask = event.value;
        }
    }
    return mask;
}

std::vector<BoardMicros> Timeline::ledOnTimes() const {
    std::vector<BoardMicros> times;
    for (const BoardEvent& event : events_) {
        if (event.kind == BoardEventKind::led && event.value != 0) {
            times.push_back(event.at);
        }
    }
    return times;
}
