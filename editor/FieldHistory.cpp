#include "editor/FieldHistory.h"

#include <utility>

FieldHistory::FieldHistory(std::size_t depth) : depth_(depth) {}

void FieldHistory::reset(FieldSnapshot state) {
    states_.clear();
    states_.push_back(std::move(state));
    cursor_ = 0;
}

bool FieldHistory::record(FieldSnapshot state) {
    if (states_.empty()) {
        reset(std::move(state));
        return true;
    }
    if (states_[cursor_] == state) {
        return false;
    }
    if (states_[cursor_].sameButStacking(state)) {
        // A card lifted and put back: no step a child would see undone.
        states_[cursor_] = std::move(state);
        return false;
    }
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(cursor_) + 1, states_.end());
    states_.push_back(std::move(state));
    // The oldest states go first once more than depth steps are kept.
    if (states_.size() > depth_ + 1) {
        states_.erase(states_.begin(),
                      states_.begin() + static_cast<std::ptrdiff_t>(states_.size() - depth_ - 1));
    }
    cursor_ = states_.size() - 1;
    return true;
}

std::optional<FieldSnapshot> FieldHistory::undo() {
    if (!canUndo()) {
        return std::nullopt;
    }
    --cursor_;
    return states_[cursor_];
}

std::optional<FieldSnapshot> FieldHistory::redo() {
    if (!canRedo()) {
        return std::nullopt;
    }
    ++cursor_;
    return states_[cursor_];
}
