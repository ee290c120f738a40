#pragma once

#include "editor/CardSprite.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/Sprite.h"

class CardGestureHost;
class InputCardSprite;

// How touches move cards in the editor. Card listeners do not swallow at
// first, so the tray and the field keep scrolling under the finger; a listener
// starts swallowing only once it has decided the touch is a drag: a sideways
// move or a long hold on a tray card, a still hold of 0.05 s on a field card.
class CardGestures {
  public:
    static constexpr float trayLongPress = 0.7f;
    static constexpr float trayDragThreshold = 10;
    static constexpr float trayDirectionMin = 25;  // degrees from straight up
    static constexpr float trayDirectionMax = 155;
    static constexpr float pickUpDelay = 0.05f;
    static constexpr float blockPickUpDelay = 0.4f;
    static constexpr float tapTime = 0.4f;
    static constexpr float tapDistance = 10;
    static constexpr uint8_t pickedOpacity = 150;
    static constexpr uint8_t blockOpacity = 100;
    static constexpr uint8_t ghostOpacity = 150;
    static constexpr float edgeMargin = 5;
    static constexpr const char* autoscrollKey = "autoscroll";

    explicit CardGestures(CardGestureHost& editor);

    // The listener the tray cards get clones of (it does not swallow).
    engine::EventListenerTouchOneByOne* makeTrayListener();
    // Gives a field card its listener.
    void installFieldCardListener(CardSprite* card);
    // The row add and delete buttons, with their enlarged hit areas.
    void installRowButtonListeners();

    // Over the enlarged trash area: lights the trash and tints card.
    bool trashTest(CardSprite* card, engine::Vec2 location);
    bool dropOnTrash(CardSprite* card, engine::Vec2 location);
    // Over the enlarged trash area, or over the tray.
    bool overTrashOrTray(engine::Vec2 location) const;
    // The tray is about to be rebuilt (another finger changed the card set):
    // its cards' listeners go, so a drag out of it ends here, the new card
    // staying where it is.
    void endTrayDrag();

    // What the fingers hold now.
    // The field card under the current touch; null when none.
    CardSprite* getTouchedCard() const { return touchedCard.get(); }
    // The field card made from the tray card being dragged out; null when none.
    CardSprite* getNewFieldCard() const { return newFieldCard.get(); }
    // The translucent copy of the touched tray card; null when none.
    CardSprite* getTrayGhost() const { return trayGhost.get(); }
    // The finger dragging from the tray; -1 when none.
    int getTrayTouchId() const { return trayTouchId; }
    // A field card has been picked up.
    bool isDragging() const { return dragging; }
    // The touch lies over the enlarged trash area.
    bool isOverTrash() const { return overTrash; }
    // Cards are carried: a picked-up field card or group, or a card out of the tray.
    bool isCarrying() const { return dragging || newFieldCard; }
    // Some touch holds a card, on the field or from the tray.
    bool holdsCard() const { return touchedCard || newFieldCard || trayGhost; }

  private:
    bool trayBegan(CardSprite* card, engine::Touch* touch);
    void longPress(CardSprite* card);
    void makeGhost(CardSprite* card, engine::Vec2 worldPosition);
    void trayMoved(CardSprite* card, engine::Touch* touch);
    void trayEnded(CardSprite* card, engine::Touch* touch);

    bool fieldBegan(CardSprite* card, engine::EventListenerTouchOneByOne* listener, engine::Touch* touch);
    void pickUp(CardSprite* card, engine::EventListenerTouchOneByOne* listener, int serial);
    void pickUpBlock(CardSprite* card, int serial);
    void fieldMoved(CardSprite* card, engine::Touch* touch);
    void fieldEnded(CardSprite* card, engine::EventListenerTouchOneByOne* listener, engine::Touch* touch);
    // A cancelled touch leaves no card held: the state is reset without a drop.
    void fieldCancelled(CardSprite* card, engine::EventListenerTouchOneByOne* listener);
    void resetFieldTouch();
    // Another finger removed the held card (or the card made from the tray)
    // from the field: the drag ends without a drop. True when it did.
    bool dropRemovedCards();

    // The screen's top edge in world points: the layer fills the window.
    float screenTop() const;
    void armAutoscroll(CardSprite* card);
    void autoscroll();
    engine::Rect rowButtonHitArea(engine::Sprite* button) const;
    engine::Rect trashArea() const;

    CardGestureHost& editor_;

    // Retained: another finger may remove a held card from the field.
    engine::RefPtr<CardSprite> trayGhost;
    engine::RefPtr<CardSprite> newFieldCard;
    bool trayDragDecided = false;
    engine::Vec2 trayTouchStart;
    // The finger dragging from the tray; -1 when none.
    int trayTouchId = -1;
    engine::RefPtr<CardSprite> touchedCard;
    bool tapPossible = true;
    bool dragging = false;
    bool overTrash = false;
    int touchSerial = 0;
    double touchStartTime = 0;
    float moveDistance = 0;
    bool autoscrollArmed = false;
    float autoscrollBottom = 0;
    float autoscrollTop = 0;
};
