#include "editor/CardGestures.h"

#include <cmath>

#include "cards/DeviceManager.h"
#include "editor/CardGestureHost.h"
#include "editor/EditorLayout.h"
#include "editor/FieldModel.h"
#include "editor/InputCardSprite.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "widgets/PressListener.h"

using engine::Touch;
using engine::Vec2;

namespace {

constexpr const char* trashPicture = "res/r_card_clean.png";
constexpr const char* trashLitPicture = "res/r_card_clean_on.png";
const engine::Color3B trashTint{0, 30, 70};
const engine::Color3B noTint{255, 255, 255};

double now() {
    return engine::Director::getInstance()->getTotalTime();
}

Vec2 worldPosition(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

}  // namespace

CardGestures::CardGestures(CardGestureHost& editor) : editor_(editor) {}

// ---- trash ----

engine::Rect CardGestures::trashArea() const {
    // Twice the trash icon's size about its centre: easy to hit while dragging.
    engine::Rect box = PressListener::worldBoundingBox(editor_.getTrashIcon());
    return engine::Rect(box.getMidX() - box.size.width, box.getMidY() - box.size.height, box.size.width * 2,
                        box.size.height * 2);
}

bool CardGestures::overTrashOrTray(Vec2 location) const {
    // A card carried back onto the tray goes away too, as in block editors.
    return trashArea().containsPoint(location) || location.x < EditorLayout::trayWidth;
}

bool CardGestures::trashTest(CardSprite* card, Vec2 location) {
    bool over = overTrashOrTray(location);
    editor_.getTrashIcon()->setTexture(over ? trashLitPicture : trashPicture);
    card->setColor(over ? trashTint : noTint);
    return over;
}

bool CardGestures::dropOnTrash(CardSprite* card, Vec2 location) {
    if (!overTrashOrTray(location)) {
        return false;
    }
    editor_.model().removeCard(card);
    return true;
}

// ---- tray cards ----

engine::EventListenerTouchOneByOne* CardGestures::makeTrayListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // The clones are registered on each card; the card is the listener's target.
    listener->onTouchBegan = [this](Touch* touch, engine::Event* event) {
        return trayBegan(static_cast<CardSprite*>(event->getCurrentTarget()), touch);
    };
    listener->onTouchMoved = [this](Touch* touch, engine::Event* event) {
        trayMoved(static_cast<CardSprite*>(event->getCurrentTarget()), touch);
    };
    listener->onTouchEnded = [this](Touch* touch, engine::Event* event) {
        trayEnded(static_cast<CardSprite*>(event->getCurrentTarget()), touch);
    };
    listener->onTouchCancelled = listener->onTouchEnded;
    return listener;
}

bool CardGestures::trayBegan(CardSprite* card, Touch* touch) {
    // One drag at a time: a second finger on the tray, or on the tray while a
    // field card is held, is not taken.
    if (!PressListener::containsTouch(card, touch) || trayTouchId >= 0 || touchedCard) {
        return false;
    }
    trayTouchId = touch->getId();
    trayDragDecided = false;
    trayTouchStart = touch->getLocation();
    card->stopAllActions();
    engine::RefPtr<CardSprite> held(card);
    card->runAction(
        engine::Sequence::create(engine::DelayTime::create(trayLongPress),
                                 engine::CallFunc::create([this, held] { longPress(held.get()); })));
    return true;
}

void CardGestures::longPress(CardSprite* card) {
    if (trayDragDecided) {
        return;
    }
    makeGhost(card, card->getParent()->convertToWorldSpace(card->getPosition() + Vec2(3, 3)));
    trayDragDecided = true;
}

void CardGestures::makeGhost(CardSprite* card, Vec2 worldPosition) {
    if (trayGhost) {
        return;
    }
    auto* device = DeviceManager::getInstance();
    CardSprite* ghost = CardSprite::create(device->getCardImage(static_cast<uint32_t>(card->cardIndex)));
    if (!ghost) {
        return;
    }
    ghost->cardIndex = card->cardIndex;
    ghost->cardSet = card->cardSet;
    ghost->setOpacity(ghostOpacity);
    ghost->setPosition(editor_.gestureLayer()->convertToNodeSpace(worldPosition));
    editor_.gestureLayer()->addChild(ghost);
    if (card->listener) {
        card->listener->setSwallowTouches(true);  // the tray stops scrolling
    }
    trayGhost = ghost;
}

void CardGestures::trayMoved(CardSprite* card, Touch* touch) {
    if (touch->getId() != trayTouchId) {
        return;
    }
    if (!trayDragDecided) {
        Vec2 movement = touch->getLocation() - trayTouchStart;
        if (movement.length() < trayDragThreshold) {
            return;
        }
        // 0 degrees is straight up, 90 straight right.
        float angle = std::atan2(movement.x, movement.y) * 180.0f / static_cast<float>(M_PI);
        if (angle > trayDirectionMin && angle < trayDirectionMax) {
            makeGhost(card, worldPosition(card));
        }
        trayDragDecided = true;
    }
    if (!trayGhost) {
        return;
    }
    FieldModel& model = editor_.model();
    Vec2 p = trayGhost->getPosition();
    float zoom = editor_.getFieldView()->getZoom();
    if (p.x < EditorLayout::trayWidth + trayGhost->getContentSize().width / 2) {
        trayGhost->setPosition(p + touch->getDelta());
    } else if (newFieldCard) {
        model.dragCards(newFieldCard.get(), touch->getDelta() / zoom);
        overTrash = trashTest(newFieldCard.get(), touch->getLocation());
    } else {
        trayGhost->setVisible(false);
        newFieldCard = model.createCard(trayGhost->cardIndex, trayGhost->cardSet,
                                        (p - editor_.getFieldView()->getScrollOffset()) / zoom, ghostOpacity);
        if (newFieldCard) {
            model.holdCard(newFieldCard.get());
            armAutoscroll(newFieldCard.get());
            editor_.getTrashIcon()->stopAllActions();
            editor_.getTrashIcon()->runAction(engine::FadeIn::create(0.2f));
        }
    }
}

void CardGestures::trayEnded(CardSprite* card, Touch* touch) {
    if (touch->getId() != trayTouchId) {
        return;
    }
    if (newFieldCard && editor_.model().isOnField(newFieldCard.get())) {
        newFieldCard->setColor(noTint);
        editor_.getTrashIcon()->stopAllActions();
        if (dropOnTrash(newFieldCard.get(), touch->getLocation())) {
            editor_.saveField();
        }
        editor_.getTrashIcon()->runAction(engine::FadeOut::create(0.2f));
    }
    endTrayDrag();
    card->stopAllActions();
    if (card->listener) {
        card->listener->setSwallowTouches(false);
    }
}

void CardGestures::endTrayDrag() {
    if (trayTouchId < 0) {
        return;
    }
    FieldModel& model = editor_.model();
    if (newFieldCard && model.isOnField(newFieldCard.get())) {
        newFieldCard->setOpacity(255);
        editor_.saveField();
    }
    if (trayGhost) {
        trayGhost->removeFromParent();
    }
    trayGhost = nullptr;
    newFieldCard = nullptr;
    trayTouchId = -1;
    overTrash = false;
    editor_.gestureLayer()->unschedule(autoscrollKey);
    model.endDrag();
}

// ---- field cards ----

void CardGestures::installFieldCardListener(CardSprite* card) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this, card, listener](Touch* touch, engine::Event*) {
        return fieldBegan(card, listener, touch);
    };
    listener->onTouchMoved = [this, card](Touch* touch, engine::Event*) { fieldMoved(card, touch); };
    listener->onTouchEnded = [this, card, listener](Touch* touch, engine::Event*) {
        fieldEnded(card, listener, touch);
    };
    listener->onTouchCancelled = [this, card, listener](Touch*, engine::Event*) {
        fieldCancelled(card, listener);
    };
    card->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, card);
}

bool CardGestures::fieldBegan(CardSprite* card, engine::EventListenerTouchOneByOne* listener, Touch* touch) {
    FieldScrollView* view = editor_.getFieldView();
    float zoom = view->getZoom();
    Vec2 p = (touch->getLocation() - view->getScrollOffset()) / zoom;
    dropRemovedCards();
    // One drag at a time, also across the tray; a card hidden under the tray
    // is not taken through it.
    if (!card->getBoundingBox().containsPoint(p) || touchedCard || trayTouchId >= 0 ||
        touch->getLocation().x < EditorLayout::trayWidth) {
        return false;
    }
    moveDistance = 0;
    touchedCard = card;
    touchStartTime = now();
    overTrash = trashTest(card, touch->getLocation());
    engine::RefPtr<CardSprite> held(card);
    engine::RefPtr<engine::EventListenerTouchOneByOne> heldListener(listener);
    int serial = touchSerial;
    editor_.gestureLayer()->runAction(engine::Sequence::create(
        engine::DelayTime::create(pickUpDelay), engine::CallFunc::create([this, held, heldListener, serial] {
            pickUp(held.get(), heldListener.get(), serial);
        })));
    return true;
}

void CardGestures::pickUp(CardSprite* card, engine::EventListenerTouchOneByOne* listener, int serial) {
    if (!touchedCard || !tapPossible || touchSerial != serial || dropRemovedCards()) {
        return;
    }
    FieldModel& model = editor_.model();
    model.stickToSlot(card);  // it sticks until dragged far enough
    model.holdCard(card);
    card->setOpacity(pickedOpacity);
    dragging = true;
    listener->setSwallowTouches(true);
    armAutoscroll(card);
    editor_.getTrashIcon()->runAction(engine::FadeIn::create(0.2f));
    engine::RefPtr<CardSprite> held(card);
    editor_.gestureLayer()->runAction(engine::Sequence::create(
        engine::DelayTime::create(blockPickUpDelay),
        engine::CallFunc::create([this, held, serial] { pickUpBlock(held.get(), serial); })));
}

void CardGestures::pickUpBlock(CardSprite* card, int serial) {
    if (!touchedCard || !tapPossible || touchSerial != serial || dropRemovedCards()) {
        return;
    }
    FieldModel& model = editor_.model();
    model.collectBlock(card);
    model.raiseGroup();
    for (CardSprite* member : model.getDragGroup()) {
        member->setOpacity(blockOpacity);
    }
}

void CardGestures::fieldMoved(CardSprite* card, Touch* touch) {
    // A second finger makes it a pinch of the field, not a drag.
    if (card != touchedCard || editor_.getFieldView()->getTouches().size() >= 2) {
        return;
    }
    FieldModel& model = editor_.model();
    Vec2 delta = touch->getDelta() / editor_.getFieldView()->getZoom();
    moveDistance += delta.length();
    if (delta.length() == 0) {
        return;
    }
    if (dragging) {
        model.dragCards(touchedCard.get(), delta);
        bool anyOver = false;
        engine::Vector<CardSprite*> group = model.getDragGroup();
        for (CardSprite* member : group) {
            anyOver = trashTest(member, touch->getLocation()) || anyOver;
        }
        overTrash = anyOver;
    }
    tapPossible = false;
}

void CardGestures::fieldEnded(CardSprite* card, engine::EventListenerTouchOneByOne* listener, Touch* touch) {
    if (card != touchedCard) {
        return;
    }
    engine::RefPtr<CardSprite> held(card);
    FieldModel& model = editor_.model();
    editor_.gestureLayer()->unschedule(autoscrollKey);
    if (dragging) {
        listener->setSwallowTouches(false);
        bool removed = false;
        engine::Vector<CardSprite*> group = model.getDragGroup();
        for (CardSprite* member : group) {
            member->setOpacity(255);
            removed = dropOnTrash(member, touch->getLocation()) || removed;
        }
        editor_.saveField();
        engine::Sprite* trash = editor_.getTrashIcon();
        trash->stopAllActions();
        if (removed) {
            trash->runAction(engine::Sequence::create(
                engine::FadeIn::create(0), engine::DelayTime::create(0.2f),
                engine::CallFunc::create([trash] { trash->setTexture(trashPicture); }),
                engine::DelayTime::create(0.1f), engine::FadeOut::create(0.2f)));
        } else {
            trash->runAction(engine::FadeOut::create(0.2f));
        }
    }
    moveDistance += touch->getDelta().length();
    bool quick = moveDistance < tapDistance && now() - touchStartTime < tapTime;
    auto* inputCard = dynamic_cast<InputCardSprite*>(card);
    if (quick && inputCard && !card->isFlipping() && model.isOnField(card)) {
        editor_.openNumberInput(inputCard);
    }
    resetFieldTouch();
}

void CardGestures::fieldCancelled(CardSprite* card, engine::EventListenerTouchOneByOne* listener) {
    if (card != touchedCard) {
        return;
    }
    editor_.gestureLayer()->unschedule(autoscrollKey);
    listener->setSwallowTouches(false);
    if (dragging) {
        for (CardSprite* member : editor_.model().getDragGroup()) {
            member->setOpacity(255);
            member->setColor(noTint);
        }
        editor_.getTrashIcon()->stopAllActions();
        editor_.getTrashIcon()->runAction(engine::FadeOut::create(0.2f));
        editor_.saveField();  // the cards stay where the finger left them
    }
    resetFieldTouch();
}

void CardGestures::resetFieldTouch() {
    FieldModel& model = editor_.model();
    touchedCard = nullptr;
    tapPossible = true;
    dragging = false;
    overTrash = false;
    touchSerial = (touchSerial + 1) % 10;
    model.endDrag();
}

bool CardGestures::dropRemovedCards() {
    FieldModel& model = editor_.model();
    const bool heldGone = touchedCard && !model.isOnField(touchedCard.get());
    const bool newGone = newFieldCard && !model.isOnField(newFieldCard.get());
    if (!heldGone && !newGone) {
        return false;
    }
    editor_.gestureLayer()->unschedule(autoscrollKey);
    if (heldGone) {
        // The finger that held it may never lift on its listener again.
        for (CardSprite* member : model.getDragGroup()) {
            if (model.isOnField(member)) {
                member->setOpacity(255);
                member->setColor(noTint);
            }
        }
        if (dragging) {
            editor_.getTrashIcon()->stopAllActions();
            editor_.getTrashIcon()->runAction(engine::FadeOut::create(0.2f));
            editor_.saveField();
        }
        resetFieldTouch();
    }
    if (newGone) {
        // The finger stays on the tray listener until it lifts, but carries nothing.
        if (trayGhost) {
            trayGhost->removeFromParent();
        }
        trayGhost = nullptr;
        newFieldCard = nullptr;
        model.endDrag();
    }
    return true;
}

// ---- edge scrolling ----

float CardGestures::screenTop() const {
    return editor_.gestureLayer()->getContentSize().height;
}

void CardGestures::armAutoscroll(CardSprite* card) {
    autoscrollArmed = false;
    float q = card->getContentSize().height * 0.25f * editor_.getFieldView()->getZoom();
    float y = worldPosition(card).y;
    autoscrollBottom = y - q;
    autoscrollTop = y + q;
    const float H = screenTop();
    autoscrollArmed = autoscrollBottom >= q + edgeMargin && autoscrollTop <= H - edgeMargin - q;
    editor_.gestureLayer()->unschedule(autoscrollKey);
    editor_.gestureLayer()->schedule([this](float) { autoscroll(); }, autoscrollKey);
}

void CardGestures::autoscroll() {
    if (dropRemovedCards() || overTrash) {
        return;
    }
    CardSprite* card = newFieldCard ? newFieldCard.get() : touchedCard.get();
    if (!card || !card->getParent()) {
        return;
    }
    FieldScrollView* view = editor_.getFieldView();
    FieldModel& model = editor_.model();
    const float H = screenTop();
    float zoom = view->getZoom();
    float q = card->getContentSize().height * 0.25f * zoom;
    float y = worldPosition(card).y;
    float b = y - q;
    float t = y + q;
    if (!autoscrollArmed) {
        // A card that starts near an edge must first move away from it.
        if (autoscrollBottom < edgeMargin && b > autoscrollBottom - edgeMargin && b < q + edgeMargin) {
            return;
        }
        if (autoscrollTop > H - edgeMargin && t > H - edgeMargin - q && t < autoscrollTop + edgeMargin) {
            return;
        }
        autoscrollArmed = true;
    }
    Vec2 offset = view->getScrollOffset();
    if (b < edgeMargin && offset.y < 0) {
        float s = (b - edgeMargin) / 5 - 5;
        Vec2 next = offset - Vec2(0, s);
        if (next.y > view->highestOffset().y) {
            next.y = view->highestOffset().y;
            s = offset.y;
        }
        view->setScrollOffset(next, false);
        if (!card->isAttached()) {
            model.dragCards(card, Vec2(0, s / zoom));
        }
    }
    if (t > H - edgeMargin && offset.y > view->lowestOffset().y) {
        float s = (t - (H - edgeMargin)) / 5 + 5;
        Vec2 next = offset - Vec2(0, s);
        if (next.y < view->lowestOffset().y) {
            s = offset.y - view->lowestOffset().y;
            next.y = view->lowestOffset().y;
        }
        view->setScrollOffset(next, false);
        if (!card->isAttached()) {
            model.dragCards(card, Vec2(0, s / zoom));
        }
    }
}

// ---- row buttons ----

engine::Rect CardGestures::rowButtonHitArea(engine::Sprite* button) const {
    float zoom = editor_.getFieldView()->getZoom();
    engine::Rect box = button->getBoundingBox();
    Vec2 origin = button->getParent()->convertToWorldSpace(box.origin);
    engine::Size size = box.size;
    origin -= Vec2(size.width / 1.5f, size.height / 1.5f) * zoom;
    return engine::Rect(origin, size * (1.5f * zoom));
}

void CardGestures::installRowButtonListeners() {
    for (const FieldRow& row : editor_.model().getRows()) {
        for (bool isAdd : {true, false}) {
            engine::Sprite* button = isAdd ? row.addButton.get() : row.deleteButton.get();
            auto* listener = engine::EventListenerTouchOneByOne::create();
            listener->setSwallowTouches(true);
            listener->onTouchBegan = [this, button](Touch* touch, engine::Event*) {
                if (!rowButtonHitArea(button).containsPoint(touch->getLocation())) {
                    return false;
                }
                button->setOpacity(192);
                return true;
            };
            listener->onTouchEnded = [this, button, isAdd](Touch* touch, engine::Event*) {
                button->setOpacity(255);
                if (!rowButtonHitArea(button).containsPoint(touch->getLocation())) {
                    return;
                }
                if (isAdd) {
                    editor_.model().insertRow(button->getTag());
                } else {
                    editor_.model().deleteRow(button->getTag());
                }
                // The shifted rows are the program now: keep them.
                editor_.saveField();
            };
            listener->onTouchCancelled = [button](Touch*, engine::Event*) { button->setOpacity(255); };
            button->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
        }
    }
}
