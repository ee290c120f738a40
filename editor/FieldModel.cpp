/*
 * Keeps the editor's field: a scrolling view whose container holds a white backdrop, a fixed
 * column of row slots and the placed cards. Per-card usage counts are kept in step as cards are
 * created and removed. Cards link to slots through their connectors, and to the cards in
 * neighbouring rows through up and down. A drag fills dragGroup with holdCard or collectBlock,
 * calls dragCards for each move (clamp, wait out a snap, move, cut links, snap again) and ends
 * with endDrag. Inserting and deleting rows move attached cards between slots, sending any card
 * pushed off or deleted to the trash icon.
 */
#include "editor/FieldModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "editor/EditorLayout.h"
#include "editor/InputCardSprite.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/LayerColor.h"

using engine::Vec2;

namespace {

constexpr const char* kTrashImage = "res/r_card_clean.png";
constexpr const char* kTrashOnImage = "res/r_card_clean_on.png";
constexpr float kContentWidthFactor = 1.5f;
// The content is these multiples of the visible size; buildRows gives the backdrop the same height
// factor.
constexpr float kContentHeightFactor = 7.33f;

engine::Size visibleSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

}  // namespace

FieldScrollView* FieldModel::createFieldView(FieldScrollViewDelegate* delegate) {
    const engine::Size visible = visibleSize();
    FieldScrollView* view = FieldScrollView::create(visible);
    view->delegate = delegate;
    view->setContentSize(
        engine::Size(visible.width * kContentWidthFactor, visible.height * kContentHeightFactor));
    view->setScrollOffset(Vec2(0, view->lowestOffset().y), false);
    view->setZoom(1.0f);
    view->minZoom = 0.5f;
    view->maxZoom = 1.0f;
    view->setScrollAxes(ScrollAxes::Vertical);
    view->elastic = false;
    return view;
}

FieldModel::FieldModel(FieldScrollView* fieldView) : fieldView_(fieldView), programRows_(rows_) {
    // There is one counter per card of each catalogue set, all starting at zero. createCard,
    // removeCard and discardAllCards keep each equal to that card's count on the field.
    usageCounts.resize(CardCatalogue::cardSetCount);
    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        usageCounts[set].assign(CardCatalogue::cardCount(set), 0);
    }
}

FieldModel::~FieldModel() = default;

std::unique_ptr<FieldModel> FieldModel::create(FieldScrollView* fieldView) {
    if (!fieldView) {
        return nullptr;
    }
    // A null view or a row that fails to build gives nullptr, so a returned model always holds
    // kRowCount rows.
    std::unique_ptr<FieldModel> model(new FieldModel(fieldView));
    if (!model->buildRows()) {
        std::fprintf(stderr, "field not built: the row pictures cannot be loaded\n");
        return nullptr;
    }
    return model;
}

bool FieldModel::buildRows() {
    const engine::Size visible = visibleSize();
    auto* background = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), visible.width * 2,
                                                  visible.height * kContentHeightFactor);
    // The backdrop spans x from -0.5 to 1.5 visible widths, covering the 1.5-width content and
    // half a screen to its left; z -1 keeps it below the rows and cards.
    background->setPosition(Vec2(-visible.width * 0.5f, 0));
    getField()->addChild(background, -1);
    rows_.reserve(kRowCount);
    for (int index = 0; index < kRowCount; ++index) {
        std::optional<FieldRow> row = FieldRow::create(index, getField());
        if (!row) {
            return false;
        }
        rows_.push_back(std::move(*row));
    }
    // Slots are linked like a list; these links never change.
    for (int index = 1; index < kRowCount; ++index) {
        rows_[index].slotCard->up = rows_[index - 1].slotCard.get();
        rows_[index - 1].slotCard->down = rows_[index].slotCard.get();
    }
    return true;
}

engine::Node* FieldModel::getField() const {
    return fieldView_->getContainer();
}

float FieldModel::zoom() const {
    return getField()->getScale();
}

int FieldModel::snapDistance() const {
    // The snap reach is fixed on screen. At zoom 0.5 it becomes twice as many field units, and the
    // cast truncates it to whole units.
    return static_cast<int>(kSnapScreenDistance / zoom());
}

// Returns -1 for null or for a card that no row reports as its card.
int FieldModel::rowOf(const CardSprite* card) const {
    if (!card) {
        return -1;
    }
    for (const FieldRow& row : rows_) {
        if (row.card() == card) {
            return row.index;
        }
    }
    return -1;
}

// ---- cards

bool FieldModel::isCatalogueCard(int cardIndex, int cardSet) const {
    // usageCounts is sized from the catalogue, so passing this check means both values can index
    // usageCounts.
    return cardSet >= 0 && static_cast<std::size_t>(cardSet) < usageCounts.size() && cardIndex >= 0 &&
           static_cast<std::size_t>(cardIndex) < usageCounts[static_cast<std::size_t>(cardSet)].size();
}

CardSprite* FieldModel::createCard(int cardIndex, int cardSet, Vec2 position, uint8_t opacity) {
    if (!isCatalogueCard(cardIndex, cardSet)) {
        std::fprintf(stderr, "card skipped: tab %d index %d is not in the card catalogue\n", cardSet,
                     cardIndex);
        return nullptr;
    }
    DeviceManager* devices = DeviceManager::getInstance();
    const auto index = static_cast<uint32_t>(cardIndex);
    const auto set = static_cast<uint32_t>(cardSet);
    const CardCode code = devices->getCardCode(index, set);
    const std::string front = devices->getCardImage(index, set);
    const std::string back = devices->getCardCodeImage(index, set);
    CardSprite* card = nullptr;
    // Input cards get their own subclass, built with the input layout and multiplier from the
    // device manager. Any card with a non-empty back path gets a flick mark.
    if (code.kind == CardKind::input) {
        card = InputCardSprite::create(front, back, devices->getInputLayout(index, set), code.multiplier);
    } else {
        card = CardSprite::create(front, back);
    }
    if (!card) {
        std::fprintf(stderr, "card skipped: tab %d index %d has no picture\n", cardSet, cardIndex);
        return nullptr;
    }
    card->setPosition(position);
    // Through the override this fades only the picture, not the flick mark.
    card->setOpacity(opacity);
    // New cards enter at kNewCardZOrder; raiseGroup later renumbers all z-orders to 1..N.
    getField()->addChild(card, kNewCardZOrder);
    card->cardIndex = cardIndex;
    card->cardSet = cardSet;
    fieldCards.pushBack(card);
    usageCounts[set][index] += 1;
    refreshUsageLabel(cardIndex, cardSet);
    // The connector point is the middle of the card's left edge in card space, facing (1, 0).
    // findSnapSlot accepts a slot only when matchAngle of the two facings gives 180.
    card->connector.configure(Vec2(0, card->getContentSize().height * 0.5f), Vec2(1, 0));
    card->connector.partner = nullptr;
    if (cardListenerInstaller) {
        cardListenerInstaller(card);
    }
    return card;
}

CardSprite* FieldModel::restoreCard(int cardIndex, int cardSet, Vec2 position, int zOrder,
                                    const std::string& value) {
    CardSprite* card = createCard(cardIndex, cardSet, position, 255);
    if (!card) {
        return nullptr;
    }
    // The saved z-order is restored as given; the next raiseGroup renumbers it into 1..N while
    // keeping the stacking.
    card->setLocalZOrder(zOrder);
    card->setValue(value);
    // The card is not in the drag group, so it attaches without moving.
    dragCards(card, Vec2());
    // dragCards leaves snapTarget on the slot it snapped to; a restore is no drag, so it is
    // cleared.
    snapTarget = nullptr;
    return card;
}

void FieldModel::refreshUsageLabel(int cardIndex, int cardSet) {
    if (usageLabelRefresher) {
        usageLabelRefresher(cardIndex, cardSet);
    }
}

// The partner's link is cleared only if it points back here, so a slot already taken by another
// card keeps that link. A freed partner gets the free tint.
void FieldModel::detach(CardConnector& connector) {
    CardSprite* partner = connector.partner;
    if (!partner) {
        return;
    }
    if (partner->connector.partner == connector.owner) {
        partner->connector.partner = nullptr;
        partner->setColor(kFreeTint);
    }
    connector.partner = nullptr;
}

void FieldModel::forgetLinksTo(CardSprite* card) {
    // A removed card is destroyed after its flight; no link may outlive it.
    for (CardSprite* other : fieldCards) {
        if (other->up == card) {
            other->up = nullptr;
        }
        if (other->down == card) {
            other->down = nullptr;
        }
    }
    card->up = card->down = nullptr;
}

Vec2 FieldModel::trashPositionInField() const {
    engine::Node* parent = trashIcon->getParent();
    // The icon may sit outside the field, so its position goes through world space into field
    // space. The flight then ends over the icon at any scroll or zoom.
    const Vec2 world =
        parent ? parent->convertToWorldSpace(trashIcon->getPosition()) : trashIcon->getPosition();
    return getField()->convertToNodeSpace(world);
}

void FieldModel::removeCard(CardSprite* card) {
    if (!isOnField(card)) {
        return;
    }
    // Keeps a reference to the card for the rest of the method while it leaves fieldCards.
    engine::RefPtr<CardSprite> keep(card);
    detach(card->connector);
    usageCounts[static_cast<std::size_t>(card->cardSet)][static_cast<std::size_t>(card->cardIndex)] -= 1;
    refreshUsageLabel(card->cardIndex, card->cardSet);
    fieldCards.eraseObject(card);
    forgetLinksTo(card);
    if (snapTarget == card) {
        snapTarget = nullptr;
    }
    card->setColor(kFreeTint);
    // Listeners are removed recursively (the flick mark's included), so touches no longer reach
    // the card in flight. A running row shift is stopped so it does not pull against the flight.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(card, true);
    card->stopActionByTag(kRowShiftActionTag);
    card->getImage()->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.2f), engine::FadeOut::create(0.1f)));
    const Vec2 destination = trashIcon ? trashPositionInField() : card->getPosition();
    // The card flies 0.2 s while shrinking to 0.1, waits 0.1 s, and is removed at 0.3 s. Its
    // picture waits 0.2 s and fades over 0.1 s, so the fade ends as the card goes.
    card->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.2f, destination), engine::ScaleTo::create(0.2f, 0.1f)),
        engine::DelayTime::create(0.1f), engine::RemoveSelf::create(true)));
}

void FieldModel::discardAllCards() {
    // Drag state is cleared first so nothing refers to the removed cards; unlike removeCard, cards
    // leave at once with no flight.
    dragGroup.clear();
    snapTarget = nullptr;
    snapDrift = Vec2();
    while (!fieldCards.empty()) {
        engine::RefPtr<CardSprite> card(fieldCards.back());
        detach(card->connector);
        usageCounts[static_cast<std::size_t>(card->cardSet)][static_cast<std::size_t>(card->cardIndex)] -= 1;
        fieldCards.erase(fieldCards.size() - 1);
        forgetLinksTo(card.get());
        engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(card.get(),
                                                                                             true);
        card->stopAllActions();
        card->removeFromParentAndCleanup(true);
        // This runs after removal; the card's index and set are still read through the local
        // reference.
        refreshUsageLabel(card->cardIndex, card->cardSet);
    }
}

bool FieldModel::placeOnRow(CardSprite* card, int row) {
    if (!isOnField(card) || row < -1 || row >= kRowCount) {
        return false;
    }
    // Row -1 frees the card from its slot. A slot held by a different card refuses the card, and
    // connect releases the card's current slot.
    if (row == -1) {
        detach(card->connector);
        return true;
    }
    CardSprite* slot = rows_[static_cast<std::size_t>(row)].slotCard.get();
    if (slot->connector.partner && slot->connector.partner != card) {
        return false;
    }
    connect(card, slot);
    return true;
}

void FieldModel::flashTrash() {
    if (!trashIcon) {
        return;
    }
    engine::RefPtr<engine::Sprite> icon = trashIcon;
    // The icon fades in over 0.05 s, shows the lit picture for 0.2 s, then the plain picture for
    // 0.1 s, then fades out over 0.2 s. Each lambda holds its own reference to the icon.
    icon->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.05f), engine::CallFunc::create([icon] { icon->setTexture(kTrashOnImage); }),
        engine::DelayTime::create(0.2f), engine::CallFunc::create([icon] { icon->setTexture(kTrashImage); }),
        engine::DelayTime::create(0.1f), engine::FadeOut::create(0.2f)));
}

// ---- rows

void FieldModel::shiftCard(int fromRow, int toRow) {
    // Moves whatever card holds fromRow into toRow's slot and gives toRow fromRow's tint. Callers
    // order the shifts so that toRow is already free.
    CardSprite* from = rows_[static_cast<std::size_t>(fromRow)].slotCard.get();
    CardSprite* to = rows_[static_cast<std::size_t>(toRow)].slotCard.get();
    if (CardSprite* card = from->connector.partner) {
        // A shift still running from an earlier tap is replaced; the new one
        // starts from where the card is now.
        card->stopActionByTag(kRowShiftActionTag);
        // The offset is measured between connector points in field space, so the card's connector
        // lands on the new slot's. The links move at once while the card glides.
        const Vec2 target = card->getPosition() + (to->connector.fieldPosition(getField()) -
                                                   card->connector.fieldPosition(getField()));
        engine::Action* move = engine::MoveTo::create(kRowShiftSeconds, target);
        move->setTag(kRowShiftActionTag);
        card->runAction(move);
        to->connector.partner = card;
        card->connector.partner = to;
    }
    to->setColor(from->getColor());
    from->setColor(kFreeTint);
    from->connector.partner = nullptr;
}

void FieldModel::insertRow(int row) {
    if (row < 0 || row >= kRowCount) {
        return;
    }
    // The walk runs from the bottom so each destination is already empty. Example with 5 rows and
    // row 2: row 4's card is trashed, then 3 goes to 4, then 2 goes to 3, leaving row 2 free.
    for (int d = kRowCount - 1; d >= row; --d) {
        if (d == kRowCount - 1) {
            CardSprite* slot = rows_.back().slotCard.get();
            if (CardSprite* card = slot->connector.partner) {
                removeCard(card);
                slot->connector.partner = nullptr;
                flashTrash();
            }
        } else {
            shiftCard(d, d + 1);
        }
    }
}

void FieldModel::deleteRow(int row) {
    if (row < 0 || row >= kRowCount) {
        return;
    }
    CardSprite* slot = rows_[static_cast<std::size_t>(row)].slotCard.get();
    // The deleted row's card is trashed first. Rows below then move up one each, top down, so
    // every destination is free and the last row ends free.
    if (CardSprite* card = slot->connector.partner) {
        removeCard(card);
        slot->connector.partner = nullptr;
        flashTrash();
    }
    for (int d = row + 1; d < kRowCount; ++d) {
        shiftCard(d, d - 1);
    }
}

// ---- dragging

void FieldModel::holdCard(CardSprite* card) {
    dragGroup.clear();
    dragGroup.pushBack(card);
    // A single-card group is raised above all other cards.
    raiseGroup();
}

void FieldModel::stickToSlot(CardSprite* card) {
    // Only an attached card sticks; dragCards then holds it in place until the drift passes the
    // snap distance.
    if (card->isAttached()) {
        snapTarget = card->connector.partner;
    }
}

void FieldModel::unstick() {
    snapTarget = nullptr;
}

void FieldModel::endDrag() {
    snapTarget = nullptr;
    snapDrift = Vec2();
    dragGroup.clear();
}

void FieldModel::collectBlock(CardSprite* card) {
    dragGroup.clear();
    CardSprite* next = card;
    // Follows the rows downward: through the next slot's card when the card is attached, otherwise
    // through down. contains stops the walk if the links loop.
    while (next && !dragGroup.contains(next)) {
        dragGroup.pushBack(next);
        CardSprite* slot = next->connector.partner;
        if (slot) {
            next = slot->down ? slot->down->connector.partner : nullptr;
        } else {
            next = next->down;
        }
    }
}

void FieldModel::raiseGroup() {
    // Bring the z-orders to 1..N first (removed cards leave gaps, loaded ones
    // may be anything), keeping the stacking, so that raising keeps them 1..N.
    std::vector<CardSprite*> order(fieldCards.begin(), fieldCards.end());
    std::stable_sort(order.begin(), order.end(), [](const CardSprite* a, const CardSprite* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i]->setLocalZOrder(static_cast<int>(i + 1));
    }
    const int top = static_cast<int>(fieldCards.size());
    // Walking the group back to front leaves its first card on top. Example: C1 A2 D3 B4 E5 with
    // group [A, B]. B goes to 5 (E drops to 4); then A goes to 5, giving C1 D2 E3 B4 A5.
    for (std::size_t i = dragGroup.size(); i-- > 0;) {
        CardSprite* raised = dragGroup[i];
        // A card no longer on the field is skipped so it takes no z-order.
        if (!fieldCards.contains(raised)) {
            continue;
        }
        const int z = raised->getLocalZOrder();
        for (CardSprite* other : fieldCards) {
            if (other->getLocalZOrder() > z) {
                other->setLocalZOrder(other->getLocalZOrder() - 1);
            }
        }
        raised->setLocalZOrder(top);
    }
}

CardSprite* FieldModel::findSnapSlot(CardSprite* card) const {
    const Vec2 point = card->connector.fieldPosition(getField());
    const float reach = static_cast<float>(snapDistance());
    const FieldRow* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const FieldRow& row : rows_) {
        const CardSprite* partner = row.slotCard->connector.partner;
        // A card that is itself a slot is skipped, as is a slot held by another card; a slot the
        // card already holds stays a candidate.
        if (row.slotCard.get() == card || (partner && partner != card)) {
            continue;
        }
        const float distance = point.distance(row.connectorPoint);
        if (distance < reach && distance < bestDistance) {
            best = &row;
            bestDistance = distance;
        }
    }
    // Only the nearest candidate is tried.
    if (!best ||
        CardConnector::matchAngle(card->connector.fieldFacing(getField()), best->connectorFacing) != 180) {
        return nullptr;
    }
    return best->slotCard.get();
}

void FieldModel::connect(CardSprite* card, CardSprite* slot) {
    // A card holds one slot at a time: leaving another one frees it.
    if (card->connector.partner && card->connector.partner != slot) {
        detach(card->connector);
    }
    card->connector.partner = slot;
    slot->connector.partner = card;
    // up and down are rebuilt from the neighbouring slots' cards and linked back, so row links
    // follow the slot column.
    card->up = nullptr;
    if (slot->up && slot->up->connector.partner) {
        card->up = slot->up->connector.partner;
        card->up->down = card;
    }
    card->down = nullptr;
    if (slot->down && slot->down->connector.partner) {
        card->down = slot->down->connector.partner;
        card->down->up = card;
    }
    slot->setColor(kTakenSlotTint);
}

void FieldModel::snapToNearest(CardSprite* card) {
    if (!card) {
        return;
    }
    if (CardSprite* slot = findSnapSlot(card)) {
        connect(card, slot);
    }
}

void FieldModel::moveGroup(Vec2 by) {
    for (CardSprite* card : dragGroup) {
        card->setPosition(card->getPosition() + by);
    }
}

void FieldModel::dragCards(CardSprite* lead, Vec2 delta) {
    if (!lead) {
        return;
    }
    engine::Node* field = getField();
    // 1. The group's extremes, the lead included.
    CardSprite* top = lead;
    CardSprite* bottom = lead;
    CardSprite* left = lead;
    CardSprite* right = lead;
    // Extremes are found by position; on ties the earlier card is kept.
    auto consider = [&](CardSprite* card) {
        const Vec2 p = card->getPosition();
        top = p.y > top->getPositionY() ? card : top;
        bottom = p.y < bottom->getPositionY() ? card : bottom;
        left = p.x < left->getPositionX() ? card : left;
        right = p.x > right->getPositionX() ? card : right;
    };
    for (CardSprite* card : dragGroup) {
        consider(card);
    }

    // 2. Between the tray and the right edge of the screen, in world units
    // (delta and the drift are field units, so they are scaled by the zoom).
    const float scale = zoom();
    const float leftEdge =
        field->convertToWorldSpace(left->getPosition()).x - left->getContentSize().width * 0.5f * scale;
    const float rightEdge =
        field->convertToWorldSpace(right->getPosition()).x + right->getContentSize().width * 0.5f * scale;
    const float screenRight = visibleSize().width - kRightMargin;
    // Example at zoom 0.5: leftEdge is 300, the tray ends at 275, the drift is 0 and delta.x is
    // -80. Since -40 + 300 = 260 < 275, delta.x becomes (275 - 300) / 0.5 = -50, which puts the
    // left edge exactly at the tray.
    if ((snapDrift.x + delta.x) * scale + leftEdge < EditorLayout::trayWidth) {
        delta.x = (EditorLayout::trayWidth - leftEdge) / scale - snapDrift.x;
    } else if ((snapDrift.x + delta.x) * scale + rightEdge > screenRight) {
        delta.x = (screenRight - rightEdge) / scale - snapDrift.x;
    }

    // 3. Between the bottom and the top of the field.
    const float contentHeight = fieldView_->getContentSize().height;
    const float bottomLimit = bottom->getContentSize().height * 0.5f;
    const float topLimit = contentHeight - top->getContentSize().height * 0.5f;
    // The vertical limits are in field units against the content height; including the drift keeps
    // a stuck group's jump inside them too.
    if (bottom->getPositionY() + delta.y + snapDrift.y < bottomLimit) {
        delta.y = bottomLimit - bottom->getPositionY() - snapDrift.y;
    } else if (top->getPositionY() + delta.y + snapDrift.y > topLimit) {
        delta.y = topLimit - top->getPositionY() - snapDrift.y;
    }

    // 4. A stuck group waits for the finger to drift past the snap distance,
    // then jumps by the whole drift, which already holds this delta.
    if (snapTarget) {
        snapDrift += delta;
        if (snapDrift.length() <= static_cast<float>(snapDistance())) {
            return;
        }
        moveGroup(snapDrift);
        // Every card in the group is freed, not only the lead, since snapToNearest attached the
        // others as well.
        for (CardSprite* card : dragGroup) {
            detach(card->connector);
        }
        snapTarget = nullptr;
        snapDrift = Vec2();
        delta = Vec2();
    }

    // 5. Free movement; links to cards left behind are cut on both sides.
    moveGroup(delta);
    for (CardSprite* card : dragGroup) {
        // A left-behind card's link is cleared only while it still points back, so links it holds
        // to other cards survive.
        if (card->up && !dragGroup.contains(card->up)) {
            if (card->up->down == card) {
                card->up->down = nullptr;
            }
            card->up = nullptr;
        }
        if (card->down && !dragGroup.contains(card->down)) {
            if (card->down->up == card) {
                card->down->up = nullptr;
            }
            card->down = nullptr;
        }
    }

    // 6. Snap the lead and let the others find their slots where they land.
    CardSprite* slot = findSnapSlot(lead);
    if (!slot) {
        return;
    }
    connect(lead, slot);
    // Setting snapTarget makes the next moves wait for the drift before the group leaves the slot.
    snapTarget = slot;
    // The whole group moves by the lead's connector offset, so the others keep their places around
    // it and then try their own nearest slots.
    moveGroup(slot->connector.fieldPosition(field) - lead->connector.fieldPosition(field));
    for (CardSprite* card : dragGroup) {
        if (card != lead) {
            snapToNearest(card);
        }
    }
}
