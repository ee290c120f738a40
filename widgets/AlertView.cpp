/*
 * Builds a modal dialog node in two forms. The first is a message with OK and Cancel buttons; the
 * second is a notice with a title, an optional picture and a single OK button that closes the
 * dialog by default. initFrame lays down a full design-size layer that swallows touches and
 * reports taps outside the window, with the window sprite on top that swallows its own touches.
 * Button presses and outside taps run member callbacks through invoke. close clears all callbacks
 * and fades the node out before it removes itself.
 */
#include "widgets/AlertView.h"

#include <algorithm>

#include "engine/actions/FadeOut.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Color3B.h"
#include "engine/core/DesignSize.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "widgets/PressListener.h"

namespace {
constexpr float designWidth = engine::designWidth;
constexpr float designHeight = engine::designHeight;
}  // namespace

AlertView* AlertView::create(const std::string& message) {
    return engine::createObject<AlertView>(message);
}

bool AlertView::initFrame() {
    if (!Node::init()) {
        return false;
    }
    // Every init path starts with no callbacks; the notice form then sets its own okCallback.
    okCallback = nullptr;
    cancelCallback = nullptr;
    outsideCallback = nullptr;
    setCascadeOpacityEnabled(true);

    auto* screen = engine::Layer::create();
    screen->setContentSize(engine::Size(designWidth, designHeight));
    addChild(screen);
    auto* screenListener = engine::EventListenerTouchOneByOne::create();
    screenListener->setSwallowTouches(true);
    // The layer only claims touches that begin inside its design-size area.
    screenListener->onTouchBegan = [screen](engine::Touch* touch, engine::Event*) {
        return PressListener::containsTouch(screen, touch);
    };
    // A touch that starts on the layer but is released outside it does not count as an outside
    // tap.
    screenListener->onTouchEnded = [this, screen](engine::Touch* touch, engine::Event*) {
        if (PressListener::containsTouch(screen, touch)) {
            invoke(&AlertView::outsideCallback);
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(screenListener, screen);

    auto* window = engine::Sprite::create("res/alert_window_pink.png");
    if (!window) {
        return false;
    }
    window->setPosition(designWidth * 0.5f, designHeight * 0.5f);
    addChild(window);
    auto* windowListener = engine::EventListenerTouchOneByOne::create();
    windowListener->setSwallowTouches(true);
    // Swallows touches that begin on the window, so a press on the window is not passed on to
    // listeners behind it.
    windowListener->onTouchBegan = [window](engine::Touch* touch, engine::Event*) {
        return PressListener::containsTouch(window, touch);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(windowListener, window);
    return true;
}

bool AlertView::init(const std::string& message) {
    if (!initFrame()) {
        return false;
    }
    okButton = engine::Sprite::create("res/alert_window_ok.png");
    // The two buttons sit 150 points either side of centre and 100 points below it, under the
    // message box.
    okButton->setPosition(designWidth * 0.5f - 150, designHeight * 0.5f - 100);
    addChild(okButton);
    PressListener::attach(okButton, [this] { invoke(&AlertView::okCallback); });

    cancelButton = engine::Sprite::create("res/alert_window_cancel.png");
    cancelButton->setPosition(designWidth * 0.5f + 150, designHeight * 0.5f - 100);
    addChild(cancelButton);
    PressListener::attach(cancelButton, [this] { invoke(&AlertView::cancelCallback); });

    // The message box is 500 x 200 points and is centred 50 points above the centre of the design
    // area.
    messageLabel = engine::Label::createWithSystemFont(message, "Helvetica", 28);
    messageLabel->setDimensions(500, 200);
    messageLabel->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
    messageLabel->setColor(engine::Color3B::BLACK);
    messageLabel->setPosition(designWidth * 0.5f, designHeight * 0.5f + 50);
    addChild(messageLabel);
    return true;
}

AlertView* AlertView::createNotice(const std::string& title, const std::string& message,
                                   const std::string& picturePath) {
    return engine::createObject<AlertView>(title, message, picturePath);
}

bool AlertView::init(const std::string& title, const std::string& message, const std::string& picturePath) {
    if (!initFrame()) {
        return false;
    }
    // The window's light panel spans 552 x 218 points from (236, 326).
    float textLeft = 256;
    // Without a picture the text column runs from x 256 to 768, leaving 20 points of margin inside
    // the panel on each side.
    float textWidth = 512;
    // A picture that is missing leaves the words alone, never a blank square.
    if (!picturePath.empty() && engine::FileUtils::getInstance()->isFileExist(
                                    engine::FileUtils::getInstance()->fullPathForFilename(picturePath))) {
        picture = engine::Sprite::create(picturePath);
    }
    if (picture) {
        // Scales the picture to 150 points tall; a picture 300 points tall gets a scale of 0.5.
        // Using max with 1 keeps a zero height from causing a division by zero.
        picture->setScale(150 / std::max(picture->getContentSize().height, 1.0f));
        // The picture is centred at x 326, and the text then starts at x 410 and ends at 770,
        // within the panel's right edge at 788.
        picture->setPosition(326, 435);
        addChild(picture);
        textLeft = 410;
        textWidth = 360;
    }
    titleLabel =
        engine::Label::createWithSystemFont(title, "Helvetica", 30, engine::Size(textWidth, 44),
                                            engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
    titleLabel->setColor(engine::Color3B(200, 40, 90));
    titleLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The title is 44 points tall and is anchored at its left middle at y 508, so it spans 486 to
    // 530.
    titleLabel->setPosition(textLeft, 508);
    addChild(titleLabel);
    messageLabel =
        engine::Label::createWithSystemFont(message, "Helvetica", 22, engine::Size(textWidth, 150),
                                            engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    messageLabel->setColor(engine::Color3B::BLACK);
    messageLabel->setAnchorPoint(engine::Vec2(0, 1));
    // The message's top edge sits at y 484, just under the title; at 150 points tall it reaches
    // down to 334, inside the panel's bottom edge at 326.
    messageLabel->setPosition(textLeft, 484);
    addChild(messageLabel);

    okButton = engine::Sprite::create("res/alert_window_ok.png");
    okButton->setPosition(designWidth * 0.5f, designHeight * 0.5f - 100);
    addChild(okButton);
    PressListener::attach(okButton, [this] { invoke(&AlertView::okCallback); });
    // Unless the caller replaces this callback, OK just closes the notice.
    okCallback = [](AlertView* view) { view->close(); };
    return true;
}

void AlertView::invoke(Callback AlertView::*which) {
    // Moved out and back so a callback that closes the dialog does not
    // destroy itself while it runs.
    Callback callback = this->*which;
    if (callback) {
        // The reference is held for the whole call, so the view survives a callback that drops the
        // last other reference to it.
        engine::RefPtr<AlertView> keepAlive(this);
        callback(this);
    }
}

void AlertView::close() {
    // Taps during the fade find no callbacks and do nothing.
    okCallback = nullptr;
    cancelCallback = nullptr;
    outsideCallback = nullptr;
    runAction(engine::Sequence::create(engine::FadeOut::create(0.05f), engine::RemoveSelf::create()));
}
