#include "simulator/VirtualBoard.h"

VirtualBoard::VirtualBoard() = default;

void VirtualBoard::start(BoardTarget target) {
    board_ = std::make_unique<Board>(target);
    frameBase_ = 0;
    eventsSeen_ = 0;
    screen_.clear();
    beeps_.clear();
}

void VirtualBoard::powerOff() {
    board_.reset();
    pending_.clear();
    offset_.reset();
    eventsSeen_ = 0;
    screen_.clear();
    beeps_.clear();
}

void VirtualBoard::update(VirtualWire* wire, bool chosen, double seconds) {
    if (!chosen) {
        if (wire) {
            wire->takeAll();  // written to a port that is no longer the board on screen
        }
        if (board_ || !pending_.empty()) {
            powerOff();
        }
        return;
    }
    if (wire) {
        for (const VirtualWire::Item& item : wire->takeAll()) {
            pending_.push_back(item);
        }
    }
    frameBase_ = board_ ? board_->now() : 0;
    const BoardMicros step = secondsToMicros(seconds > 0 ? seconds : 0);
    bool waiting = false;
    while (!pending_.empty() && !waiting) {
        deliver(pending_.front(), step, waiting);
        if (!waiting) {
            pending_.pop_front();
        }
    }
    if (board_) {
        board_->advanceTo(frameBase_ + step);
        collectEvents();
        if (wire) {
            // What the board prints goes back on the line, for a transfer that listens.
            wire->pushReply(board_->takeOutput());
        }
    }
}

void VirtualBoard::deliver(const VirtualWire::Item& item, BoardMicros step, bool& waiting) {
    if (item.kind == VirtualWire::Kind::opened) {
        const BoardTarget target = item.target == 1 ? BoardTarget::latte : BoardTarget::jam;
        // The same board keeps its program and outputs between transfers,
        // as a real one does; another firmware is another board.
        if (!board_ || board_->target() != target) {
            start(target);
        }
        offset_.reset();
        ++transfers_;
        return;
    }
    if (!board_) {
        start(BoardTarget::jam);
    }
    if (!offset_) {
        offset_ = board_->now() - item.at;
    }
    BoardMicros due = item.at + *offset_;
    const BoardMicros frameEnd = frameBase_ + step;
    if (due > frameEnd) {
        waiting = true;  // written later than this frame reaches
        return;
    }
    if (due < board_->now()) {
        // The frames ran ahead of the writer (a long frame): the rest of the
        // transfer keeps its spacing from here instead of arriving in a heap.
        offset_ = board_->now() - item.at;
        due = board_->now();
    }
    board_->advanceTo(due);
    collectEvents();
    board_->receive(item.byte);
    screen_.type(item.byte);
}

void VirtualBoard::collectEvents() {
    const std::vector<BoardEvent>& events = board_->timeline().events();
    for (; eventsSeen_ < events.size(); ++eventsSeen_) {
        const BoardEvent& event = events[eventsSeen_];
        if (event.kind == BoardEventKind::print) {
            screen_.print(event.text);
        } else if (event.kind == BoardEventKind::beep) {
            beeps_.push_back(event);
        }
    }
}

bool VirtualBoard::led() const {
    return board_ && board_->timeline().led();
}

int VirtualBoard::outputs() const {
    return board_ ? board_->timeline().outputs() : 0;
}

int VirtualBoard::pwm(int pin) const {
    return board_ ? board_->timeline().pwm(pin) : 0;
}

std::optional<int> VirtualBoard::runningLine() const {
    return board_ ? board_->runningLine() : std::nullopt;
}

std::vector<BoardEvent> VirtualBoard::takeBeeps() {
    std::vector<BoardEvent> taken;
    taken.swap(beeps_);
    return taken;
}
