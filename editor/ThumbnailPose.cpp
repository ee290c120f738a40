/*
 * Poses the field for a thumbnail for as long as the object lives. The constructor saves the
 * container's position and scale, then shows it at scale 1 at the scroll view's lowest offset. It
 * hides each visible problem mark and turns each card showing its back, or flipping, front-up,
 * with front labels showing. The destructor restores each recorded card, shows the hidden marks
 * again and puts the container back.
 */
#include "editor/ThumbnailPose.h"

#include "editor/CardSprite.h"
#include "editor/FieldModel.h"
#include "editor/InputCardSprite.h"
#include "editor/ProblemMarks.h"
#include "engine/core/Director.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "widgets/FieldScrollView.h"

namespace {

void showFrontLabels(CardSprite* card, bool front) {
    if (auto* input = dynamic_cast<InputCardSprite*>(card)) {
        if (input->getBigLabel()) {
            input->getBigLabel()->setVisible(front);
            input->getSmallLabel()->setVisible(front);
            input->getBackLabel()->setVisible(!front);
        }
    }
}

}  // namespace

ThumbnailPose::ThumbnailPose(FieldModel& model, FieldScrollView* view) : container_(view->getContainer()) {
    position_ = container_->getPosition();
    scaleX_ = container_->getScaleX();
    scaleY_ = container_->getScaleY();
    // The top of the field, at full size: the program's first rows.
    container_->setScale(1);
    container_->setPosition(engine::Vec2(0, view->lowestOffset().y));

    auto* textures = engine::Director::getInstance()->getTextureCache();
    for (CardSprite* card : model.fieldCards) {
        // Only marks visible now are hidden and recorded, so the destructor shows again just
        // these.
        if (engine::Node* mark = card->getChildByTag(ProblemMarks::frameTag); mark && mark->isVisible()) {
            mark->setVisible(false);
            hiddenMarks_.emplace_back(mark);
        }
        engine::Sprite* image = card->getImage();
        // Cards without an image, or front-up and still, need no change and are not recorded.
        if (!image || (!card->isShowingBack() && !card->isFlipping())) {
            continue;
        }
        turned_.push_back({engine::RefPtr<CardSprite>(card),
                           engine::RefPtr<engine::Texture2D>(image->getTexture()), image->getRotation3D()});
        // If the front image does not load, the back texture stays but the rotation is still
        // cleared.
        if (engine::Texture2D* front = textures->addImage(card->getFrontImage())) {
            image->setTexture(front);
        }
        image->setRotation3D(engine::Vec3(0, 0, 0));
        showFrontLabels(card, true);
    }
}

ThumbnailPose::~ThumbnailPose() {
    for (TurnedCard& turned : turned_) {
        engine::Sprite* image = turned.card->getImage();
        if (turned.picture) {
            image->setTexture(turned.picture.get());
        }
        image->setRotation3D(turned.rotation);
        // Labels follow the card's side at restore time, so a card that finished flipping
        // meanwhile shows its current side.
        showFrontLabels(turned.card.get(), !turned.card->isShowingBack());
    }
    for (auto& mark : hiddenMarks_) {
        mark->setVisible(true);
    }
    container_->setScaleX(scaleX_);
    container_->setScaleY(scaleY_);
    container_->setPosition(position_);
}
