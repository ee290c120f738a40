/*
 * Poses the code-target options over the host layer and takes them away again. openTargetPopup
 * builds a dimmed full-screen layer with one sprite per catalogue target, placed leftward from a
 * point above the target button, plus a touch listener for each option and one for the layer.
 * Tapping an option stores its target in DeviceManager, slides it onto the button and closes; a
 * tap elsewhere on the layer only closes. Closing is deferred to an action on the host, which
 * removes the listeners, fades the layer, calls applyTarget and removes the layer. The weak handle
 * in self_ lets that deferred step notice a chooser destroyed in between.
 */
#include "editor/TargetChooser.h"

#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "widgets/PressListener.h"

using engine::Vec2;

// self_ points at this chooser; closures keep only weak copies, which expire when the chooser and
// its self_ are destroyed.
TargetChooser::TargetChooser(engine::Node* host, engine::Node* targetButton,
                             std::function<void()> applyTarget)
    : host_(host),
      targetButton_(targetButton),
      applyTarget_(std::move(applyTarget)),
      self_(std::make_shared<TargetChooser*>(this)) {}

TargetChooser::~TargetChooser() {
    // The listeners call back here; the chooser goes with them.
    removeListeners();
    // An open popup is removed at once, with no fade and no applyTarget call; a close still queued
    // on the host finds self_ expired and does nothing.
    if (targetPopup) {
        targetPopup->removeFromParent();
    }
}

// Goes through world space because the button and the host have different parents; a button with
// no parent has its position used as it is.
Vec2 TargetChooser::buttonInHost() const {
    const engine::Node* parent = targetButton_->getParent();
    return host_->convertToNodeSpace(parent ? parent->convertToWorldSpace(targetButton_->getPosition())
                                            : targetButton_->getPosition());
}

void TargetChooser::openTargetPopup() {
    if (targetPopup) {
        return;
    }
    auto* popup = engine::Layer::create();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    popup->addChild(
        engine::LayerColor::create(engine::Color4B(127, 127, 127, 127), visible.width, visible.height));

    // The first option above the button, each next one to the left of it.
    Vec2 position = buttonInHost() + Vec2(0, optionRise);
    // Each option after the first is moved so that its right edge sits optionSpacing left of the
    // previous one: with the previous option centred at x=500 and 80 wide, its left edge is 460,
    // so a 60-wide option is centred at 460-30-20=410.
    const engine::Node* previous = nullptr;
    for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
        engine::Node* option = addOption(popup, static_cast<int32_t>(target), position);
        if (previous) {
            const float previousLeft = previous->getPositionX() - previous->getContentSize().width * 0.5f;
            option->setPositionX(previousLeft - option->getContentSize().width * 0.5f - optionSpacing);
        }
        previous = option;
    }

    host_->addChild(popup);
    // Setting targetPopup is what makes a second openTargetPopup return early.
    targetPopup = popup;
    // With cascading on, the FadeIn from 0 also fades in the dim layer and every option.
    popup->setCascadeOpacityEnabled(true);
    popup->setOpacity(0);
    popup->runAction(engine::FadeIn::create(fadeSeconds));

    // A tap beside the options closes and keeps the target.
    popupListener_ = engine::EventListenerTouchOneByOne::create();
    popupListener_->setSwallowTouches(true);
    // Claims and swallows every touch inside the popup layer, which spans the visible size.
    popupListener_->onTouchBegan = [popup](engine::Touch* touch, engine::Event*) {
        return PressListener::containsTouch(popup, touch);
    };
    popupListener_->onTouchEnded = [this, popup](engine::Touch* touch, engine::Event*) {
        if (PressListener::containsTouch(popup, touch)) {
            closeTargetPopup();
        }
    };
    host_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(popupListener_.get(), popup);
}

engine::Node* TargetChooser::addOption(engine::Layer* popup, int32_t target, const Vec2& position) {
    // The current target plain, the other highlighted.
    const auto& pictures = CardCatalogue::targetButtonImage(static_cast<std::size_t>(target));
    const bool current = DeviceManager::getInstance()->currentTarget == target;
    auto* option = engine::Sprite::create(current ? pictures.second : pictures.first);
    // The tag carries the target index, read back as the new current target when the option is
    // chosen.
    option->setTag(target);
    option->setPosition(position);
    popup->addChild(option);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, option](engine::Touch* touch, engine::Event*) {
        // Once a close is pending, options take no touches, so only one choice is made per
        // opening.
        if (!targetPopup || closing_ || !PressListener::containsTouch(option, touch)) {
            return false;
        }
        option->setOpacity(pressedOpacity);
        return true;
    };
    listener->onTouchEnded = [this, option](engine::Touch* touch, engine::Event*) {
        option->setOpacity(255);
        // A finger lifted outside the option only restores its opacity.
        if (closing_ || !PressListener::containsTouch(option, touch)) {
            return;
        }
        DeviceManager::getInstance()->currentTarget = option->getTag();
        option->runAction(engine::MoveTo::create(slideSeconds, buttonInHost()));
        closeTargetPopup();
    };
    listener->onTouchCancelled = [option](engine::Touch*, engine::Event*) { option->setOpacity(255); };
    host_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, option);
    optionListeners_.pushBack(listener);
    return option;
}

void TargetChooser::closeTargetPopup() {
    if (!targetPopup) {
        return;
    }
    closing_ = true;
    std::weak_ptr<TargetChooser*> self = self_;
    // The real close runs on a later host action step; by then the chooser may be gone, which the
    // failed lock detects.
    host_->runAction(engine::CallFunc::create([self] {
        const auto alive = self.lock();
        if (!alive) {
            return;
        }
        TargetChooser& chooser = **alive;
        if (chooser.targetPopup) {
            chooser.removeListeners();
            // A copy: the fade may outlive this chooser.
            auto apply = chooser.applyTarget_;
            chooser.targetPopup->runAction(engine::Sequence::create(engine::FadeOut::create(fadeSeconds),
                                                                    engine::CallFunc::create([apply] {
                                                                        if (apply) {
                                                                            apply();
                                                                        }
                                                                    }),
                                                                    engine::RemoveSelf::create(true)));
        }
        // targetPopup is cleared before the fade ends, so a new popup can open while the old one
        // still fades out.
        chooser.targetPopup = nullptr;
        chooser.closing_ = false;
    }));
}

void TargetChooser::removeListeners() {
    // Listeners are removed through the director's dispatcher, whereas they were added through the
    // host's.
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (popupListener_) {
        dispatcher->removeEventListener(popupListener_.get());
        popupListener_ = nullptr;
    }
    for (engine::EventListenerTouchOneByOne* listener : optionListeners_) {
        dispatcher->removeEventListener(listener);
    }
    optionListeners_.clear();
}
