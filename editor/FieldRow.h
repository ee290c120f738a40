#pragma once

#include <optional>

#include "editor/CardSprite.h"
#include "engine/core/RefPtr.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"

// One numbered program row of the field: its number tile, its slot (which
// carries the row's connector), its line-number label and its add and delete
// buttons. Rows are built once and never move.
class FieldRow {
  public:
    static constexpr const char* kNumberTileImage = "res/r_field_no.png";
    static constexpr const char* kSlotImage = "res/r_field.png";
    static constexpr const char* kLineNumberDigits = "res/r_field_num.png";
    static constexpr const char* kAddButtonImage = "res/r_btn_add.png";
    static constexpr const char* kDeleteButtonImage = "res/r_btn_delete.png";

    // Builds row index into field; nothing when the tile or slot picture is
    // missing (the row geometry comes from their sizes).
    static std::optional<FieldRow> create(int index, engine::Node* field);
    // The centre of row index's number tile in field coordinates.
    static engine::Vec2 tileCentre(int index, float tileHeight);

    int index = 0;
    int lineNumber = 0;
    engine::RefPtr<CardSprite> numberTile;
    engine::RefPtr<CardSprite> slotCard;
    engine::RefPtr<engine::LabelAtlas> lineLabel;
    engine::RefPtr<engine::Sprite> addButton;
    engine::RefPtr<engine::Sprite> deleteButton;
    // The slot connector's place and facing in field coordinates (fixed).
    engine::Vec2 connectorPoint;
    engine::Vec2 connectorFacing;

    // The card attached to the slot, if any.
    CardSprite* card() const { return slotCard->connector.partner; }
};
