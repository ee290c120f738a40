#include "link/TransferPanels.h"

#include "cards/CodeTarget.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/core/DesignSize.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "widgets/PressListener.h"

namespace {

constexpr float editorWidth = engine::designWidth;
constexpr float editorHeight = engine::designHeight;

engine::Sprite* turningSpinner() {
    auto* spinner = engine::Sprite::create("res/r_loading.png");
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.2f, 45)));
    return spinner;
}

// A listener that takes every touch on node, optionally acting on its end.
void swallowEverything(engine::Node* node, std::function<void()> onEnded = {}) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    if (onEnded) {
        listener->onTouchEnded = [node, onEnded](engine::Touch* touch, engine::Event*) {
            if (PressListener::containsTouch(node, touch)) {
                auto run = onEnded;
                run();
            }
        };
    }
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

// What the panel draws of the written text: line feeds end lines; carriage
// returns and other control bytes have no picture in the font, so they are
// left out rather than drawn as missing-character boxes.
std::string printable(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n' || (byte >= 0x20 && byte != 0x7F)) {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

TransferPanels::TransferPanels(engine::Node* host) : host_(host) {}

void TransferPanels::showTransferPanel(std::function<void()> onStopMark) {
    if (transferPanel) {
        closeTransferPanel();
    }
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    transferPanel = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), editorWidth, editorHeight);
    host_->addChild(transferPanel);
    swallowEverything(transferPanel);

    stopMark = engine::Sprite::create(LocalizedResources::getInstance()->translate("res/r_stop.png"));
    stopMark->setPosition(visible.width - stopMark->getContentSize().width * 0.5f - 10,
                          visible.height * 0.5f - 120);
    transferPanel->addChild(stopMark);
    stopArea_ = stopMark->getBoundingBox();
    PressListener::attach(stopMark, [this, onStopMark] {
        // On the next action step, as a tap anywhere else would be handled.
        host_->runAction(engine::CallFunc::create([this, onStopMark] {
            finishTransferPanel();
            if (onStopMark) {
                onStopMark();
            }
        }));
    });

    collected_.clear();
    firstShownLine_ = 0;
    bool boardFont = DeviceManager::getInstance()->currentTarget == static_cast<int32_t>(CodeTarget::jam);
    panelText = boardFont ? engine::Label::createWithTTF("", "fonts/IchigoJam-1.2.ttf", 20)
                          : engine::Label::createWithSystemFont("", "HiraKakuProN-W6", 20);
    panelText->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    panelText->setAnchorPoint(engine::Vec2(0, 0));
    panelText->setPosition(textMarginX, textMarginY);
    // A dark plate under the text keeps it readable over any part of the editor.
    textPlate_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 170), 0, 0);
    textPlate_->setVisible(false);
    transferPanel->addChild(textPlate_);
    transferPanel->addChild(panelText);

    panelSpinner = turningSpinner();
    panelSpinner->setPosition(editorWidth * 0.5f, editorHeight * 0.5f);
    transferPanel->addChild(panelSpinner);
    progressTrack = nullptr;
    progressFill = nullptr;
    progressLabel = nullptr;
    outcomeLabel = nullptr;
}

void TransferPanels::showProgress(std::size_t typed, std::size_t total) {
    if (!transferPanel || total == 0) {
        return;
    }
    const float left = editorWidth * 0.5f - progressWidth * 0.5f;
    // Below the line where the field shows its messages.
    const float bottom = editorHeight - 130;
    if (!progressTrack) {
        progressTrack =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 70), progressWidth, progressHeight);
        progressTrack->setPosition(left, bottom);
        transferPanel->addChild(progressTrack);
        progressFill = engine::LayerColor::create(engine::Color4B(90, 200, 110, 255), 0, progressHeight);
        progressFill->setPosition(left, bottom);
        transferPanel->addChild(progressFill);
        progressLabel = engine::Label::createWithSystemFont("", "Helvetica", 20);
        progressLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        progressLabel->setPosition(left + progressWidth + 14, bottom + progressHeight * 0.5f);
        transferPanel->addChild(progressLabel);
    }
    typed = std::min(typed, total);
    progressFill->setContentSize(
        engine::Size(progressWidth * static_cast<float>(typed) / static_cast<float>(total), progressHeight));
    progressLabel->setString(std::to_string(typed) + " / " + std::to_string(total));
}

void TransferPanels::showOutcome(const std::string& text, bool good) {
    if (!transferPanel) {
        return;
    }
    if (!outcomeLabel) {
        outcomeLabel = engine::Label::createWithSystemFont("", "Helvetica", good ? 56 : 30);
        outcomeLabel->setPosition(editorWidth * 0.5f, editorHeight * 0.5f + 140);
        transferPanel->addChild(outcomeLabel);
    }
    outcomeLabel->setString(text);
    outcomeLabel->setTextColor(good ? engine::Color4B(120, 230, 130, 255)
                                    : engine::Color4B(255, 150, 120, 255));
}

void TransferPanels::appendPanelText(const std::string& text) {
    if (!panelText) {
        return;  // the panel was closed; late bytes are dropped
    }
    collected_ += text;
    showNewestLines();
}

void TransferPanels::showNewestLines() {
    // The text grows upward from the bottom margin; once it would leave the
    // screen, its oldest lines make way so the newest stay readable.
    const float room = engine::Director::getInstance()->getVisibleSize().height - 2 * textMarginY;
    for (;;) {
        std::size_t start = 0;
        for (std::size_t line = 0, at = 0; line < firstShownLine_ && at != std::string::npos; ++line) {
            at = collected_.find('\n', at);
            start = at == std::string::npos ? collected_.size() : at + 1;
            at = at == std::string::npos ? at : at + 1;
        }
        panelText->setString(printable(collected_.substr(start)));
        if (panelText->getContentSize().height <= room || start >= collected_.size()) {
            const engine::Size text = panelText->getContentSize();
            textPlate_->setVisible(text.width > 0);
            textPlate_->setContentSize(
                engine::Size(text.width + 2 * plateMargin, text.height + 2 * plateMargin));
            textPlate_->setPosition(textMarginX - plateMargin, textMarginY - plateMargin);
            return;
        }
        ++firstShownLine_;
    }
}

void TransferPanels::removeStopMarkAndSpinner() {
    if (stopMark) {
        host_->getEventDispatcher()->removeEventListenersForTarget(stopMark);
        stopMark->removeFromParent();
        stopMark = nullptr;
    }
    if (panelSpinner) {
        panelSpinner->stopAllActions();
        panelSpinner->removeFromParent();
        panelSpinner = nullptr;
    }
}

void TransferPanels::finishTransferPanel() {
    if (!transferPanel) {
        return;
    }
    host_->getEventDispatcher()->removeEventListenersForTarget(transferPanel);
    swallowEverything(transferPanel, [this] { closeTransferPanel(); });
    // A tap where the stop mark was still stops the board: the program the
    // send started may be running.
    auto* stopPlace = engine::EventListenerTouchOneByOne::create();
    stopPlace->setSwallowTouches(true);
    stopPlace->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return stopBoard_ && stopArea_.containsPoint(touch->getLocation());
    };
    stopPlace->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        if (stopArea_.containsPoint(touch->getLocation())) {
            auto stop = stopBoard_;
            closeTransferPanel();
            stop();
        }
    };
    host_->getEventDispatcher()->addEventListenerWithFixedPriority(stopPlace, -1);
    stopPlaceListener_ = stopPlace;
    removeStopMarkAndSpinner();
}

void TransferPanels::closeTransferPanel() {
    removeStopMarkAndSpinner();
    if (stopPlaceListener_) {
        host_->getEventDispatcher()->removeEventListener(stopPlaceListener_);
        stopPlaceListener_ = nullptr;
    }
    if (transferPanel) {
        host_->getEventDispatcher()->removeEventListenersForTarget(transferPanel);
        transferPanel->removeFromParent();
    }
    transferPanel = nullptr;
    panelText = nullptr;
    textPlate_ = nullptr;
}

void TransferPanels::showWaitOverlay() {
    if (waitOverlay) {
        return;
    }
    waitOverlay = engine::LayerColor::create(engine::Color4B(64, 64, 64, 64), editorWidth, editorHeight);
    auto* spinner = turningSpinner();
    spinner->setPosition(editorWidth * 0.5f, editorHeight * 0.5f);
    waitOverlay->addChild(spinner);
    host_->addChild(waitOverlay);
    swallowEverything(waitOverlay);
}

void TransferPanels::removeWaitOverlay() {
    if (!waitOverlay) {
        return;
    }
    host_->getEventDispatcher()->removeEventListenersForTarget(waitOverlay);
    waitOverlay->removeFromParent();
    waitOverlay = nullptr;
}
