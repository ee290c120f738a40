#include "editor/VirtualBoardView.h"

#include <algorithm>

#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "editor/FieldScene.h"
#include "engine/core/DesignSize.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/LayerColor.h"
#include "link/FennickCardSerialManager.h"
#include "link/TransferPanels.h"
#include "link/VirtualBoardPort.h"
#include "simulator/SdlToneOutput.h"
#include "widgets/PressListener.h"

namespace {

constexpr const char* kUpdateKey = "virtual-board";
constexpr int kPaprikaSet = 1;
// Above the field's cards and rows.
constexpr int kOutlineZ = 100000;
// Over the transfer panel while a send runs, so the child watches the board take the program.
constexpr int kPanelOverTransferZ = 50;
const engine::Vec2 kPanelOrigin{540, 100};
// A frame after a long stall (the window dragged, the machine asleep) moves
// the board on by at most this much, so one frame never runs minutes of board time.
constexpr float kLongestStep = 0.25f;
const engine::Color4B kOutlineColour{255, 170, 30, 255};
constexpr float kOutlineWidth = 6;

VirtualBoardPort* virtualPort() {
    return dynamic_cast<VirtualBoardPort*>(FennickCardSerialManager::getInstance()->backend().get());
}

}  // namespace

VirtualBoardView::VirtualBoardView(FieldScene& scene, const VirtualBoardOptions& options) : scene_(scene) {
    tone_ = options.makeToneOutput ? options.makeToneOutput() : std::make_unique<SdlToneOutput>();
    if (VirtualBoardPort* port = virtualPort()) {
        port->wire()->clear();  // what a transfer of an editor left before wrote is not for this board
        port->wire()->setAnswering(options.answersTransfers);
        // The board sleeps while nothing happens, so an idle editor draws no
        // frames; bytes written to it wake it on the main thread.
        std::weak_ptr<bool> alive = alive_;
        port->wire()->setOnArrival(
            [alive, this] {
                engine::Director::getInstance()->getScheduler()->performFunctionInCocosThread([alive, this] {
                    if (alive.lock()) {
                        wake();
                    }
                });
            },
            this);
    }
    panel_ = BoardPanel::create();
    if (panel_) {
        panel_->setPosition(kPanelOrigin);
        panel_->setVisible(false);
        scene_.addChild(panel_.get());
        PressListener::attach(
            panel_->closeButton, [this] { closePanel(); }, [this] { return panelOpen(); });
        // The open panel takes the touches on it, so a finger on it does not
        // move the field below; over a transfer panel they go to that one,
        // which a tap anywhere closes once the send is done.
        auto* shield = engine::EventListenerTouchOneByOne::create();
        shield->setSwallowTouches(true);
        shield->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            return panelOpen() && !scene_.panels().transferPanel &&
                   PressListener::containsTouch(panel_.get(), touch);
        };
        scene_.getEventDispatcher()->addEventListenerWithSceneGraphPriority(shield, panel_.get());
    }
    button_ = engine::Sprite::create(LocalizedResources::getInstance()->translate("res/r_vboard_button.png"));
    if (button_) {
        // Above the open settings bar's tab, which must stay free to close the bar.
        button_->setPosition(engine::designWidth - 75, engine::designHeight / 2 - 215);
        scene_.addChild(button_.get());
        PressListener::attach(button_.get(), [this] { panelOpen() ? closePanel() : openPanel(); });
    }
    wake();
}

VirtualBoardView::~VirtualBoardView() {
    alive_.reset();
    scene_.unschedule(kUpdateKey);
    if (VirtualBoardPort* port = virtualPort()) {
        port->wire()->detach(this);  // nobody runs the board on screen any more, unless a newer editor does
    }
    if (tone_) {
        tone_->silence();
    }
}

void VirtualBoardView::wake() {
    if (!awake_) {
        awake_ = true;
        scene_.schedule([this](float seconds) { update(seconds); }, kUpdateKey);
    }
}

void VirtualBoardView::sleepWhenStill() {
    const bool carMoving = panelOpen() && board_.outputs() != 0;
    if (awake_ && !board_.busy() && beepLeft_ <= 0 && !carMoving) {
        awake_ = false;
        scene_.unschedule(kUpdateKey);
    }
}

void VirtualBoardView::openPanel() {
    wake();
    if (panel_) {
        panel_->setVisible(true);
        panel_->setShowsCar(showsCar());
        panel_->show(board_, car_, beepLeft_ > 0);
    }
}

void VirtualBoardView::closePanel() {
    if (panel_) {
        panel_->setVisible(false);
    }
}

bool VirtualBoardView::showsCar() const {
    if (DeviceManager::getInstance()->currentCardSet == kPaprikaSet) {
        return true;
    }
    for (const CardSprite* card : scene_.model().fieldCards) {
        if (card->cardSet == kPaprikaSet) {
            return true;
        }
    }
    return false;
}

void VirtualBoardView::powerOff() {
    board_.powerOff();
    car_.reset();
    beepLeft_ = 0;
    if (tone_) {
        tone_->silence();
    }
    highlightRow(std::nullopt);
}

void VirtualBoardView::update(float seconds) {
    seconds = std::clamp(seconds, 0.0f, kLongestStep);
    FennickCardSerialManager* manager = FennickCardSerialManager::getInstance();
    VirtualBoardPort* port = virtualPort();
    std::optional<std::string> chosen = manager->usablePortName();
    const bool onScreen = port && chosen && VirtualBoardPort::isVirtual(*chosen);
    const bool wasOn = board_.poweredOn();
    board_.update(port ? port->wire().get() : nullptr, onScreen, seconds);
    if (wasOn && !board_.poweredOn()) {
        powerOff();
    }
    if (board_.transfers() != transfersSeen_) {
        transfersSeen_ = board_.transfers();
        openPanel();
    }
    for (const BoardEvent& beep : board_.takeBeeps()) {
        const double length = beep.length / 60.0;
        beepLeft_ = length;
        if (tone_) {
            tone_->play(beep.value, length);
        }
    }
    beepLeft_ = std::max(0.0, beepLeft_ - seconds);
    car_.drive(board_.outputs(), seconds);

    std::optional<int> row;
    if (std::optional<int> line = board_.runningLine();
        line && *line % 10 == 0 && *line >= 10 && *line / 10 <= FieldModel::kRowCount) {
        row = *line / 10 - 1;
    }
    highlightRow(row);

    if (panel_ && panel_->isVisible()) {
        panel_->setLocalZOrder(scene_.panels().transferPanel ? kPanelOverTransferZ : 0);
        panel_->setShowsCar(showsCar());
        panel_->show(board_, car_, beepLeft_ > 0);
    }
    sleepWhenStill();
}

void VirtualBoardView::highlightRow(std::optional<int> row) {
    if (row == highlightedRow_) {
        return;
    }
    highlightedRow_ = row;
    if (rowOutline_) {
        rowOutline_->removeFromParent();
        rowOutline_ = nullptr;
    }
    if (!row) {
        return;
    }
    const FieldRow& fieldRow = scene_.model().getRow(*row);
    // Round the number tile and the slot: the whole row, cards included.
    engine::Rect tile = fieldRow.numberTile->getBoundingBox();
    engine::Rect slot = fieldRow.slotCard->getBoundingBox();
    const float left = std::min(tile.getMinX(), slot.getMinX()) - kOutlineWidth;
    const float right = std::max(tile.getMaxX(), slot.getMaxX()) + kOutlineWidth;
    const float bottom = std::min(tile.getMinY(), slot.getMinY()) - kOutlineWidth;
    const float top = std::max(tile.getMaxY(), slot.getMaxY()) + kOutlineWidth;
    engine::Node* outline = engine::Node::create();
    const float width = right - left;
    const float height = top - bottom;
    auto bar = [&](float x, float y, float w, float h) {
        auto* layer = engine::LayerColor::create(kOutlineColour, w, h);
        layer->setPosition(x, y);
        outline->addChild(layer);
    };
    bar(left, bottom, width, kOutlineWidth);
    bar(left, top - kOutlineWidth, width, kOutlineWidth);
    bar(left, bottom, kOutlineWidth, height);
    bar(right - kOutlineWidth, bottom, kOutlineWidth, height);
    rowOutline_ = outline;
    fieldRow.numberTile->getParent()->addChild(outline, kOutlineZ);
}
