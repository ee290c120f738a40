#include "editor/FieldScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "editor/CardGestures.h"
#include "editor/DraggedCardsLayer.h"
#include "editor/EditorLayout.h"
#include "editor/FieldUndo.h"
#include "editor/LoopBandView.h"
#include "editor/NumberEntry.h"
#include "editor/ProblemMarks.h"
#include "editor/SaveProblemSign.h"
#include "editor/SavedProgramLoader.h"
#include "editor/TargetChooser.h"
#include "editor/ThumbnailPose.h"
#include "editor/VirtualBoardView.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/core/Application.h"
#include "engine/core/DesignSize.h"
#include "engine/core/Director.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventMouse.h"
#include "engine/render/RenderTexture.h"
#include "link/LinkWorkers.h"
#include "link/PortChooser.h"
#include "link/ProgramCheck.h"
#include "link/TransferPanels.h"
#include "saves/SaveDataManager.h"
#include "saves/ScreenNavigator.h"
#include "widgets/AlertView.h"
#include "widgets/PressListener.h"

using engine::Color4B;
using engine::Vec2;

namespace {

const Color4B sky{105, 208, 238, 255};
const Color4B white{255, 255, 255, 255};
// Small print on the white bar: a deep blue that reads at 7:1 on white.
const Color4B smallPrint{0, 90, 140, 255};
constexpr float W = engine::designWidth;
constexpr float H = engine::designHeight;
constexpr float trayWidth = EditorLayout::trayWidth;
constexpr float settingsBarHeight = EditorLayout::settingsBarHeight;
// The sky-blue bar across the tray's top, under the card-set tabs.
constexpr float trayTopBarHeight = 53;
constexpr const char* foregroundEvent = "FENNICK_EVENT_ENTER_FORGROUND";
constexpr int thumbnailSide = 285;
constexpr float thumbnailShift = 137;
// The tray arrows' height above and below the tray's list.
constexpr float trayArrowRoom = 25;

engine::LayerColor* colourBar(const Color4B& colour, float width, float height, float x, float y) {
    auto* bar = engine::LayerColor::create(colour, width, height);
    bar->setPosition(x, y);
    return bar;
}

engine::Size sizeOf(engine::Node* node) {
    return node->getContentSize();
}

}  // namespace

FieldScene* FieldScene::create(SaveData* data, LinkWorkers::Options linkOptions,
                               VirtualBoardOptions boardOptions) {
    return engine::createObject<FieldScene>(data, std::move(linkOptions), std::move(boardOptions));
}

FieldScene::FieldScene() = default;

FieldScene::~FieldScene() {
    SaveDataManager::getInstance()->clearWriteListener(this);
    // The workers drop their reports and empty the manager's slots first.
    link_.reset();
    boardView_.reset();
    problemMarks_.reset();
    undo_.reset();
    loopBands_.reset();
}

bool FieldScene::init(SaveData* data, LinkWorkers::Options linkOptions, VirtualBoardOptions boardOptions) {
    if (!Layer::init()) {
        return false;
    }
    saveData = data ? data : SaveData::create();
    setContentSize(engine::Size(W, H));

    fieldView = FieldModel::createFieldView(this);
    model_ = FieldModel::create(fieldView);
    if (!model_) {
        return false;
    }
    gestures_ = std::make_unique<CardGestures>(*this);
    model_->usageLabelRefresher = [this](int cardIndex, int cardSet) {
        refreshUsageLabel(cardIndex, cardSet);
    };
    model_->cardListenerInstaller = [this](CardSprite* card) { gestures_->installFieldCardListener(card); };

    addChild(fieldView);
    auto* trayLayer = engine::Layer::create();
    addChild(trayLayer);
    buildTray(trayLayer);
    model_->trashIcon = trashIcon;
    // The settings bar goes above the right panel, so that its tab in the
    // bottom-right corner shows over the panel's picture.
    buildRightPanel();
    buildSettingsBar();
    // Above every panel: the trash, and the cards in the child's hand.
    addChild(trashIcon);
    auto* dragged = DraggedCardsLayer::create([this] {
        std::vector<CardSprite*> held;
        if (gestures_->isCarrying()) {
            held.assign(model_->getDragGroup().begin(), model_->getDragGroup().end());
        }
        return held;
    });
    addChild(dragged->getFieldPass(), -1);  // drawn before the field
    addChild(dragged);

    panels_ = std::make_unique<TransferPanels>(this);
    problemMarks_ = std::make_unique<ProblemMarks>(this, *model_);
    numberEntry_ = std::make_unique<NumberEntry>(this, [this] { saveField(); });
    targetChooser_ = std::make_unique<TargetChooser>(this, targetButton, [this] { applyTarget(); });
    LinkScreen screen;
    screen.refreshPortLabel = [this] {
        portChooser_->refreshPortLabel();
        if (boardView_) {
            boardView_->wake();  // another port may be chosen now: the board on screen powers off
        }
    };
    screen.openSettings = [this] { openSettings(); };
    // The stop mark ends the send after its current byte and stops the board:
    // the program may already run, or an old one still does.
    screen.showTransferPanel = [this] {
        panels_->showTransferPanel([this] {
            link_->requestStop();
            link_->startStop();
        });
    };
    screen.appendPanelText = [this](const std::string& text) { panels_->appendPanelText(text); };
    screen.finishTransferPanel = [this] { panels_->finishTransferPanel(); };
    screen.showSendProgress = [this](std::size_t typed, std::size_t total) {
        panels_->showProgress(typed, total);
    };
    screen.showBoardProblems = [this](const std::vector<ProgramProblem>& problems) {
        problemMarks_->show(problems);
    };
    screen.showSendOutcome = [this](const std::string& text, bool good) { panels_->showOutcome(text, good); };
    screen.showWaitOverlay = [this] { panels_->showWaitOverlay(); };
    screen.removeWaitOverlay = [this] { panels_->removeWaitOverlay(); };
    screen.showMessageBox = [this](const std::string& message, const std::string& title) {
        showNotice(title, message, "");
    };
    screen.showConnectionMessage = [this](const std::string& message, const std::string& title) {
        showNotice(title, message, connectionPicture);
    };
    link_ = std::make_unique<LinkWorkers>(std::move(screen), std::move(linkOptions));
    panels_->setStopBoard([this] { link_->startStop(); });
    portChooser_ =
        std::make_unique<PortChooser>(this, portInput, portLabel, portSpinner, [this](int32_t index) {
            link_->choosePort(index);
            boardView_->wake();
        });
    registerListeners();
    gestures_->installRowButtonListeners();
    boardView_ = std::make_unique<VirtualBoardView>(*this, boardOptions);

    link_->startStartup();
    link_->fillManagerSlots([this] { play(); }, [this] { link_->startStop(); });
    applyTarget();

    auto* mouse = engine::EventListenerMouse::create();
    mouse->onMouseScroll = [this](engine::EventMouse* event) {
        FieldScrollView* view = event->getCursorX() < trayWidth ? trayView : fieldView;
        scrollByWheel(view, event->getScrollY());
    };
    mouse->onMouseDown = [this](engine::EventMouse* event) {
        if (event->getCursorX() >= trayWidth &&
            event->getMouseButton() == engine::EventMouse::MouseButton::BUTTON_MIDDLE) {
            fieldView->setZoom(fieldView->getZoom() < 1.0f ? 1.0f : 0.5f);
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(foregroundEvent,
                                            [this](engine::EventCustom*) { startPortSearch(); }),
        this);

    saveSign_ = std::make_unique<SaveProblemSign>(this, [this] { saveField(); });
    // A save written in the background tells its outcome a frame or so later.
    SaveDataManager::getInstance()->setWriteListener(this, [this] {
        auto* store = SaveDataManager::getInstance();
        saveSign_->showOutcome(store->lastFailure().has_value(), store->describeFailure());
    });
    loadField();
    loopBands_ = std::make_unique<LoopBandView>(*model_);
    undo_ = std::make_unique<FieldUndo>(*this);
    return true;
}

void FieldScene::scrollByWheel(FieldScrollView* view, float amount) {
    Vec2 offset = view->getScrollOffset();
    offset.y = std::clamp(offset.y + amount * wheelStep, view->lowestOffset().y, view->highestOffset().y);
    view->setScrollOffset(offset, false);
}

void FieldScene::buildTray(engine::Layer* trayLayer) {
    trashIcon = engine::Sprite::create("res/r_card_clean.png");
    trashIcon->setPosition(W - sizeOf(trashIcon).width / 2 - 50, H - sizeOf(trashIcon).height / 2 - 70);
    trashIcon->setOpacity(0);

    trayPanel = engine::LayerColor::create(white, trayWidth, H);
    trayLayer->addChild(trayPanel);
    // Between the two arrows, so that neither covers a card's caption.
    trayView =
        FieldScrollView::create(engine::Size(trayWidth - 10, H - trayTopBarHeight - 5 - 2 * trayArrowRoom));
    trayView->setPosition(5, 5 + trayArrowRoom);
    trayView->setScrollAxes(ScrollAxes::Vertical);
    trayView->elastic = false;
    trayPanel->addChild(trayView);
    rebuildTray();

    trayPanel->addChild(colourBar(sky, trayWidth, trayTopBarHeight, 0, H - trayTopBarHeight));
    trayPanel->addChild(colourBar(sky, trayWidth, 5, 0, 0));
    trayPanel->addChild(colourBar(sky, 5, H, 0, 0));

    menuUp = engine::Sprite::create("res/menuup.png");
    menuUp->setPosition(trayWidth / 2, H - sizeOf(menuUp).height / 2 - trayTopBarHeight + 5);
    trayPanel->addChild(menuUp);
    menuDown = engine::Sprite::create("res/menudown.png");
    menuDown->setPosition(trayWidth / 2, sizeOf(menuDown).height / 2);
    trayPanel->addChild(menuDown);

    auto* device = DeviceManager::getInstance();
    for (uint32_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        auto* tab = engine::Sprite::create(device->getSetTabImage(set));
        engine::Size size = sizeOf(tab);
        float x = set == 0 ? size.width / 2 + 5 : set == 1 ? trayWidth / 2 : trayWidth - size.width / 2 - 5;
        tab->setPosition(x, H - size.height / 2 - 5);
        tab->setTag(static_cast<int>(set));
        trayPanel->addChild(tab);
        setTabs.pushBack(tab);
    }
}

void FieldScene::buildSettingsBar() {
    settingsBar = engine::Layer::create();
    auto* inner = engine::Layer::create();
    inner->setContentSize(engine::Size(W - trayWidth, settingsBarHeight));
    inner->setPosition(trayWidth, 0);
    inner->addChild(engine::LayerColor::create(white, W - trayWidth, settingsBarHeight));
    inner->addChild(colourBar(sky, W - trayWidth, settingsBarHeight - 30, 0, 30));
    settingsBar->addChild(inner);
    // The bar takes every touch on its area, so that none reaches the row
    // buttons hidden below it; its own controls lie above and come first.
    auto* barListener = engine::EventListenerTouchOneByOne::create();
    barListener->setSwallowTouches(true);
    barListener->onTouchBegan = [inner](engine::Touch* touch, engine::Event*) {
        return PressListener::containsTouch(inner, touch);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(barListener, inner);

    auto* port = engine::Sprite::create("res/r_port.png");
    port->setPosition(trayWidth + 5 + sizeOf(port).width / 2, 61);
    settingsBar->addChild(port);
    portInput = engine::Sprite::create("res/r_port_input.png");
    portInput->setPosition(port->getPositionX() + sizeOf(port).width / 2 + 10 + sizeOf(portInput).width / 2,
                           port->getPositionY());
    settingsBar->addChild(portInput);
    portLabel = engine::Label::createWithSystemFont(
        PortChooser::searchingText(), "Helvetica", 12,
        engine::Size(sizeOf(portInput).width - 20, sizeOf(portInput).height), engine::TextHAlignment::LEFT,
        engine::TextVAlignment::CENTER);
    portLabel->setTextColor(Color4B(30, 30, 30, 255));
    portLabel->setAnchorPoint(Vec2(0, 0.5f));
    portLabel->setPosition(port->getPositionX() + sizeOf(port).width / 2 + 20, port->getPositionY());
    settingsBar->addChild(portLabel);
    portSpinner = engine::Sprite::create("res/r_reload.png");
    portSpinner->setPosition(portInput->getPositionX() + sizeOf(portInput).width / 2, port->getPositionY());
    settingsBar->addChild(portSpinner);
    spinPortSpinner();

    copyrightLabel = engine::Label::createWithSystemFont("Copyright", "Helvetica", 12);
    copyrightLabel->setTextColor(smallPrint);
    copyrightLabel->setAnchorPoint(Vec2(1, 0));
    copyrightLabel->setPosition(W - 8, 10);
    settingsBar->addChild(copyrightLabel);
    auto* version = engine::Label::createWithSystemFont(versionText, "Helvetica", 12);
    version->setTextColor(smallPrint);
    version->setAnchorPoint(Vec2(0, 0));
    version->setPosition(trayWidth + 3, 10);
    settingsBar->addChild(version);

    auto* tabBack = engine::Sprite::create("res/r_setting_back1.png");
    tabBack->setPosition(W - sizeOf(tabBack).width / 2, settingsBarHeight + sizeOf(tabBack).height / 2);
    settingsBar->addChild(tabBack);
    settingsTab = engine::Sprite::create(settingsOpenPicture);
    settingsTab->setPosition(W - sizeOf(settingsTab).width / 2 - 10,
                             settingsBarHeight + sizeOf(settingsTab).height / 2 + 10);
    settingsBar->addChild(settingsTab);

    settingsBar->setPosition(0, settingsClosedY);
    addChild(settingsBar);
}

void FieldScene::buildRightPanel() {
    auto* localized = LocalizedResources::getInstance();
    auto* player = engine::Sprite::create("res/r_player.png");
    player->setPosition(W - sizeOf(player).width / 2, H / 2);
    addChild(player);

    playButton = CardSprite::create(localized->translate("res/r_play.png"));
    if (playButton) {
        playButton->setPosition(W - sizeOf(playButton).width / 2 - 30, H / 2);
        addChild(playButton);
    }
    stopButton = engine::Sprite::create(localized->translate("res/r_stop.png"));
    stopButton->setPosition(W - sizeOf(stopButton).width / 2 - 10, H / 2 - 120);
    addChild(stopButton);
    targetButton = engine::Sprite::create("res/r_to_jam_on.png");
    targetButton->setPosition(W - sizeOf(targetButton).width / 2 - 10, H / 2 + 120);
    addChild(targetButton);

    auto* backPlate = engine::Sprite::create("res/r_record_back.png");
    backPlate->setPosition(W - sizeOf(backPlate).width / 2, H - sizeOf(backPlate).height / 2);
    addChild(backPlate);
    backButton = engine::Sprite::create("res/r_record.png");
    backButton->setPosition(W - sizeOf(backButton).width / 2 - 10, H - sizeOf(backButton).height / 2 - 10);
    addChild(backButton);

    addChild(colourBar(sky, 5, H, trayWidth - 5, 0));
    addChild(colourBar(sky, W - trayWidth, 5, trayWidth, H - 5));
    addChild(colourBar(sky, 5, H, W - 5, 0));
    addChild(colourBar(sky, W - trayWidth, 5, trayWidth, 0));
}

void FieldScene::registerListeners() {
    PressListener::attach(portSpinner, [this] { startPortSearch(); });
    PressListener::attach(copyrightLabel, [] { engine::Application::openURL(copyrightUrl); });
    PressListener::attach(portInput, [this] { portChooser_->openPortChooser(); });
    PressListener::attach(settingsTab, [this] { settingsOpen ? closeSettings() : openSettings(); });
    if (playButton) {
        PressListener::attach(playButton, [this] {
            saveThumbnail({});
            play();
        });
    }
    PressListener::attach(
        stopButton, [this] { link_->startStop(); }, [this] { return stopButton->isVisible(); });
    PressListener::attach(targetButton, [this] { targetChooser_->openTargetPopup(); });
    PressListener::attach(backButton, [this] { leaveEditor(); });
    for (engine::Sprite* tab : setTabs) {
        PressListener::attach(tab, [this, tab] { switchCardSet(tab->getTag()); });
    }

    // The tray arrows scroll the tray while pressed; they act at once.
    auto scrollTray = [this](engine::Sprite* arrow, float by) {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this, arrow, by](engine::Touch* touch, engine::Event*) {
            if (!PressListener::containsTouch(arrow, touch)) {
                return false;
            }
            Vec2 offset = trayView->getScrollOffset();
            offset.y =
                by < 0 ? std::max(offset.y + by, trayView->lowestOffset().y) : std::min(offset.y + by, 0.0f);
            trayView->animateScrollOffset(offset, 0.5f);
            return true;
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, arrow);
    };
    scrollTray(menuUp, -300);
    scrollTray(menuDown, 300);
}

void FieldScene::spinPortSpinner() {
    portSpinner->stopAllActions();
    portSpinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 45)));
}

void FieldScene::startPortSearch() {
    spinPortSpinner();  // the label's refresh stops it again
    link_->startPortSearch();
}

void FieldScene::rebuildTray() {
    gestures_->endTrayDrag();  // the old cards' listeners go, with any drag out of them
    for (CardSprite* card : trayCards) {
        if (card->listener) {
            getEventDispatcher()->removeEventListener(card->listener.get());
        }
    }
    trayView->removeAllChildren();
    trayCards.clear();
    trayCountLabels.clear();

    auto* device = DeviceManager::getInstance();
    const auto set = static_cast<uint32_t>(device->currentCardSet);
    const auto count = static_cast<int>(CardCatalogue::cardCount(set));
    engine::RefPtr<engine::EventListenerTouchOneByOne> trayListener = gestures_->makeTrayListener();
    float y = 20;
    for (int k = count - 1; k >= 0; --k) {
        CardSprite* card = CardSprite::create(device->getCardImage(static_cast<uint32_t>(k), set));
        if (!card) {
            continue;
        }
        card->cardIndex = k;
        card->cardSet = static_cast<int>(set);
        engine::Size size = sizeOf(card);
        float centreY = y + 20 + size.height / 2;
        float x = (trayWidth - 10) - size.width / 2 - 5;
        y = centreY + size.height / 2;
        card->setPosition(x, centreY);
        trayCards.insert(0, card);
        trayView->addChild(card);

        auto* badge = engine::Sprite::create("res/r_card_num.png");
        badge->setPosition(x - size.width / 2 - sizeOf(badge).width / 2, centreY);
        trayView->addChild(badge);
        auto* counter =
            engine::LabelAtlas::create(std::to_string(model_->usageCounts[set][static_cast<std::size_t>(k)]),
                                       "res/r_field_num_w.png", 9, 11, '0');
        counter->setAnchorPoint(Vec2(0, 0.5f));
        counter->setPosition(badge->getPositionX() - sizeOf(badge).width * 0.25f, badge->getPositionY());
        trayCountLabels.insert(0, counter);
        trayView->addChild(counter);

        auto* listener = static_cast<engine::EventListenerTouchOneByOne*>(trayListener->clone());
        card->listener = listener;
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, card);
    }
    trayView->setContentSize(engine::Size(265, y + 40));
    float offsetY = trayOffsets[set] == 9999 ? -(y + 40) : trayOffsets[set];
    offsetY = std::clamp(offsetY, trayView->lowestOffset().y, trayView->highestOffset().y);
    trayView->setScrollOffset(Vec2(0, offsetY), false);
}

void FieldScene::switchCardSet(int32_t cardSet) {
    auto* device = DeviceManager::getInstance();
    trayOffsets[static_cast<std::size_t>(device->currentCardSet)] = trayView->getScrollOffset().y;
    device->currentCardSet = cardSet;
    for (engine::Sprite* tab : setTabs) {
        tab->setTexture(device->getSetTabImage(static_cast<uint32_t>(tab->getTag())));
    }
    rebuildTray();
}

void FieldScene::refreshUsageLabel(int cardIndex, int cardSet) {
    if (cardSet != DeviceManager::getInstance()->currentCardSet) {
        return;
    }
    for (std::size_t i = 0; i < trayCards.size(); ++i) {
        if (trayCards.at(i)->cardIndex == cardIndex && i < trayCountLabels.size()) {
            trayCountLabels.at(i)->setString(std::to_string(
                model_->usageCounts[static_cast<std::size_t>(cardSet)][static_cast<std::size_t>(cardIndex)]));
        }
    }
}

void FieldScene::applyTarget() {
    auto* device = DeviceManager::getInstance();
    targetButton->setTexture(
        CardCatalogue::targetButtonImage(static_cast<std::size_t>(device->currentTarget)).first);
    stopButton->setVisible(true);
    for (CardSprite* card : model_->fieldCards) {
        card->setBackImage(device->getCardCodeImage(static_cast<uint32_t>(card->cardIndex),
                                                    static_cast<uint32_t>(card->cardSet)));
    }
    if (undo_) {
        undo_->recordChange();
    }
}

bool FieldScene::play() {
    const std::vector<ProgramProblem> problems = ProgramCheck::check(model_->programRows());
    if (!problems.empty()) {
        problemMarks_->show(problems);
        return false;
    }
    problemMarks_->clear();
    link_->startSend(model_->programRows());
    return true;
}

void FieldScene::openSettings() {
    settingsBar->stopAllActions();
    settingsBar->runAction(engine::MoveTo::create(0.2f, Vec2(0, 0)));
    settingsOpen = true;
    settingsTab->setTexture(settingsClosePicture);
}

void FieldScene::closeSettings() {
    settingsBar->stopAllActions();
    settingsBar->runAction(engine::MoveTo::create(0.2f, Vec2(0, settingsClosedY)));
    settingsOpen = false;
    settingsTab->setTexture(settingsOpenPicture);
}

void FieldScene::leaveEditor() {
    stopAllActions();
    boardView_->powerOff();
    saveThumbnail([] { ScreenNavigator::openList(); });
}

void FieldScene::showNotice(const std::string& title, const std::string& message,
                            const std::string& picture) {
    // Also on the terminal, for whoever looks after the machine.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    AlertView* notice = AlertView::createNotice(title, message, picture);
    if (!notice) {
        return;
    }
    addChild(notice, noticeZOrder);
    notice->setOpacity(0);
    notice->runAction(engine::FadeIn::create(0.05f));
}

AlertView* FieldScene::shownNotice() const {
    AlertView* shown = nullptr;
    for (engine::Node* child : getChildren()) {
        if (auto* notice = dynamic_cast<AlertView*>(child)) {
            shown = notice;
        }
    }
    return shown;
}

void FieldScene::openNumberInput(InputCardSprite* card) {
    numberEntry_->openNumberInput(card);
}

void FieldScene::onScroll(FieldScrollView*) {}

void FieldScene::onZoom(FieldScrollView*) {}

void FieldScene::saveField() {
    if (undo_) {
        undo_->recordChange();  // also when the save fails: the step is the child's
    }
    if (!saveData) {
        return;
    }
    engine::ValueVector program;
    engine::Node* field = model_->getField();
    for (CardSprite* card : model_->fieldCards) {
        Vec2 position = card->getPosition();
        if (CardSprite* slot = card->connector.partner) {
            // Where the card ends up on its slot, even while a row shift still
            // slides it there.
            position += slot->connector.fieldPosition(field) - card->connector.fieldPosition(field);
        }
        program.push_back(engine::Value(engine::ValueMap{
            {"tab", engine::Value(card->cardSet)},
            {"index", engine::Value(card->cardIndex)},
            {"x", engine::Value(static_cast<int>(std::trunc(position.x)))},
            {"y", engine::Value(static_cast<int>(std::trunc(position.y)))},
            {"zorder", engine::Value(card->getLocalZOrder())},
            {"value", engine::Value(card->getValue())},
        }));
    }
    ++saveCount;
    if (loopBands_) {
        loopBands_->refresh();
    }
    // Every change to the field comes through here: a changed card loses its mark.
    if (problemMarks_) {
        problemMarks_->refresh();
    }
    auto* store = SaveDataManager::getInstance();
    const bool firstStore = saveData->modify.empty();
    store->saveProgram(saveData.get(), program);
    // A failed save is said, and tried again; the cards stay as they are.
    const bool failed = store->lastFailure().has_value();
    saveSign_->showOutcome(failed, store->describeFailure());
    if (firstStore && !failed) {
        saveThumbnail({});  // a program stored for the first time gets its picture at once
    }
}

void FieldScene::loadField() {
    // Skipped entries are reported on stderr; the child gets the cards that could be read.
    for (const std::string& skipped :
         SavedProgramLoader::restore(*model_, SaveDataManager::getInstance()->loadProgram(saveData.get()))
             .skipped) {
        std::fprintf(stderr, "%s\n", skipped.c_str());
    }
    // A file that could not be read opens read-only: the child sees the sign,
    // the teacher why, and no save will replace the file.
    auto* store = SaveDataManager::getInstance();
    if (store->isReadOnly(saveData.get()) || store->isLockedByAnotherCopy()) {
        saveSign_->showOutcome(true, store->describeFailure());
    }
}

void FieldScene::saveThumbnail(std::function<void()> done) {
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    engine::RefPtr<engine::RenderTexture> full = engine::RenderTexture::create(
        static_cast<int>(size.width), static_cast<int>(size.height), engine::Texture2D::PixelFormat::RGB888);
    {
        const ThumbnailPose pose(*model_, fieldView);
        full->begin();
        fieldView->getContainer()->visit();
        full->end();
    }

    const float scale = static_cast<float>(thumbnailSide) / size.height;
    engine::RefPtr<engine::RenderTexture> thumbnail =
        engine::RenderTexture::create(thumbnailSide, thumbnailSide);
    thumbnail->begin();
    engine::Sprite* picture = full->getSprite();
    picture->setPosition(thumbnailSide * 0.5f - scale * thumbnailShift, thumbnailSide * 0.5f);
    picture->setScale(scale);
    picture->visit();
    thumbnail->end();
    SaveDataManager::getInstance()->saveImage(saveData.get(), thumbnail.get(), done);
}
