#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "editor/EditorLayout.h"

namespace {

using engine::Vec2;

// Touches of a second finger, and drops that leave state behind, must never
// leave the editor refusing later drags.
class CardGesturesTest : public EditorFixture {
  protected:
    // Starts a drag of a tray card out onto row r with finger 0, without letting go.
    CardSprite* holdOutOfTray(const char* name, Vec2 to) {
        Vec2 start = world(trayCard(name));
        harness.touchBegan(0, start.x, start.y);
        harness.stepFrames(1);
        slide(start, start + Vec2(40, 0), 4);
        slide(start + Vec2(40, 0), to);
        return editor->gestures().getNewFieldCard();
    }
    void expectNoDragState() {
        CardGestures& gestures = editor->gestures();
        EXPECT_EQ(gestures.getTouchedCard(), nullptr);
        EXPECT_EQ(gestures.getNewFieldCard(), nullptr);
        EXPECT_EQ(gestures.getTrayGhost(), nullptr);
        EXPECT_EQ(gestures.getTrayTouchId(), -1);
        EXPECT_FALSE(gestures.isDragging());
        EXPECT_FALSE(gestures.isOverTrash());
        EXPECT_TRUE(model().getDragGroup().empty());
    }
    int cardsOnRow(int row) {
        int count = 0;
        for (CardSprite* card : model().fieldCards) count += model().rowOf(card) == row ? 1 : 0;
        return count;
    }
};

TEST_F(CardGesturesTest, ASecondFingerChangingTheCardSetEndsTheTrayDrag) {
    openEditor();
    CardSprite* made = holdOutOfTray("led1", slotSpot(3));
    ASSERT_NE(made, nullptr);
    Vec2 tab = world(probe().setTabs().at(1));
    harness.tap(1, tab.x, tab.y);
    harness.stepFrames(1);
    expectNoDragState();
    EXPECT_TRUE(model().isOnField(made)) << "the card stays where it was let go";
    EXPECT_EQ(made->getOpacity(), 255);
    // The first finger lifts where no listener is left.
    harness.touchMoved(0, 600, 300);
    harness.touchEnded(0, 600, 300);
    harness.stepFrames(2);

    // The next drag out of the tray works as usual.
    dragOut("led0", 4);
    EXPECT_EQ(cardsOnRow(4), 1);
    expectNoDragState();
}

TEST_F(CardGesturesTest, ASecondFingerRemovingTheHeldCardLeavesNothingHeld) {
    struct Case {
        const char* name;
        bool fromTray;
    };
    for (const Case& c : {Case{"a held field card", false}, Case{"a card pulled out of the tray", true}}) {
        SCOPED_TRACE(c.name);
        openEditor();
        CardSprite* other = put("led0", 3);
        CardSprite* held = nullptr;
        Vec2 finger;
        if (c.fromTray) {
            finger = slotSpot(1);
            held = holdOutOfTray("led1", finger);
            ASSERT_NE(held, nullptr);
            ASSERT_EQ(model().rowOf(held), 1);
        } else {
            held = put("led1", 1);
            harness.stepFrames(1);
            finger = world(held);
            harness.touchBegan(0, finger.x, finger.y);
            harness.step(0.1f);
            ASSERT_TRUE(editor->gestures().isDragging());
        }
        // The other finger deletes the held card's row.
        Vec2 button = world(model().getRow(1).deleteButton.get());
        harness.tap(1, button.x, button.y);
        harness.step(1.0f);  // the card has flown into the trash and is gone
        ASSERT_FALSE(model().isOnField(held));
        EXPECT_EQ(editor->gestures().getTouchedCard(), nullptr);
        EXPECT_EQ(editor->gestures().getNewFieldCard(), nullptr);
        EXPECT_TRUE(model().getDragGroup().empty());
        slide(finger, finger + Vec2(30, -40), 5);
        harness.touchEnded(0, finger.x + 30, finger.y - 40);
        harness.stepFrames(2);
        expectNoDragState();
        EXPECT_EQ(model().fieldCards.size(), 1u) << "nothing was made again from the tray";
        EXPECT_EQ(model().rowOf(other), 2);

        // The card below, shifted up a row, can be taken at once.
        Vec2 at = world(other);
        harness.touchBegan(0, at.x, at.y);
        harness.step(0.1f);
        EXPECT_EQ(editor->gestures().getTouchedCard(), other);
        harness.touchEnded(0, at.x, at.y);
        harness.stepFrames(2);
        editor->removeFromParent();
        editor = nullptr;
    }
}

TEST_F(CardGesturesTest, EdgeScrollingStillWorksAfterACardWasDroppedOnTheTrash) {
    openEditor();
    CardSprite* card = put("led1", 1);
    harness.stepFrames(1);
    Vec2 start = world(card);
    harness.touchBegan(0, start.x, start.y);
    harness.step(0.1f);
    Vec2 trash = world(editor->getTrashIcon());
    slide(start, trash, 20);
    harness.touchEnded(0, trash.x, trash.y);
    harness.step(0.5f);
    ASSERT_FALSE(model().isOnField(card));
    EXPECT_FALSE(editor->gestures().isOverTrash());

    // A card from the tray carried to the bottom edge scrolls the field.
    float before = editor->getFieldView()->getScrollOffset().y;
    ASSERT_NE(holdOutOfTray("led0", Vec2(600, 300)), nullptr);
    slide(Vec2(600, 300), Vec2(600, 6), 10);
    harness.stepFrames(20);
    EXPECT_GT(editor->getFieldView()->getScrollOffset().y, before + 50);
    harness.touchEnded(0, 600, 6);
    harness.stepFrames(2);
    expectNoDragState();
}

TEST_F(CardGesturesTest, TheOpenSettingsBarTakesTheTouchesOverItsArea) {
    openEditor();
    // Scroll the field so that a row's delete button lies under the bar's
    // bottom strip, below the port field.
    int row = -1;
    for (int r = 0; r < FieldModel::kRowCount && row < 0; ++r) {
        if (world(model().getRow(r).deleteButton.get()).y < 20)
            row = r;
    }
    ASSERT_GE(row, 0);
    float shift = 20 - world(model().getRow(row).deleteButton.get()).y;
    editor->getFieldView()->setScrollOffset(editor->getFieldView()->getScrollOffset() + Vec2(0, shift),
                                            false);
    CardSprite* card = put("led1", row);
    editor->openSettings();
    harness.step(0.3f);
    Vec2 button = world(model().getRow(row).deleteButton.get());
    ASSERT_NEAR(button.y, 20, 1);
    ASSERT_GT(button.x, EditorLayout::trayWidth);
    harness.tap(0, button.x, button.y);
    harness.step(0.5f);
    EXPECT_TRUE(model().isOnField(card));
    EXPECT_EQ(model().rowOf(card), row);

    // Closed, the bar no longer covers the button.
    editor->closeSettings();
    harness.step(0.3f);
    harness.tap(0, button.x, button.y);
    harness.step(0.5f);
    EXPECT_FALSE(model().isOnField(card));
}

// A card that snapped onto a row on its way out of the tray and was then
// nudged, still stuck, ends its drag with a drift gathered while stuck. The
// next card taken from a row must start from none: it stays on its slot until
// the finger is the full snap distance away, then lands right under it.
TEST_F(CardGesturesTest, ANudgeOfACardOutOfTheTrayIsForgottenByTheNextDrag) {
    struct Case {
        const char* name;
        bool rowDeletedMeanwhile;  // a second finger deletes the new card's row
    };
    for (const Case& c :
         {Case{"let go on its row", false}, Case{"its row deleted by a second finger", true}}) {
        SCOPED_TRACE(c.name);
        openEditor();
        CardSprite* other = put("led0", 3);
        Vec2 finger = slotSpot(1);
        CardSprite* made = holdOutOfTray("led1", finger);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(model().rowOf(made), 1);
        slide(finger, finger + Vec2(30, 0), 3);  // well inside the snap distance
        finger += Vec2(30, 0);
        ASSERT_EQ(model().rowOf(made), 1) << "still stuck";
        if (c.rowDeletedMeanwhile) {
            Vec2 button = world(model().getRow(1).deleteButton.get());
            harness.tap(1, button.x, button.y);
            harness.step(1.0f);
            ASSERT_FALSE(model().isOnField(made));
        }
        harness.touchEnded(0, finger.x, finger.y);
        harness.stepFrames(2);
        expectNoDragState();

        const int row = model().rowOf(other);
        ASSERT_GE(row, 0);
        const Vec2 start = world(other);
        harness.touchBegan(0, start.x, start.y);
        harness.step(0.1f);
        ASSERT_TRUE(editor->gestures().isDragging());
        const float snap = FieldModel::kSnapScreenDistance;
        slide(start, start + Vec2(snap - 10, 0), 10);
        EXPECT_EQ(model().rowOf(other), row) << "let go before the snap distance";
        EXPECT_EQ(world(other), start) << "moved off its slot";
        slide(start + Vec2(snap - 10, 0), start + Vec2(snap + 20, 0), 6);
        EXPECT_EQ(model().rowOf(other), -1);
        EXPECT_NEAR(world(other).x, start.x + snap + 20, 0.5f) << "not under the finger";
        EXPECT_NEAR(world(other).y, start.y, 0.5f);
        harness.touchEnded(0, start.x + snap + 20, start.y);
        harness.stepFrames(2);
        expectNoDragState();
        editor->removeFromParent();
        editor = nullptr;
    }
}

}  // namespace
