#include "editor/FieldUndo.h"

#include <SDL_keycode.h>

#include <cmath>

#include "cards/DeviceManager.h"
#include "editor/CardGestures.h"
#include "editor/EditorLayout.h"
#include "editor/FieldScene.h"
#include "editor/NumberEntry.h"
#include "editor/SavedProgramLoader.h"
#include "editor/TargetChooser.h"
#include "engine/events/ShortcutKeys.h"
#include "widgets/PressListener.h"

using engine::Vec2;

namespace {

// Bottom left of the field, clear of the rows' buttons, of the tray and of
// the settings bar when it is open.
constexpr float buttonMargin = 12;
constexpr float buttonGap = 10;
constexpr float buttonsBottom = EditorLayout::settingsBarHeight + 14;

}  // namespace

FieldUndo::FieldUndo(FieldScene& editor) : editor_(editor) {
    history_.reset(capture());
    undoButton_ = engine::Sprite::create(undoImage);
    redoButton_ = engine::Sprite::create(redoImage);
    if (undoButton_ && redoButton_) {
        const engine::Size size = undoButton_->getContentSize();
        const float y = buttonsBottom + size.height / 2;
        undoButton_->setPosition(EditorLayout::trayWidth + buttonMargin + size.width / 2, y);
        redoButton_->setPosition(undoButton_->getPositionX() + size.width + buttonGap, y);
        editor_.addChild(undoButton_.get());
        editor_.addChild(redoButton_.get());
        PressListener::attach(
            undoButton_.get(), [this] { undo(); }, [this] { return history_.canUndo(); });
        PressListener::attach(
            redoButton_.get(), [this] { redo(); }, [this] { return history_.canRedo(); });
    }
    shortcutId_ = engine::ShortcutKeys::getInstance().add(
        [this](int key, bool shift) { return onShortcut(key, shift); });
    refreshButtons();
}

FieldUndo::~FieldUndo() {
    engine::ShortcutKeys::getInstance().remove(shortcutId_);
}

bool FieldUndo::onShortcut(int key, bool shift) {
    if (key == SDLK_z) {
        shift ? redo() : undo();
        return true;
    }
    if (key == SDLK_y) {
        redo();
        return true;
    }
    return false;
}

void FieldUndo::recordChange() {
    if (restoring_) {
        return;
    }
    history_.record(capture());
    refreshButtons();
}

bool FieldUndo::busy() const {
    return editor_.gestures().holdsCard() || editor_.numberEntry().isOpen() ||
           editor_.targetChooser().targetPopup != nullptr;
}

bool FieldUndo::undo() {
    if (busy() || !history_.canUndo()) {
        return false;
    }
    restore(*history_.undo());
    return true;
}

bool FieldUndo::redo() {
    if (busy() || !history_.canRedo()) {
        return false;
    }
    restore(*history_.redo());
    return true;
}

FieldSnapshot FieldUndo::capture() const {
    FieldModel& model = editor_.model();
    engine::Node* field = model.getField();
    FieldSnapshot state;
    for (CardSprite* card : model.fieldCards) {
        Vec2 position = card->getPosition();
        if (CardSprite* slot = card->connector.partner) {
            // Where the card ends up on its slot, even while a row shift
            // still slides it there (as the saved file has it).
            position += slot->connector.fieldPosition(field) - card->connector.fieldPosition(field);
        }
        state.cards.push_back(
            FieldSnapshot::Card{card->cardSet, card->cardIndex, static_cast<int>(std::trunc(position.x)),
                                static_cast<int>(std::trunc(position.y)), card->getLocalZOrder(),
                                card->getValue(), model.rowOf(card)});
    }
    state.target = DeviceManager::getInstance()->currentTarget;
    return state;
}

void FieldUndo::restore(const FieldSnapshot& state) {
    restoring_ = true;
    FieldModel& model = editor_.model();
    model.discardAllCards();
    SavedProgramLoader::restore(model, state.toProgram());
    // A free card lying close to a free slot snaps on when it is laid again:
    // the rows are set exactly as they were, frees first.
    if (model.fieldCards.size() == state.cards.size()) {
        for (std::size_t i = 0; i < state.cards.size(); ++i) {
            if (model.rowOf(model.fieldCards.at(i)) != state.cards[i].row) {
                model.placeOnRow(model.fieldCards.at(i), -1);
            }
        }
        for (std::size_t i = 0; i < state.cards.size(); ++i) {
            if (state.cards[i].row >= 0 && model.rowOf(model.fieldCards.at(i)) != state.cards[i].row) {
                model.placeOnRow(model.fieldCards.at(i), state.cards[i].row);
            }
        }
    }
    if (DeviceManager::getInstance()->currentTarget != state.target) {
        DeviceManager::getInstance()->currentTarget = state.target;
    }
    editor_.applyTarget();
    editor_.saveField();
    restoring_ = false;
    refreshButtons();
}

void FieldUndo::refreshButtons() {
    if (undoButton_) {
        undoButton_->setOpacity(history_.canUndo() ? 255 : unavailableOpacity);
    }
    if (redoButton_) {
        redoButton_->setOpacity(history_.canRedo() ? 255 : unavailableOpacity);
    }
}
