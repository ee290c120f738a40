#include "editor/NumberEntry.h"

#include <algorithm>
#include <cmath>

#include "cards/CardNumberRange.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/TextInput.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "link/ProgramTextGenerator.h"

using engine::Vec2;
using engine::ui::EditBox;

namespace {

// stopAllActions can pass over one of several actions, so ask until none is
// left: a step left behind would reach an entry that has closed.
void stopEveryAction(engine::Node* node) {
    while (node->getNumberOfRunningActions() > 0) {
        node->stopAllActions();
    }
}

}  // namespace

NumberEntry::NumberEntry(engine::Node* host, std::function<void()> onStored)
    : host_(host), onStored_(std::move(onStored)) {}

NumberEntry::~NumberEntry() {
    if (!overlay_) {
        return;
    }
    // The overlay's listeners, its box and its pending steps all point here.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(overlay_.get(),
                                                                                         true);
    if (numberBox) {
        numberBox->setDelegate(nullptr);
    }
    stopEveryAction(overlay_.get());
    overlay_->removeFromParent();
}

bool NumberEntry::isValidNumber(const std::string& text) {
    if (std::count(text.begin(), text.end(), '.') > 1) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

std::string NumberEntry::storedNumber(const std::string& text) {
    return !text.empty() && text.front() == '.' ? "0" + text : text;
}

bool NumberEntry::fitsCard(const std::string& text, int cardSet, int cardIndex) {
    if (text.empty() || cardSet < 0 || cardIndex < 0) {
        return true;
    }
    auto range = CardNumberRange::forCard(static_cast<uint32_t>(cardSet), static_cast<uint32_t>(cardIndex));
    return !range || range->accepts(ProgramTextGenerator::readDecimal(storedNumber(text)));
}

engine::Sprite* NumberEntry::createCardPicture(const InputCardSprite* card) const {
    std::string path = DeviceManager::getInstance()->getCardImage(static_cast<uint32_t>(card->cardIndex),
                                                                  static_cast<uint32_t>(card->cardSet));
    if (path.empty()) {
        path = card->getFrontImage();
    }
    auto* picture = engine::Sprite::create(path);
    // Full size where the card lies, whatever the field's zoom.
    const engine::Node* parent = card->getParent();
    const Vec2 world = parent ? parent->convertToWorldSpace(card->getPosition()) : card->getPosition();
    picture->setPosition(world);
    return picture;
}

EditBox* NumberEntry::createBox(const InputCardSprite* card, const engine::Sprite* picture) {
    const InputLayout layout = DeviceManager::getInstance()->getInputLayout(
        static_cast<uint32_t>(card->cardIndex), static_cast<uint32_t>(card->cardSet));
    const engine::Rect box = layout.empty() ? engine::Rect() : layout.front();
    // The box keeps one side and the bottom on the card's edges and is
    // centred where the big number is.
    const engine::Size pictureSize = picture->getContentSize();
    const engine::Size size(std::max(1.0f, std::abs(2 * box.origin.x) + pictureSize.width),
                            std::max(1.0f, 2 * box.origin.y + pictureSize.height));
    EditBox* edit = EditBox::create(size, boxBackground);
    edit->setFont(boxFont, boxFontSize);
    // Light digits: the box lies on the card's dark number window.
    edit->setFontColor(engine::Color3B::WHITE);
    edit->setText(card->getValue());
    edit->setInputMode(EditBox::InputMode::SINGLE_LINE);
    edit->setReturnType(EditBox::KeyboardReturnType::GO);
    edit->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    edit->setPosition(picture->getPosition() + box.origin);
    edit->setDelegate(this);
    return edit;
}

void NumberEntry::openNumberInput(InputCardSprite* card) {
    if (!card || overlay_) {
        return;
    }
    target_ = card;
    numberTarget = card;

    overlay_ = engine::Layer::create();
    numberOverlay = overlay_.get();
    home_ = host_->convertToNodeSpace(Vec2());
    overlay_->setPosition(home_);
    overlay_->setCascadeOpacityEnabled(true);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    overlay_->addChild(
        engine::LayerColor::create(engine::Color4B(0, 0, 0, dimAlpha), visible.width, visible.height));
    engine::Sprite* picture = createCardPicture(card);
    overlay_->addChild(picture);
    numberBox = createBox(card, picture);
    overlay_->addChild(numberBox);
    host_->addChild(overlay_.get());
    numberBox->touchDownAction(nullptr, EditBox::TouchEventType::ENDED);

    // Drawn below the box, so a touch on the box reaches the box first.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        finishNumberInput(numberBox);
        return true;
    };
    host_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, overlay_.get());
}

void NumberEntry::editBoxEditingDidEnd(EditBox* box) {
    if (!overlay_ || box != numberBox) {
        return;
    }
    // Return or a touch beside the box confirms right after this; Escape and
    // a lost keyboard do not, so they confirm on the next step unless
    // something else confirmed first.
    const uint64_t finishesAtClose = finishes_;
    overlay_->runAction(engine::CallFunc::create([this, box, finishesAtClose] {
        if (finishes_ == finishesAtClose && !box->isEditing()) {
            finishNumberInput(box);
        }
    }));
}

void NumberEntry::editBoxReturn(EditBox* box) {
    finishNumberInput(box);
}

void NumberEntry::finishNumberInput(EditBox* box) {
    if (!overlay_ || !box || box != numberBox) {
        return;
    }
    ++finishes_;
    const std::string text = box->getText();
    const bool fits = !target_ || fitsCard(text, target_->cardSet, target_->cardIndex);
    if (!isValidNumber(text) || !fits) {
        if (!fits) {
            showHint();
        }
        shake();
        reopenBoxSoon();
        return;
    }
    if (target_) {
        target_->setValue(storedNumber(text));
    }
    close();
    // A copy: the callable may end this entry's owner.
    auto stored = onStored_;
    if (stored) {
        stored();
    }
}

void NumberEntry::shake() {
    // A second rejection restarts the shake from the resting place.
    overlay_->stopActionByTag(shakeTag);
    overlay_->setPosition(home_);
    auto* once =
        engine::Sequence::create(engine::MoveTo::create(shakeStepSeconds, home_ + Vec2(-shakeDistance, 0)),
                                 engine::MoveTo::create(shakeStepSeconds, home_),
                                 engine::MoveTo::create(shakeStepSeconds, home_ + Vec2(shakeDistance, 0)),
                                 engine::MoveTo::create(shakeStepSeconds, home_));
    auto* shaking = engine::Repeat::create(once, shakeTimes);
    shaking->setTag(shakeTag);
    overlay_->runAction(shaking);
}

void NumberEntry::showHint() {
    if (numberHint || !target_) {
        return;
    }
    auto range = CardNumberRange::forCard(static_cast<uint32_t>(target_->cardSet),
                                          static_cast<uint32_t>(target_->cardIndex));
    if (!range) {
        return;
    }
    numberHint = engine::Label::createWithSystemFont(
        LocalizedResources::getInstance()->pick(range->hintJapanese, range->hintEnglish), "Helvetica",
        hintFontSize);
    numberHint->setTextColor(engine::Color4B(255, 255, 255, 255));

    // Just under the box, centred on it.
    const engine::Size boxSize = numberBox->getContentSize();
    numberHint->setPosition(numberBox->getPosition() -
                            Vec2(0, boxSize.height / 2 + numberHint->getContentSize().height / 2 + 6));
    // On a dark plate: the dimmed editor under it may be light.
    const engine::Size text = numberHint->getContentSize();
    auto* plate = engine::LayerColor::create(engine::Color4B(0, 0, 0, 190), text.width + 16, text.height + 8);
    plate->setPosition(numberHint->getPosition() - Vec2(text.width / 2 + 8, text.height / 2 + 4));
    overlay_->addChild(plate);
    overlay_->addChild(numberHint);
}

void NumberEntry::reopenBoxSoon() {
    // On the next step: a box losing the keyboard to another one hears of it
    // before the other has it, and must not take it back.
    EditBox* box = numberBox;
    overlay_->runAction(engine::CallFunc::create([this, box] {
        if (box == numberBox && !box->isEditing() &&
            engine::TextInput::getInstance().getClient() == nullptr) {
            box->openKeyboard();
        }
    }));
}

void NumberEntry::close() {
    host_->getEventDispatcher()->removeEventListenersForTarget(overlay_.get(), true);
    numberBox->setDelegate(nullptr);
    numberBox->closeKeyboard();
    stopEveryAction(overlay_.get());
    overlay_->setPosition(home_);
    overlay_->runAction(
        engine::Sequence::create(engine::FadeOut::create(fadeSeconds), engine::RemoveSelf::create(true)));
    overlay_ = nullptr;
    numberOverlay = nullptr;
    numberBox = nullptr;
    numberHint = nullptr;
    target_ = nullptr;
    numberTarget = nullptr;
}
