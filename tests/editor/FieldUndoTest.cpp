// Undo and redo on the editor: every committed change is a step, the saved
// file follows every step back and forth, and the keys and the two buttons
// reach it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "EditorFixture.h"
#include "editor/EditorLayout.h"
#include "editor/FieldHistory.h"
#include "editor/FieldUndo.h"
#include "editor/InputCardSprite.h"
#include "editor/NumberEntry.h"
#include "editor/SaveProblemSign.h"
#include "engine/events/InputMapper.h"
#include "widgets/PressListener.h"

namespace {

// Builds a field of count cards whose fields all come from the card's place in the loop, so
// stateWithCards(n) always equals another stateWithCards(n) and differs from any other count;
// stateWithCards(0) is an empty field.
FieldSnapshot stateWithCards(int count) {
    FieldSnapshot state;
    for (int i = 0; i < count; ++i) {
        state.cards.push_back(FieldSnapshot::Card{0, i % 6, 600, 100 * i, i + 1, "", i});
    }
    return state;
}

// Traces the history's rules in order: reset sets a base that cannot be undone, recording an equal
// snapshot returns false, and a snapshot that differs only in zOrder returns false yet still
// replaces the current state. Three recorded steps are then walked back two and forth one, and a
// new change made at state 2 drops the redo step to state 3, leaving the chain 0, 1, 2, other.
TEST(FieldHistoryTest, StepsGoBackAndForthAndANewChangeDropsTheStepsAhead) {
    FieldHistory history;
    history.reset(stateWithCards(0));
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.record(stateWithCards(0))) << "a save that changed nothing is no step";
    history.record(stateWithCards(2));
    FieldSnapshot restacked = stateWithCards(2);
    std::swap(restacked.cards[0].zOrder, restacked.cards[1].zOrder);
    EXPECT_FALSE(history.record(restacked)) << "a card lifted and put back is no step";
    // The restacked snapshot is current although no step was added, so the undo below returns
    // straight to the empty base that came before stateWithCards(2).
    EXPECT_EQ(*history.current(), restacked);
    EXPECT_EQ(*history.undo(), stateWithCards(0));
    history.reset(stateWithCards(0));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(history.record(stateWithCards(i)));
    }
    EXPECT_EQ(history.undoSteps(), 3u);
    EXPECT_EQ(*history.undo(), stateWithCards(2));
    EXPECT_EQ(*history.undo(), stateWithCards(1));
    EXPECT_EQ(history.redoSteps(), 2u);
    EXPECT_EQ(*history.redo(), stateWithCards(2));
    // A change after stepping back: the step ahead is gone.
    FieldSnapshot other = stateWithCards(1);
    // Differs from stateWithCards(1) only in target, so the target takes part in snapshot equality
    // and this records a step.
    other.target = 1;
    EXPECT_TRUE(history.record(other));
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo().has_value());
    EXPECT_EQ(*history.undo(), stateWithCards(2));
    EXPECT_EQ(*history.undo(), stateWithCards(1));
    EXPECT_EQ(*history.undo(), stateWithCards(0));
    EXPECT_FALSE(history.undo().has_value());
    EXPECT_EQ(*history.current(), stateWithCards(0));
}

// With a depth of 3, seven records keep only the last three steps: from state 7, undo reaches 6, 5
// and then 4, and nothing is left before state 4.
TEST(FieldHistoryTest, KeepsAsManyStepsAsItsDepthAndDropsTheOldest) {
    FieldHistory history(3);
    history.reset(stateWithCards(0));
    for (int i = 1; i <= 7; ++i) {
        history.record(stateWithCards(i));
    }
    EXPECT_EQ(history.undoSteps(), 3u);
    history.undo();
    history.undo();
    EXPECT_EQ(*history.undo(), stateWithCards(4));
    EXPECT_FALSE(history.canUndo());
    // The depth used when none is passed is pinned at 100.
    EXPECT_EQ(FieldHistory::defaultDepth, 100u);
}

class FieldUndoTest : public EditorFixture {
  protected:
    // failWritesWith lives on the FileUtils singleton, so it is cleared before the fixture's own
    // teardown; otherwise a test that makes writes fail would leave every later test unable to
    // save.
    void TearDown() override {
        engine::FileUtils::getInstance()->failWritesWith = nullptr;
        EditorFixture::TearDown();
    }
    FieldUndo& undo() { return editor->fieldUndo(); }
    FieldSnapshot field() { return undo().capture(); }
    float rowY(int row) { return model().getRow(row).numberTile->getPositionY(); }
    // Reads the program back through SaveDataManager for the editor's save data, so it shows what
    // was written and not the field in memory.
    engine::ValueVector onDisk() {
        return SaveDataManager::getInstance()->loadProgram(editor->getSaveData());
    }
    // What the store wrote is the field as it is.
    void expectSavedFieldIsShown(const std::string& when) {
        EXPECT_EQ(onDisk(), field().toProgram()) << when;
        for (std::size_t set = 0; set < model().usageCounts.size(); ++set) {
            for (std::size_t index = 0; index < model().usageCounts[set].size(); ++index) {
                int count = 0;
                for (CardSprite* card : model().fieldCards) {
                    // The comparison adds as 0 or 1, so count ends as the number of field cards
                    // matching this set and index.
                    count +=
                        card->cardSet == static_cast<int>(set) && card->cardIndex == static_cast<int>(index);
                }
                ASSERT_EQ(model().usageCounts[set][index], count) << when;
            }
        }
    }
    // Sends a key-down through a fresh InputMapper and requires it to be handled, even for a plain
    // Z, then runs one frame so the editor acts on the mapped input.
    void pressKey(SDL_Keycode key, Uint16 mod) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        engine::InputMapper mapper;
        ASSERT_TRUE(mapper.handleEvent(event));
        harness.stepFrames(1);
    }
    // One change as a child's touch would make it, then the editor's save.
    void randomChange(std::mt19937& random) {
        static const char* const names[] = {"led1",         "wait_any", "loop_inf_start",
                                            "loop_inf_end", "beep",     "out1_on"};
        // pick(n) returns a uniform integer from 0 to n - 1.
        auto pick = [&random](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
        const int cards = static_cast<int>(model().fieldCards.size());
        const int kind = cards == 0 ? 0 : pick(8);
        switch (kind) {
            case 0: {  // a card laid on a row, or beside the rows when that row is taken
                const int row = pick(14);
                // A taken row cannot take a second card, so the new card is restored free at x 320
                // to 419, beside the rows, at the height of a random row.
                if (!model().getRow(row).card()) {
                    put(names[pick(6)], row);
                } else {
                    auto ref = CardCatalogue::findCard(names[pick(6)]);
                    model().restoreCard(static_cast<int>(ref->index), static_cast<int>(ref->cardSet),
                                        engine::Vec2(320 + pick(100), rowY(pick(20))), cards + 1, "");
                }
                break;
            }
            case 1: {  // a card or a block moved, maybe onto another row
                CardSprite* card = model().fieldCards.at(static_cast<std::size_t>(pick(cards)));
                // Half the moves pick up the card's whole block and half only the card. The group
                // is then raised and dragged by dx from -100 to 99 and dy from 130 * -2 + 0 = -260
                // to 130 * 2 + 19 = 279, so it may land on another row or beside the rows.
                if (pick(2) == 0) {
                    model().collectBlock(card);
                } else {
                    model().holdCard(card);
                }
                model().raiseGroup();
                model().dragCards(card, engine::Vec2(static_cast<float>(pick(200) - 100),
                                                     static_cast<float>(130 * (pick(5) - 2) + pick(20))));
                model().endDrag();
                break;
            }
            case 2:  // thrown away
                model().removeCard(model().fieldCards.at(static_cast<std::size_t>(pick(cards))));
                break;
            case 3:
                model().insertRow(pick(12));
                break;
            case 4:
                model().deleteRow(pick(12));
                break;
            case 5: {  // a number typed into the first input card
                for (CardSprite* card : model().fieldCards) {
                    // Set 2 index 2 is matched as the input card, and only the first one found
                    // takes a value from 1 to 99; if none is on the field nothing changes before
                    // the save.
                    if (card->cardIndex == 2 && card->cardSet == 2) {
                        card->setValue(std::to_string(pick(99) + 1));
                        break;
                    }
                }
                break;
            }
            case 6:  // the target switched (applied, not saved: it is no part of the file)
                // Flips the target between 0 and 1 and returns before saveField, so this kind
                // commits no save of its own.
                DeviceManager::getInstance()->currentTarget = 1 - DeviceManager::getInstance()->currentTarget;
                editor->applyTarget();
                harness.stepFrames(1);
                return;
            default:  // laid on the first free row
                for (int row = 0; row < FieldModel::kRowCount; ++row) {
                    if (!model().getRow(row).card()) {
                        put(names[pick(6)], row);
                        break;
                    }
                }
                break;
        }
        editor->saveField();
        harness.stepFrames(1);
    }
};

// For each seed, 70 random changes are made while a list of expected states is kept by the same
// rule as the history. The whole history is then undone to the first state and redone to the last,
// checking the field, the file and the usage counts at every step.
TEST_F(FieldUndoTest, RandomSessionUndoesToTheFirstStateAndRedoesToTheLastWithTheFileFollowing) {
    for (unsigned seed : {7u, 2024u}) {
        openEditor();
        std::mt19937 random(seed);
        std::vector<FieldSnapshot> states{field()};
        for (int i = 0; i < 70; ++i) {
            randomChange(random);
            // A change that only restacks replaces the last expected state instead of adding one,
            // mirroring FieldHistory, so the list stays one longer than the number of undo steps.
            if (field().sameButStacking(states.back())) {
                states.back() = field();  // a card lifted and put back is no step
            } else {
                states.push_back(field());
            }
        }
        // Fewer than 41 states would mean most changes merged or did nothing, and the walk would
        // prove little.
        ASSERT_GT(states.size(), 40u) << "seed " << seed;
        ASSERT_EQ(undo().history().undoSteps(), states.size() - 1) << "every committed change is one step";
        // i-- > 0 counts i from size - 2 down to 0 without an unsigned wrap, undoing once for each
        // expected state below the last.
        for (std::size_t i = states.size() - 1; i-- > 0;) {
            ASSERT_TRUE(undo().undo());
            harness.stepFrames(1);
            ASSERT_EQ(field(), states[i]) << "seed " << seed << ", back to state " << i;
            expectSavedFieldIsShown("undo to state " + std::to_string(i));
        }
        EXPECT_FALSE(undo().undo());
        for (std::size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(undo().redo());
            harness.stepFrames(1);
            ASSERT_EQ(field(), states[i]) << "seed " << seed << ", forth to state " << i;
            expectSavedFieldIsShown("redo to state " + std::to_string(i));
        }
        EXPECT_FALSE(undo().redo());
        // The program read for a send is the one shown.
        for (int row = 0; row < FieldModel::kRowCount; ++row) {
            CardSprite* card = model().getRow(row).card();
            ASSERT_TRUE(!card || model().isOnField(card));
        }
        // Dropping the editor and running a frame lets it go before the next seed opens a fresh
        // one.
        editor = nullptr;
        harness.stepFrames(1);
    }
}

// Left Ctrl+Z undoes the second drop, taking led0 off the field, out of the file and out of its
// usage count. Ctrl+Shift+Z redoes it, right Ctrl+Z and Ctrl+Y undo and redo once more, and a
// plain Z leaves the field alone.
TEST_F(FieldUndoTest, KeysAndButtonsUndoARealDropAndRedoIt) {
    openEditor();
    dragOut("led1", 0);
    dragOut("led0", 1);
    ASSERT_EQ(model().fieldCards.size(), 2u);
    const FieldSnapshot two = field();

    pressKey(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(model().fieldCards.size(), 1u);
    EXPECT_EQ(onDisk().size(), 1u);
    EXPECT_EQ(usage("led0"), 0);
    pressKey(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT);
    EXPECT_EQ(field(), two);
    pressKey(SDLK_z, KMOD_RCTRL);
    pressKey(SDLK_y, KMOD_LCTRL);
    EXPECT_EQ(field(), two);
    pressKey(SDLK_z, KMOD_NONE);  // a plain Z is no shortcut
    EXPECT_EQ(field(), two);

    // The buttons, as a finger taps them; a button with nothing to do is dimmed.
    engine::Sprite* undoButton = undo().undoButton();
    engine::Sprite* redoButton = undo().redoButton();
    ASSERT_NE(undoButton, nullptr);
    // The history is at its last step after Ctrl+Y, so redo has nothing to do and is drawn at
    // unavailableOpacity.
    EXPECT_EQ(redoButton->getOpacity(), FieldUndo::unavailableOpacity);
    // Above the settings bar even when it is open, right of the tray.
    EXPECT_GT(PressListener::worldBoundingBox(undoButton).getMinY(), 96);
    EXPECT_GT(PressListener::worldBoundingBox(undoButton).getMinX(), EditorLayout::trayWidth);
    // Two taps undo both drops, which empties the field and the file. After that only redo is
    // available, at full opacity 255, and two taps on it bring back both cards on rows 0 and 1.
    harness.tap(0, world(undoButton).x, world(undoButton).y);
    harness.tap(0, world(undoButton).x, world(undoButton).y);
    harness.stepFrames(2);
    EXPECT_TRUE(model().fieldCards.empty());
    EXPECT_TRUE(onDisk().empty());
    EXPECT_EQ(undoButton->getOpacity(), FieldUndo::unavailableOpacity);
    EXPECT_EQ(redoButton->getOpacity(), 255);
    harness.tap(0, world(redoButton).x, world(redoButton).y);
    harness.tap(0, world(redoButton).x, world(redoButton).y);
    harness.stepFrames(2);
    EXPECT_EQ(field(), two);
    EXPECT_EQ(model().rowOf(model().fieldCards.at(0)), 0);
    EXPECT_EQ(model().rowOf(model().fieldCards.at(1)), 1);

    // The restored cards answer touches like any: one is dragged to row 3.
    engine::Vec2 from = world(model().fieldCards.at(1));
    harness.touchBegan(0, from.x, from.y);
    harness.step(0.1f);
    slide(from, slotSpot(3));
    harness.touchEnded(0, slotSpot(3).x, slotSpot(3).y);
    harness.stepFrames(2);
    ASSERT_NE(field(), two) << "the restored card answers a drag";
    pressKey(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(field(), two);
}

// A card dropped beside a taken slot stays free; once the slot empties, the
// card lies within reach of it. Stepping back must not snap it on.
TEST_F(FieldUndoTest, FreeCardBesideAnEmptiedSlotStaysFreeThroughUndoAndRedo) {
    openEditor();
    CardSprite* onRow = put("led1", 3);
    editor->saveField();
    auto ref = CardCatalogue::findCard("led0");
    CardSprite* beside = model().restoreCard(static_cast<int>(ref->index), static_cast<int>(ref->cardSet),
                                             onRow->getPosition() + engine::Vec2(25, 12), 2, "");
    // Offset by (25, 12) from the card on row 3, the second card stays free because that row is
    // taken.
    ASSERT_EQ(model().rowOf(beside), -1);
    editor->saveField();
    model().removeCard(onRow);
    editor->saveField();
    harness.step(0.5f);
    // The snapshot is taken half a second after the removal, so if the free card had snapped onto
    // the emptied row 3 in that time it would show here; the rowOf checks below require it to be
    // still free.
    const FieldSnapshot besideEmptySlot = field();
    put("beep", 6);
    editor->saveField();
    // Undoing the beep must restore the captured state exactly: the free card, the only one left,
    // keeps row -1 and row 3 stays empty.
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(field(), besideEmptySlot);
    EXPECT_EQ(model().rowOf(model().fieldCards.at(0)), -1);
    EXPECT_EQ(model().getRow(3).card(), nullptr);
    ASSERT_TRUE(undo().undo());  // the card on row 3 comes back, the other still beside it
    EXPECT_EQ(model().rowOf(model().fieldCards.at(0)), 3);
    EXPECT_EQ(model().rowOf(model().fieldCards.at(1)), -1);
    // Redo returns to the state with row 3 empty, and the file and the counts must follow it.
    ASSERT_TRUE(undo().redo());
    EXPECT_EQ(field(), besideEmptySlot);
    expectSavedFieldIsShown("beside an emptied slot");
}

// The row's red button takes its card away in one tap; the undo button gives
// it back, on its row, with the rows below shifted back down.
TEST_F(FieldUndoTest, RowDeletedByItsButtonComesBackWithTheUndoButton) {
    openEditor();
    put("led1", 0);
    put("wait_any", 1, "7");
    put("beep", 2);
    editor->saveField();
    const FieldSnapshot before = field();
    // Tapping row 1's delete button removes wait_any and moves beep up from row 2 to row 1 as one
    // committed change, so a single tap on the undo button restores all three cards and the value
    // "7".
    engine::Sprite* minus = model().getRow(1).deleteButton.get();
    harness.tap(0, world(minus).x, world(minus).y);
    harness.step(0.5f);
    ASSERT_EQ(model().fieldCards.size(), 2u);
    EXPECT_EQ(model().getRow(1).card()->cardIndex, CardCatalogue::findCard("beep")->index);
    engine::Sprite* undoButton = undo().undoButton();
    harness.tap(0, world(undoButton).x, world(undoButton).y);
    harness.stepFrames(2);
    EXPECT_EQ(field(), before);
    EXPECT_EQ(model().getRow(1).card()->getValue(), "7");
    expectSavedFieldIsShown("row given back");
}

// While the number entry is open, Ctrl+Z leaves the one card on the field.
TEST_F(FieldUndoTest, NothingIsUndoneWhileANumberIsTyped) {
    openEditor();
    put("wait_any", 0);
    editor->saveField();
    editor->numberEntry().openNumberInput(dynamic_cast<InputCardSprite*>(model().fieldCards.at(0)));
    harness.stepFrames(2);
    ASSERT_TRUE(editor->numberEntry().isOpen());
    pressKey(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(model().fieldCards.size(), 1u);
}

// The first drop is saved. After it every write fails with ENOSPC, so the led0 and beep saves show
// the save sign and the file keeps one card, yet the history holds all three steps. One undo while
// writes fail leaves two cards. Once writes work again, the next undo leaves one card and reaches
// the file, and two redos restore and save all three cards and hide the sign.
TEST_F(FieldUndoTest, HistorySurvivesAFailedSaveAndTheUndoIsSavedOnceItCan) {
    openEditor();
    dragOut("led1", 0);
    engine::FileUtils::getInstance()->failWritesWith = [](const std::string&) { return ENOSPC; };
    put("led0", 1);
    editor->saveField();
    put("beep", 2);
    editor->saveField();
    EXPECT_TRUE(editor->saveSign().isShown());
    EXPECT_EQ(onDisk().size(), 1u);
    EXPECT_EQ(undo().history().undoSteps(), 3u) << "the steps are the child's, saved or not";
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(model().fieldCards.size(), 2u);
    engine::FileUtils::getInstance()->failWritesWith = nullptr;
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(model().fieldCards.size(), 1u);
    expectSavedFieldIsShown("after the disk has room again");
    ASSERT_TRUE(undo().redo());
    ASSERT_TRUE(undo().redo());
    EXPECT_EQ(model().fieldCards.size(), 3u);
    expectSavedFieldIsShown("redone");
    EXPECT_FALSE(editor->saveSign().isShown());
}

}  // namespace
