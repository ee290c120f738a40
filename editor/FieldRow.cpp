#include "editor/FieldRow.h"

#include <string>

#include "editor/EditorLayout.h"
#include "engine/core/Director.h"

engine::Vec2 FieldRow::tileCentre(int index, float tileHeight) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const double x = (double(visible.width) - EditorLayout::trayWidth) * 0.5 + EditorLayout::trayWidth - 142;
    // In double so that forty rows down the pitch adds up exactly.
    const double top = double(visible.height) * 7.33 - 50;
    const double y = top - (index + 0.5) * double(tileHeight);
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::optional<FieldRow> FieldRow::create(int index, engine::Node* field) {
    FieldRow row;
    row.index = index;
    row.lineNumber = 10 * (index + 1);
    row.numberTile = CardSprite::create(kNumberTileImage);
    row.slotCard = CardSprite::create(kSlotImage);
    if (!row.numberTile || !row.slotCard) {
        return std::nullopt;
    }
    const engine::Size tile = row.numberTile->getContentSize();
    const engine::Size slot = row.slotCard->getContentSize();
    const engine::Vec2 centre = tileCentre(index, tile.height);
    row.numberTile->setPosition(centre);
    row.slotCard->setPosition(engine::Vec2(centre.x + tile.width / 2 + slot.width / 2, centre.y));
    row.slotCard->connector.configure(engine::Vec2(5, slot.height * 0.5f), engine::Vec2(-1, 0));

    row.lineLabel = engine::LabelAtlas::create(std::to_string(row.lineNumber), kLineNumberDigits, 9, 11, '0');
    row.lineLabel->setAnchorPoint(engine::Vec2(1, 0.5f));
    row.lineLabel->setPosition(engine::Vec2(centre.x + tile.width / 2 - 5, centre.y));
    row.lineLabel->setScale(1.5f);

    row.addButton = engine::Sprite::create(kAddButtonImage);
    row.deleteButton = engine::Sprite::create(kDeleteButtonImage);
    const float buttonX = centre.x - tile.width / 2 - row.addButton->getContentSize().width / 2;
    row.addButton->setPosition(engine::Vec2(buttonX, centre.y + tile.height / 2));
    row.deleteButton->setPosition(
        engine::Vec2(centre.x - tile.width / 2 - row.deleteButton->getContentSize().width / 2, centre.y));

    field->addChild(row.numberTile.get(), 0);
    field->addChild(row.slotCard.get(), 0);
    field->addChild(row.lineLabel.get(), 0);
    field->addChild(row.addButton.get(), 0, index);
    field->addChild(row.deleteButton.get(), 0, index);
    row.connectorPoint = row.slotCard->connector.fieldPosition(field);
    row.connectorFacing = row.slotCard->connector.fieldFacing(field);
    return row;
}
