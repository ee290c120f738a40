#pragma once

#include "editor/FieldHistory.h"
#include "editor/FieldSnapshot.h"
#include "engine/render/Sprite.h"

class FieldScene;

// Undo and redo on the editor: every committed change to the field (a card
// laid, moved or thrown away, a row added or removed, a number typed, the
// target switched) is a step; the two buttons at the bottom of the field and
// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y go back and forth through the steps. A step
// back is put on the field the way a saved program is opened, then saved like
// any other change. The history lives as long as the editor.
class FieldUndo {
  public:
    static constexpr const char* undoImage = "res/r_undo.png";
    static constexpr const char* redoImage = "res/r_redo.png";
    // A button with nothing to go back or forth to is dimmed.
    static constexpr uint8_t unavailableOpacity = 90;

    // Takes the field as it is now as the first state.
    explicit FieldUndo(FieldScene& editor);
    ~FieldUndo();
    FieldUndo(const FieldUndo&) = delete;
    FieldUndo& operator=(const FieldUndo&) = delete;

    // The field changed (the editor saves it): keeps the new state as a step.
    void recordChange();
    // False while a card is held, a number is being typed or the target
    // chooser is open, and when there is no step to take.
    bool undo();
    bool redo();

    FieldSnapshot capture() const;
    const FieldHistory& history() const { return history_; }
    engine::Sprite* undoButton() const { return undoButton_.get(); }
    engine::Sprite* redoButton() const { return redoButton_.get(); }

  private:
    bool busy() const;
    void restore(const FieldSnapshot& state);
    void refreshButtons();
    bool onShortcut(int key, bool shift);

    FieldScene& editor_;
    FieldHistory history_;
    engine::RefPtr<engine::Sprite> undoButton_;
    engine::RefPtr<engine::Sprite> redoButton_;
    int shortcutId_ = 0;
    bool restoring_ = false;
};
