#include "editor/LoopBandView.h"

#include <algorithm>
#include <optional>

#include "cards/DeviceManager.h"
#include "engine/render/LayerColor.h"

using engine::Color4B;

namespace {

engine::LayerColor* box(engine::Node* parent, const Color4B& colour, float x, float y, float width,
                        float height) {
    auto* layer = engine::LayerColor::create(colour, std::max(width, 0.0f), std::max(height, 0.0f));
    layer->setPosition(x, y);
    parent->addChild(layer);
    return layer;
}

// A dashed line from `from` to `to` along one axis, as boxes.
void dashes(engine::Node* parent, const Color4B& colour, bool vertical, float from, float to, float across,
            float thickness) {
    const float step = LoopBandView::dashLength + LoopBandView::dashGap;
    for (float at = from; at < to; at += step) {
        const float length = std::min(LoopBandView::dashLength, to - at);
        if (vertical) {
            box(parent, colour, across, at, thickness, length);
        } else {
            box(parent, colour, at, across, length, thickness);
        }
    }
}

}  // namespace

LoopBandView::LoopBandView(FieldModel& model) : model_(model) {
    layer_ = engine::Node::create();
    // Above the rows, below every card (cards keep z-orders from 1 up).
    model_.getField()->addChild(layer_.get(), 0);
    refresh();
}

LoopBandView::~LoopBandView() {
    if (layer_) {
        layer_->removeFromParent();
    }
}

float LoopBandView::rowMiddle(int row) const {
    return model_.getRow(row).numberTile->getPositionY();
}

float LoopBandView::rowTop(int row) const {
    return rowMiddle(row) + model_.getRow(row).numberTile->getContentSize().height * 0.5f;
}

float LoopBandView::rowBottom(int row) const {
    return rowMiddle(row) - model_.getRow(row).numberTile->getContentSize().height * 0.5f;
}

float LoopBandView::columnX(int column) const {
    const CardSprite* slot = model_.getRow(0).slotCard.get();
    const float slotRight = slot->getPositionX() + slot->getContentSize().width * 0.5f;
    return slotRight + gapToSlot + static_cast<float>(column) * columnPitch;
}

void LoopBandView::refresh() {
    std::vector<std::optional<CardLoop>> parts;
    auto* device = DeviceManager::getInstance();
    for (const FieldRow& row : model_.getRows()) {
        const CardSprite* card = row.card();
        if (!card) {
            parts.emplace_back();
            continue;
        }
        parts.emplace_back(
            device->getCardCode(static_cast<uint32_t>(card->cardIndex), static_cast<uint32_t>(card->cardSet))
                .loop);
    }
    bands_ = LoopBands::pair(parts);
    layer_->removeAllChildren();
    for (const LoopBand& band : bands_) {
        drawBand(band);
    }
    for (CardSprite* card : model_.fieldCards) {
        markFreeCard(card);
    }
}

void LoopBandView::drawBand(const LoopBand& band) {
    const Color4B colour = band.isOpen() ? openColour : band.endless ? endlessColour : repeatColour;
    const float x = columnX(band.column);
    // The bar runs from the middle of the start card to the middle of the end
    // card; an open side runs to the edge of the program's first or last row.
    const float top =
        band.startRow >= 0 ? rowMiddle(band.startRow) + tickHeight * 0.5f : rowTop(band.fromRow);
    const float bottom =
        band.endRow >= 0 ? rowMiddle(band.endRow) - tickHeight * 0.5f : rowBottom(band.toRow);
    if (band.isOpen()) {
        dashes(layer_.get(), colour, true, bottom, top, x, bandWidth);
    } else {
        box(layer_.get(), colour, x, bottom, bandWidth, top - bottom);
    }
    // Ticks reach from the cards' right edge to the bar.
    const CardSprite* slot = model_.getRow(0).slotCard.get();
    const float cardRight = slot->getPositionX() + slot->getContentSize().width * 0.5f - 30;
    for (int row : {band.startRow, band.endRow}) {
        if (row >= 0) {
            box(layer_.get(), colour, cardRight, rowMiddle(row) - tickHeight * 0.5f,
                x + bandWidth - cardRight, tickHeight);
        }
    }
}

void LoopBandView::markFreeCard(CardSprite* card) {
    engine::Node* mark = card->getChildByTag(freeMarkTag);
    const bool free = card->connector.partner == nullptr;
    if (!free) {
        if (mark) {
            card->removeChild(mark, true);
        }
        return;
    }
    if (mark) {
        return;
    }
    auto* frame = engine::Node::create();
    frame->setTag(freeMarkTag);
    const engine::Size size = card->getContentSize();
    box(frame, freeVeil, 0, 0, size.width, size.height);
    // A dashed outline just outside the card.
    const float t = 4;
    const float out = 3;
    dashes(frame, freeOutline, false, -out - t, size.width + out + t, -out - t, t);
    dashes(frame, freeOutline, false, -out - t, size.width + out + t, size.height + out, t);
    dashes(frame, freeOutline, true, -out, size.height + out, -out - t, t);
    dashes(frame, freeOutline, true, -out, size.height + out, size.width + out, t);
    card->addChild(frame, 100);
}
