/*
 * Builds a card node whose visible picture is a child sprite centred in the node and sized to it.
 * When a back picture is given, it also adds a corner mark whose touch listener turns the card.
 * Turning runs a rotation sequence on the picture: it rotates edge-on, swaps the picture through
 * showPicture and the onFlipped hook, then completes the turn. flipping_ blocks any further turn
 * until that sequence ends. The opacity and colour overrides go to the picture, so the mark keeps
 * its own look.
 */
#include "editor/CardSprite.h"

#include <cstdio>

#include "engine/actions/CallFunc.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"

namespace {

constexpr const char* kFlickMarkImage = "res/r_card_flick.png";

}  // namespace

CardSprite* CardSprite::create(const std::string& frontImage, const std::string& backImage) {
    return engine::createObject<CardSprite>(frontImage, backImage);
}

bool CardSprite::init(const std::string& frontImage, const std::string& backImage) {
    if (!Node::init()) {
        return false;
    }
    // The front picture fixes the node's size, so a missing sprite or texture aborts init and
    // create yields nullptr.
    image_ = engine::Sprite::create(frontImage);
    if (!image_ || !image_->getTexture()) {
        std::fprintf(stderr, "card not made: picture \"%s\" cannot be loaded\n", frontImage.c_str());
        return false;
    }
    const engine::Size size = image_->getContentSize();
    // The picture is centred at half its own size so it fills the node exactly; with the node's
    // anchor at 0.5, the card's position is its centre.
    image_->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    image_->setCascadeOpacityEnabled(true);
    image_->setCascadeColorEnabled(true);
    addChild(image_.get());
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // detach checks that a partner's link points back at connector.owner, so the owner must be set
    // before any connection.
    connector.owner = this;
    frontImage_ = frontImage;
    backImage_ = backImage;
    if (!backImage.empty()) {
        addFlickMark();
    }
    return true;
}

void CardSprite::addFlickMark() {
    flickMark_ = engine::Sprite::create(kFlickMarkImage);
    const engine::Size mark = flickMark_->getContentSize();
    // The mark's centre sits half its size in from the node's right and bottom edges, putting it
    // in the bottom-right corner.
    flickMark_->setPosition(engine::Vec2(getContentSize().width - mark.width * 0.5f, mark.height * 0.5f));
    flickMark_->setOpacity(kFlickRestingOpacity);
    addChild(flickMark_.get());

    // The mark's box is in card space, so it is carried to world space before it is compared with
    // the touch location.
    auto inMark = [this](engine::Touch* touch) {
        const engine::Rect box = flickMark_->getBoundingBox();
        return getNodeToWorldTransform().applyToRect(box).containsPoint(touch->getLocation());
    };
    auto* touches = engine::EventListenerTouchOneByOne::create();
    // A touch outside the mark is not claimed by this listener, so it stays free for the card's
    // other touch handling.
    touches->onTouchBegan = [this, inMark](engine::Touch* touch, engine::Event*) {
        if (!inMark(touch)) {
            return false;
        }
        flickMark_->setOpacity(kFlickPressedOpacity);
        return true;
    };
    // A turn needs both press and release inside the mark; a release outside only restores the
    // resting opacity.
    touches->onTouchEnded = [this, inMark](engine::Touch* touch, engine::Event*) {
        flickMark_->setOpacity(kFlickRestingOpacity);
        if (inMark(touch)) {
            flip();
        }
    };
    touches->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
        flickMark_->setOpacity(kFlickRestingOpacity);
    };
    // The listener is registered against the mark, so removing the card's listeners recursively
    // takes this one too.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, flickMark_.get());
}

void CardSprite::showPicture(const std::string& path) {
    // If the texture cache cannot load the path, the current picture stays as it is.
    if (engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(path)) {
        image_->setTexture(texture);
    }
}

void CardSprite::setBackImage(const std::string& path) {
    backImage_ = path;
    // While the front shows, only the stored path changes; the next turn to the back uses it.
    if (showingBack_) {
        showPicture(path);
    }
}

void CardSprite::setValue(const std::string& text) {
    value_ = text;
}

void CardSprite::onFlipped() {}

void CardSprite::flip() {
    // A second turn started during one would fight it for the rotation.
    if (flipping_ || backImage_.empty()) {
        return;
    }
    flipping_ = true;
    // The side flips at the start, so isShowingBack reports the side being turned to for the whole
    // turn, and the swap reads it.
    showingBack_ = !showingBack_;
    const float endAngle = showingBack_ ? 180.0f : 0.0f;
    engine::RefPtr<CardSprite> self(this);  // alive until the turn ends
    auto* swap = engine::CallFunc::create([self] {
        self->showPicture(self->showingBack_ ? self->backImage_ : self->frontImage_);
        self->onFlipped();
    });
    auto* done = engine::CallFunc::create([self] { self->flipping_ = false; });
    // Example, front to back: the y angle goes 0 to 90 over 0.2 s, the back picture is swapped in
    // edge-on, then the angle goes 90 to 180. Back to front goes 180 to 90, swap, then 90 to 0.
    image_->runAction(engine::Sequence::create(
        engine::RotateTo::create(kHalfTurnSeconds, engine::Vec3(0, 90, 0)), swap,
        engine::RotateTo::create(kHalfTurnSeconds, engine::Vec3(0, endAngle, 0)), done));
}

void CardSprite::setOpacity(uint8_t opacity) {
    if (image_) {
        image_->setOpacity(opacity);
    }
}

uint8_t CardSprite::getOpacity() const {
    // Without a picture, the node's own value is returned.
    return image_ ? image_->getOpacity() : Node::getOpacity();
}

void CardSprite::setColor(const engine::Color3B& color) {
    if (image_) {
        image_->setColor(color);
    }
}

const engine::Color3B& CardSprite::getColor() const {
    return image_ ? image_->getColor() : Node::getColor();
}
