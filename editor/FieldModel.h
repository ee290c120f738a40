#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/CardSprite.h"
#include "editor/FieldProgramRows.h"
#include "editor/FieldRow.h"
#include "engine/core/Vector.h"
#include "engine/render/Sprite.h"
#include "widgets/FieldScrollView.h"

// The editing surface of the editor screen: 40 numbered rows with magnetic
// slots in the field view's container, the program cards lying on it
// (attached or free), and the operations that create, drag, snap, shift and
// remove them. Positions are in field (container) coordinates unless named
// world positions. The screen owns one and calls it on the main thread.
class FieldModel {
  public:
    static constexpr int kRowCount = 40;
    static constexpr float kRightMargin = 5;
    static constexpr float kSnapScreenDistance = 60;
    static constexpr int kNewCardZOrder = INT_MAX;
    static constexpr float kRowShiftSeconds = 0.1f;
    static constexpr int kRowShiftActionTag = 0x5157;
    static constexpr engine::Color3B kTakenSlotTint{32, 32, 32};
    static constexpr engine::Color3B kFreeTint{255, 255, 255};

    // The field view as the editor shows it: the visible size, a content of
    // 1.5 by 7.33 visible sizes showing its top, zoom 0.5 to 1, vertical
    // scrolling only, stiff edges.
    static FieldScrollView* createFieldView(FieldScrollViewDelegate* delegate);

    // Builds the background and the rows in the view's container; nothing
    // (with a message on stderr) when the row pictures are missing.
    static std::unique_ptr<FieldModel> create(FieldScrollView* fieldView);
    ~FieldModel();
    FieldModel(const FieldModel&) = delete;
    FieldModel& operator=(const FieldModel&) = delete;

    // A new program card at position, counted and on top. nullptr, reported
    // on stderr, for a card set or index outside the catalogue or a card
    // whose picture is missing; nothing is counted then.
    CardSprite* createCard(int cardIndex, int cardSet, engine::Vec2 position, uint8_t opacity);
    // A card of a saved program: created at its place and z-order with its
    // value, then attached when its connector lies within the snap distance
    // of a free slot. nullptr when createCard refuses it.
    CardSprite* restoreCard(int cardIndex, int cardSet, engine::Vec2 position, int zOrder,
                            const std::string& value);
    // Detaches, uncounts and flies the card into the trash. Cards not on the
    // field (nullptr, or removed already) change nothing.
    void removeCard(CardSprite* card);
    // Takes every card off the field at once, without the flight to the
    // trash (an undone step puts another field in its place).
    void discardAllCards();
    // Attaches card to row's slot when that slot is free, or detaches it
    // for row -1; the card does not move. False when nothing could be done.
    bool placeOnRow(CardSprite* card, int row);
    // Shifts the cards of rows row..38 down one row; row 39's card is removed.
    void insertRow(int row);
    // Removes row's card and shifts the cards below it up one row.
    void deleteRow(int row);
    // dragGroup := the card and, for an attached card, the cards of the
    // following rows down to the first empty one; for a free card, its chain
    // of down links.
    void collectBlock(CardSprite* card);
    // Moves dragGroup by delta (field units) within the field's edges; a
    // stuck group waits until the drift passes the snap distance; the lead
    // snaps to the nearest matching free slot and pulls the group with it.
    void dragCards(CardSprite* lead, engine::Vec2 delta);
    // Attaches card to the nearest matching free slot without moving it.
    void snapToNearest(CardSprite* card);
    // Brings dragGroup to the top, keeping the z-orders of fieldCards 1..N.
    void raiseGroup();
    // Tells the screen a usage count changed.
    void refreshUsageLabel(int cardIndex, int cardSet);

    // Snap distance in field units: the integer part of 60 / zoom.
    int snapDistance() const;
    float zoom() const;
    FieldScrollView* getFieldView() const { return fieldView_.get(); }
    engine::Node* getField() const;
    const std::vector<FieldRow>& getRows() const { return rows_; }
    const FieldRow& getRow(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    // The row whose slot holds card, or -1.
    int rowOf(const CardSprite* card) const;
    const ProgramRowsView& programRows() const { return programRows_; }
    bool isOnField(CardSprite* card) const { return card && fieldCards.contains(card); }

    // The drag in progress.
    const engine::Vector<CardSprite*>& getDragGroup() const { return dragGroup; }
    CardSprite* getSnapTarget() const { return snapTarget; }
    engine::Vec2 getSnapDrift() const { return snapDrift; }
    // dragGroup := card alone, brought to the top.
    void holdCard(CardSprite* card);
    // An attached card stays on its slot until dragged past the snap
    // distance; a free card changes nothing.
    void stickToSlot(CardSprite* card);
    // Nothing is stuck any more; the drift gathered while stuck stays.
    void unstick();
    // Nothing is held or stuck any more, and the drift gathered while stuck
    // is gone: the next card held on its slot lets go only after the full
    // snap distance.
    void endDrag();

    // Every program card on the field, attached or free, in creation order.
    engine::Vector<CardSprite*> fieldCards;
    // usageCounts[cardSet][cardIndex]: how many such cards lie on the field.
    std::vector<std::vector<int>> usageCounts;

    // Hooks for the screen.
    std::function<void(int cardIndex, int cardSet)> usageLabelRefresher;
    // Gives a new field card its touch listener.
    std::function<void(CardSprite* card)> cardListenerInstaller;
    // Where removed cards fly to and what flashes when rows shift a card out;
    // without one, removed cards shrink and fade where they are.
    engine::RefPtr<engine::Sprite> trashIcon;

  private:
    explicit FieldModel(FieldScrollView* fieldView);
    bool buildRows();

    bool isCatalogueCard(int cardIndex, int cardSet) const;
    void connect(CardSprite* card, CardSprite* slot);
    static void detach(CardConnector& connector);
    // The nearest candidate slot for card, or nullptr when none lies within
    // the snap distance or the nearest does not face card.
    CardSprite* findSnapSlot(CardSprite* card) const;
    void moveGroup(engine::Vec2 by);
    void shiftCard(int fromRow, int toRow);
    void forgetLinksTo(CardSprite* card);
    void flashTrash();
    engine::Vec2 trashPositionInField() const;

    // The cards being dragged together; the first is the one under the finger.
    engine::Vector<CardSprite*> dragGroup;
    CardSprite* snapTarget = nullptr;  // the slot the dragged card is stuck to
    engine::Vec2 snapDrift;            // drag movement gathered while stuck

    engine::RefPtr<FieldScrollView> fieldView_;
    std::vector<FieldRow> rows_;
    FieldProgramRows programRows_;
};
