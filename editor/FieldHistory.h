#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "editor/FieldSnapshot.h"

// The states the field went through while the editor is open, for undo and
// redo: the current state, up to `depth` states before it and the states an
// undo stepped back from. A new change drops the states ahead of it.
class FieldHistory {
  public:
    static constexpr std::size_t defaultDepth = 100;

    explicit FieldHistory(std::size_t depth = defaultDepth);

    // Forgets everything; state is the current one.
    void reset(FieldSnapshot state);
    // A committed change: true when state differs from the current one and
    // was kept. A save that changed nothing is no step, nor is a change of
    // stacking only (it replaces the current state).
    bool record(FieldSnapshot state);
    // The state to go back to, which becomes the current one; nothing when
    // there is none.
    std::optional<FieldSnapshot> undo();
    std::optional<FieldSnapshot> redo();

    bool canUndo() const { return cursor_ > 0; }
    bool canRedo() const { return cursor_ + 1 < states_.size(); }
    std::size_t undoSteps() const { return cursor_; }
    std::size_t redoSteps() const { return states_.empty() ? 0 : states_.size() - 1 - cursor_; }
    const FieldSnapshot* current() const { return states_.empty() ? nullptr : &states_[cursor_]; }

  private:
    std::size_t depth_;
    std::vector<FieldSnapshot> states_;
    std::size_t cursor_ = 0;
};
