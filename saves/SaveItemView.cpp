/*
 * Builds one tile of the program list and keeps it bound to a record. init lays out a hidden
 * selection mark, a 300-point square picture area and a title label below it. It also wires the
 * picture's tap and long press and the title's tap to the listener. setSaveData rebinds the tile
 * to another record and its title, and showPicture and showThumbnail replace whatever the picture
 * area held.
 */
#include "saves/SaveItemView.h"

#include "engine/render/TextAlignment.h"

#include <algorithm>

#include "cards/LocalizedResources.h"

namespace {
// Dark ink: reads at more than 9:1 on the list's sky blue.
const engine::Color4B titleInk{25, 35, 60, 255};
}  // namespace

bool SaveItemView::init(SaveData* data) {
    if (!Node::init()) {
        return false;
    }
    setContentSize(engine::Size(tileWidth, tileHeight));
    saveData = data;

    selectedMark = engine::Sprite::create("res/r_record_selected.png");
    selectedMark->setCascadeOpacityEnabled(true);
    selectedMark->setPosition(150, 384);
    selectedMark->setVisible(false);
    addChild(selectedMark);

    pictureArea = engine::Node::create();
    pictureArea->setContentSize(engine::Size(300, 300));
    pictureArea->setCascadeOpacityEnabled(true);
    pictureArea->setAnchorPoint(engine::Vec2(0, 0));
    // Anchored at its lower left, the area spans y 234 to 534; its children sit at its centre,
    // 150,150.
    pictureArea->setPosition(0, 234);
    addChild(pictureArea);

    titleLabel = engine::Label::createWithSystemFont(
        "", "", 30, engine::Size(300, 0), engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    titleLabel->setTextColor(titleInk);
    titleLabel->setAnchorPoint(engine::Vec2(0.5f, 1));
    // Top-centred 20 points under the picture area, so long titles grow downwards.
    titleLabel->setPosition(150, 214);
    addChild(titleLabel);

    pictureGesture.attach(
        pictureArea,
        [this] {
            // The listener is read at gesture time, so it may be set after init.
            if (listener) {
                listener->onItemTapped(this);
            }
        },
        [this] {
            if (listener) {
                listener->onItemLongPressed(this);
            }
        });
    titleGesture.attach(titleLabel, [this] { onTitleTapped(); }, {});
    return true;
}

void SaveItemView::setSaveData(SaveData* data) {
    saveData = data;
    setTitle(data ? data->title : "");
}

void SaveItemView::setTitle(const std::string& text) {
    // Back to scale 1 first, so a shrink kept from a longer title does not carry over to a shorter
    // one.
    titleLabel->setScale(1);
    titleLabel->setString(text);
    const float height = titleLabel->getContentSize().height;
    // A title 120 points high gets scale 80/120, about 0.67.
    if (height > titleMaxHeight) {
        titleLabel->setScale(titleMaxHeight / height);
    }
}

void SaveItemView::onTitleTapped() {}

void SaveItemView::setSelected(bool isSelected) {
    selected = isSelected;
    selectedMark->setVisible(isSelected);
}

void SaveItemView::showPicture(const std::string& path) {
    pictureArea->removeAllChildren();
    auto* picture = engine::Sprite::create(LocalizedResources::getInstance()->translate(path));
    picture->setPosition(150, 150);
    pictureArea->addChild(picture);
}

void SaveItemView::showThumbnail(const std::string& path) {
    pictureArea->removeAllChildren();
    auto* picture = engine::Sprite::create(path);
    const float width = picture->getContentSize().width;
    if (width > 0) {
        // A 570-pixel picture gets scale 0.5 and shows 285 points wide; a zero width keeps scale
        // 1.
        picture->setScale(thumbnailPoints / width);
    }
    picture->setPosition(150, 150);
    pictureArea->addChild(picture);
    auto* frame = engine::Sprite::create(framePicture);
    frame->setPosition(150, 150);
    pictureArea->addChild(frame);
}
