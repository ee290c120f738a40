/*
 * Runs the program list screen: a horizontal FieldScrollView whose callback onScroll keeps only
 * the tiles that overlap the window, taking them from tileAt, placing them with placeTile and
 * sending those that leave to a pool through detachTile. The store's list listener and reloadList
 * rebuild or widen the strip, and the static savedOffset carries the scroll position over to the
 * next list screen. A tap opens the editor, marks tiles in delete mode (selection, deleteBar,
 * confirmDeletion), or opens a title overlay (openTitleEditor, commitTitle, closeTitleEditor). A
 * non-null editOverlay means the title editor is open: the wheel then does nothing and the
 * delete-mode button is hidden.
 */
#include "saves/SaveScene.h"

#include <algorithm>
#include <cmath>

#include "cards/LocalizedResources.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/events/EditBox.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventMouse.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "saves/SaveDataManager.h"
#include "saves/ScreenNavigator.h"
#include "widgets/AlertView.h"
#include "widgets/PressListener.h"

// Static, so a list screen built later starts where the last one was left; reloadList brings it
// back into the strip's range before using it.
int32_t SaveScene::savedOffset = 0;
// Static for the same reason: the lock notice in init is shown at most once per run, however many
// list screens are made.
bool SaveScene::toldLockedOut = false;

namespace {
constexpr float screenWidth = engine::designWidth;
constexpr float screenHeight = engine::designHeight;
const engine::Color4B sky{105, 208, 238, 255};
// Typed titles: dark ink on the white title box.
const engine::Color4B titleInk{25, 35, 60, 255};
constexpr const char* clearPicture = "res/r_vboard_close.png";
constexpr const char* deleteModePicture = "res/r_card_clean.png";
}  // namespace

SaveScene* SaveScene::create() {
    return engine::createObject<SaveScene>();
}

// Removes the store's list callback, which captures this and would otherwise be called on a freed
// scene.
SaveScene::~SaveScene() {
    SaveDataManager::getInstance()->clearListListener(this);
}

bool SaveScene::init() {
    if (!Layer::init()) {
        return false;
    }
    addChild(engine::LayerColor::create(sky, screenWidth, screenHeight));
    scrollView = FieldScrollView::create(engine::Size(screenWidth, screenHeight));
    scrollView->delegate = this;
    scrollView->setScrollAxes(ScrollAxes::Horizontal);
    scrollView->elastic = false;
    addChild(scrollView);
    // A wheel turn moves the strip by one tile, as a mouse user expects.
    auto* mouse = engine::EventListenerMouse::create();
    // The wheel's scroll amount is passed as a number of turns, which scrollByWheel turns into
    // tileSpacing steps.
    mouse->onMouseScroll = [this](engine::EventMouse* event) { scrollByWheel(event->getScrollY()); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, this);
    buildDeleteModeButton();
    // At start-up the store may still be reading the folder behind the first
    // tiles: the strip grows when it is done.
    SaveDataManager::getInstance()->setListListener(this, [this](bool replaced) { onListRead(replaced); });
    // Builds the first tiles at once from whatever the store already lists.
    reloadList();
    // A second copy of the application opens the programs but saves none:
    // said once, when its list first shows.
    if (SaveDataManager::getInstance()->isLockedByAnotherCopy() && !toldLockedOut) {
        toldLockedOut = true;
        tellSaveFailure();
    }
    return true;
}

// Asks the store what went wrong; an empty description means there is nothing to report, so no
// dialog is made and null is returned. Both buttons only close the dialog.
AlertView* SaveScene::tellSaveFailure() {
    const std::string message = SaveDataManager::getInstance()->describeFailure();
    if (message.empty()) {
        return nullptr;
    }
    auto* alert = AlertView::create(message);
    alert->okCallback = [](AlertView* view) { view->close(); };
    alert->cancelCallback = [](AlertView* view) { view->close(); };
    // Z order 1000 puts the dialog above the strip, the delete-mode button and any delete bar.
    addChild(alert, 1000);
    // Starts transparent and fades in over 0.05 s.
    alert->setOpacity(0);
    alert->runAction(engine::FadeIn::create(0.05f));
    return alert;
}

// Builds the button as a plain node holding the 0.7-scaled picture above its caption; cascading
// opacity lets the node's opacity reach both children.
void SaveScene::buildDeleteModeButton() {
    auto* button = engine::Node::create();
    button->setCascadeOpacityEnabled(true);
    auto* picture = engine::Sprite::create(deleteModePicture);
    picture->setScale(0.7f);
    const engine::Size side = picture->getContentSize() * 0.7f;
    auto* caption = engine::Label::createWithSystemFont(
        LocalizedResources::getInstance()->pick("けす", "Delete"), "", 20);
    caption->setTextColor(titleInk);
    // The width is the wider of picture and caption; the height stacks them, with the caption at
    // the bottom.
    button->setContentSize(engine::Size(std::max(side.width, caption->getContentSize().width),
                                        side.height + caption->getContentSize().height));
    picture->setPosition(button->getContentSize().width / 2,
                         caption->getContentSize().height + side.height / 2);
    caption->setPosition(button->getContentSize().width / 2, caption->getContentSize().height / 2);
    button->addChild(picture);
    button->addChild(caption);
    // Anchored at its bottom-right corner, so this position puts it 20 from the right edge and 16
    // above the bottom, at z order 1 over the strip.
    button->setAnchorPoint(engine::Vec2(1, 0));
    button->setPosition(screenWidth - 20, 16);
    addChild(button, 1);
    // When delete mode is on, a press leaves it and drops the choice; otherwise it enters delete
    // mode unless the title editor is open.
    PressListener::attach(button, [this] {
        if (deleteMode) {
            selection.clear();
            setDeleteMode(false);
        } else if (!editOverlay) {
            setDeleteMode(true);
        }
    });
    deleteModeButton = button;
}

// Throws away every tile, the pooled ones and the new-program tile included, since the store's
// list may no longer match what they show; removeAllChildren also clears anything else left in the
// strip.
void SaveScene::reloadList() {
    for (SaveItemView* tile : visibleTiles) {
        tile->removeFromParentAndCleanup(false);
    }
    visibleTiles.clear();
    tilePool.clear();
    addView = nullptr;
    scrollView->removeAllChildren();

    const float contentWidth = fitContentToList();
    float farthest = contentWidth - scrollView->getViewSize().width;
    // savedOffset is clamped to the range from -farthest to 0: 0 is the strip's start, and more
    // negative offsets show later tiles. For a strip 3000 wide in a 1000 window, farthest is 2000,
    // so a remembered -2500 becomes -2000.
    if (savedOffset >= 1) {
        savedOffset = 0;
    }
    if (-static_cast<float>(savedOffset) > farthest) {
        savedOffset = -static_cast<int32_t>(farthest);
    }
    // Stepping a tile width at a time lets onScroll build the strip up to the
    // remembered offset.
    int32_t target = savedOffset;
    // Steps go 0, -tileWidth, -2·tileWidth and so on while they are still above the goal, and the
    // last call lands exactly on it; a goal of 0 skips the loop.
    for (float off = 0; static_cast<float>(target) < off; off -= SaveItemView::tileWidth) {
        scrollView->setScrollOffset(engine::Vec2(off, 0), false);
    }
    scrollView->setScrollOffset(engine::Vec2(static_cast<float>(target), 0), false);
}

float SaveScene::fitContentToList() {
    const auto count = static_cast<float>(SaveDataManager::getInstance()->count());
    // Counts count + 1 tiles (the new-program tile plus one per program), a gap of 50 after each
    // of the first count tiles, and a margin of screenWidth/2 - 150 at each end. With no programs
    // the width is screenWidth - 300 + tileWidth.
    float contentWidth = (screenWidth * 0.5f - 150) * 2 + (count + 1) * SaveItemView::tileWidth + count * 50;
    scrollView->setContentSize(engine::Size(contentWidth, screenHeight));
    return contentWidth;
}

void SaveScene::scrollByWheel(float turns) {
    if (editOverlay) {
        return;  // the title box stays over its tile
    }
    engine::Vec2 offset = scrollView->getScrollOffset();
    // Positive turns move the offset towards more negative x, that is towards later tiles, by one
    // tileSpacing per turn: from -700, one turn gives -1050, clamped to the scroll view's own
    // limits.
    offset.x = std::clamp(offset.x - turns * tileSpacing, scrollView->lowestOffset().x,
                          scrollView->highestOffset().x);
    scrollView->setScrollOffset(offset, false);
}

void SaveScene::onListRead(bool replaced) {
    if (replaced) {
        reloadList();  // the tiles shown may name other programs now
        return;
    }
    // Only more programs than the head named: the strip grows where it is.
    fitContentToList();
    onScroll(scrollView);
}

// Tile n's left edge in strip coordinates is firstTileX + n·tileSpacing, and the tile counts as
// visible when any part of it lies within 0 to screenWidth once the offset is added. For n = 2 the
// edge is at 1062, so at offset -800 it sits at 262 on screen and is visible. These bounds are the
// exact complements of onScroll's trimming tests, so a tile just placed is never trimmed at the
// same offset.
bool SaveScene::tileVisibleAt(int32_t n, float offsetX) const {
    float left = firstTileX + tileSpacing * static_cast<float>(n);
    return left + SaveItemView::tileWidth + offsetX >= 0 && screenWidth >= offsetX + left;
}

// Index 0 is the new-program tile, made once and held by addView until reloadList; an index n of 1
// or more shows the store's record n - 1.
SaveItemView* SaveScene::tileAt(int32_t n) {
    if (n == 0) {
        if (!addView) {
            addView = SaveItemAddView::create();
            addView->listener = this;
        }
        return addView.get();
    }
    SaveData* data = SaveDataManager::getInstance()->dataAt(static_cast<std::size_t>(n - 1));
    SaveItemSavedView* tile = nullptr;
    // Reuses the last pooled tile without taking it out of the pool; placeTile does that, so each
    // call here must be followed by placeTile.
    if (tilePool.empty()) {
        tile = SaveItemSavedView::create(data);
        tile->listener = this;
    } else {
        tile = tilePool.back();
        tile->setSaveData(data);
    }
    // Selection marks are set from selection each time, because a reused tile may still carry the
    // mark of the record it showed before.
    tile->setSelected(selection.contains(data));
    return tile;
}

// Only saved-program tiles are pooled, since addView already holds the new-program tile. The tile
// is pooled before it leaves the strip, and it is removed without cleanup so that it can be placed
// again.
void SaveScene::detachTile(SaveItemView* tile) {
    if (auto* saved = dynamic_cast<SaveItemSavedView*>(tile)) {
        tilePool.pushBack(saved);
    }
    tile->removeFromParentAndCleanup(false);
}

void SaveScene::placeTile(SaveItemView* tile, int32_t n, bool atFront) {
    engine::RefPtr<SaveItemView> keep(tile);  // may be leaving the pool
    tile->index = n;
    // Uses the same formula as tileVisibleAt, and onScroll later reads the position back through
    // getPositionX.
    tile->setPosition(firstTileX + tileSpacing * static_cast<float>(n), 0);
    scrollView->addChild(tile);
    // visibleTiles stays ordered by index with no gaps: onScroll adds at the front only the index
    // just below the first tile, and at the back only the one just above the last.
    if (atFront) {
        visibleTiles.insert(0, tile);
    } else {
        visibleTiles.pushBack(tile);
    }
    if (auto* saved = dynamic_cast<SaveItemSavedView*>(tile)) {
        tilePool.eraseObject(saved);
    }
}

void SaveScene::onScroll(FieldScrollView* view) {
    float x = view->getScrollOffset().x;
    // Every scroll updates the remembered offset.
    savedOffset = static_cast<int32_t>(x);
    const auto count = static_cast<int32_t>(SaveDataManager::getInstance()->count());

    // Tiles whose right edge has passed the window's left side come off the front, and tiles whose
    // left edge lies beyond its right side come off the back.
    while (!visibleTiles.empty() && visibleTiles.front()->getPositionX() + SaveItemView::tileWidth + x < 0) {
        SaveItemView* tile = visibleTiles.front();
        // The RefPtr keeps the tile alive until it has also been erased from visibleTiles.
        engine::RefPtr<SaveItemView> keep(tile);
        detachTile(tile);
        visibleTiles.erase(0);
    }
    while (!visibleTiles.empty() && visibleTiles.back()->getPositionX() + x > screenWidth) {
        SaveItemView* tile = visibleTiles.back();
        engine::RefPtr<SaveItemView> keep(tile);
        detachTile(tile);
        visibleTiles.erase(visibleTiles.size() - 1);
    }
    if (visibleTiles.empty()) {
        // After a jump of more than the window nothing is left to grow from:
        // start at the first tile whose right edge is on screen.
        float firstVisible = std::ceil((-x - firstTileX - SaveItemView::tileWidth) / tileSpacing);
        int32_t n = static_cast<int32_t>(std::clamp(firstVisible, 0.0f, static_cast<float>(count)));
        // Tiles from there on are placed in order until one starts past the right edge or the last
        // index, count, has been placed.
        for (; n < count + 1 && tileVisibleAt(n, x); ++n) {
            placeTile(tileAt(n), n, false);
        }
        return;
    }
    // Otherwise the strip grows at both ends: leftwards from just before the first tile, each new
    // one inserted at the front, then rightwards from just after the last.
    for (int32_t n = visibleTiles.front()->index - 1; n >= 0 && tileVisibleAt(n, x); --n) {
        placeTile(tileAt(n), n, true);
    }
    for (int32_t n = visibleTiles.back()->index + 1; n < count + 1 && tileVisibleAt(n, x); ++n) {
        placeTile(tileAt(n), n, false);
    }
}

// Outside delete mode every tile opens the editor, the new-program tile with null data. In delete
// mode the new-program tile is ignored and a saved tile toggles its mark; unmarking the last
// marked tile leaves delete mode.
void SaveScene::onItemTapped(SaveItemView* item) {
    if (!deleteMode) {
        ScreenNavigator::openEditor(item->saveData);
        return;
    }
    if (!item->saveData) {
        return;
    }
    item->setSelected(!item->selected);
    if (item->selected) {
        selection.pushBack(item->saveData);
    } else {
        selection.eraseObject(item->saveData);
        if (selection.empty()) {
            setDeleteMode(false);
        }
    }
}

// A long press on a saved tile enters delete mode, with no change if it is already on, and marks
// the tile; the two checks keep a record from going into selection twice.
void SaveScene::onItemLongPressed(SaveItemView* item) {
    if (!item->saveData) {
        return;
    }
    setDeleteMode(true);
    bool wasSelected = item->selected;
    item->setSelected(true);
    if (!wasSelected && !selection.contains(item->saveData)) {
        selection.pushBack(item->saveData);
    }
}

// In delete mode a tap on a title does nothing.
void SaveScene::onItemTitleTapped(SaveItemView* item) {
    if (!deleteMode) {
        openTitleEditor(item);
    }
}

void SaveScene::setDeleteMode(bool on) {
    // A repeated call does nothing. The bar exists only while delete mode is on, so the removal
    // branch runs only when leaving it; it clears the marks on the tiles on screen, while pooled
    // tiles are re-marked from selection in tileAt. Every caller empties selection before leaving,
    // except onItemTapped, where it is already empty.
    if (on == deleteMode) {
        return;
    }
    deleteMode = on;
    if (deleteBar) {
        deleteBar->removeFromParent();
        deleteBar = nullptr;
        for (SaveItemView* tile : visibleTiles) {
            tile->setSelected(false);
        }
    }
    if (!on) {
        return;
    }
    // Builds the bar: a delete button and a cancel button 100 to either side of the window's
    // centre and 250 above it. Delete does nothing while nothing is chosen.
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    deleteBar = engine::Layer::create();
    auto* deleteButton = engine::Sprite::create("res/r_recode_clean.png");
    deleteButton->setPosition(visible.width * 0.5f - 100, visible.height * 0.5f + 250);
    deleteBar->addChild(deleteButton);
    PressListener::attach(deleteButton, [this] {
        if (!selection.empty()) {
            confirmDeletion();
        }
    });
    auto* cancelButton = engine::Sprite::create("res/r_recode_clean_cancel.png");
    cancelButton->setPosition(visible.width * 0.5f + 100, visible.height * 0.5f + 250);
    deleteBar->addChild(cancelButton);
    PressListener::attach(cancelButton, [this] {
        selection.clear();
        setDeleteMode(false);
    });
    addChild(deleteBar);
}

void SaveScene::confirmDeletion() {
    auto* alert = AlertView::create(LocalizedResources::getInstance()->pick(
        "えらんだソースコードを消しますか？", "Delete the code you have chosen?"));
    // Cancel and a tap outside only close the dialog; only OK removes anything.
    alert->cancelCallback = [](AlertView* view) { view->close(); };
    alert->outsideCallback = [](AlertView* view) { view->close(); };
    alert->okCallback = [this](AlertView* view) {
        bool allRemoved = true;
        while (!selection.empty()) {
            // The RefPtr keeps the record alive through removeData and through its erase from
            // selection.
            engine::RefPtr<SaveData> record(selection.front());
            // removeData is placed before && so every chosen record is still tried after one
            // fails; allRemoved ends false if any of them failed.
            allRemoved = SaveDataManager::getInstance()->removeData(record.get()) && allRemoved;
            selection.erase(0);
        }
        setDeleteMode(false);
        // Rebuilding from the store drops the tiles of removed programs and keeps those that
        // failed.
        reloadList();
        view->close();
        if (!allRemoved) {
            tellSaveFailure();  // the programs that could not be taken off stay listed
        }
    };
    addChild(alert);
    alert->setOpacity(0);
    alert->runAction(engine::FadeIn::create(0.05f));
}

void SaveScene::openTitleEditor(SaveItemView* tile) {
    // Ignored while an overlay is already open and for the new-program tile.
    if (editOverlay || !tile->saveData) {
        return;
    }
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Treated as the tile's bottom-left corner in world coordinates: the shade, the 300 × 214 box
    // centred at corner + (150, 107), and the clear button are all placed from it.
    engine::Vec2 corner = tile->getParent()->convertToWorldSpace(tile->getPosition());

    auto* overlay = engine::Layer::create();
    overlay->setCascadeOpacityEnabled(true);
    // Shade everything but the tile's own column.
    overlay->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), corner.x, visible.height));
    // The right shade starts at the tile's right edge and is skipped when the tile reaches the
    // window's right edge.
    float rightWidth = visible.width - corner.x - SaveItemView::tileWidth;
    if (rightWidth > 0) {
        auto* right = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), rightWidth, visible.height);
        right->setPosition(corner.x + SaveItemView::tileWidth, 0);
        overlay->addChild(right);
    }
    auto* box = engine::ui::EditBox::create(engine::Size(300, 214), "res/r_save_entry_back.png");
    box->setPosition(corner.x + 150, corner.y + 107);
    box->setFont("Arial", 30);
    box->setFontColor(titleInk);
    box->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    box->setReturnType(engine::ui::EditBox::KeyboardReturnType::DONE);
    box->setInputMode(engine::ui::EditBox::InputMode::SINGLE_LINE);
    box->setDelegate(this);
    box->setText(tile->saveData->title);
    overlay->addChild(box);
    // Drawn over the box's corner, so its touch comes before the box's.
    auto* clear = engine::Sprite::create(clearPicture);
    const engine::Size clearSize = clear->getContentSize();
    // Top left: the box's picture has its pencil top right.
    clear->setPosition(corner.x + clearSize.width / 2 + 14, corner.y + 214 - clearSize.height / 2 - 14);
    overlay->addChild(clear);
    PressListener::attach(clear, [this] {
        if (titleBox) {
            titleBox->clearText();
            titleBox->openKeyboard();
        }
    });
    titleClearButton = clear;

    // This listener on the overlay takes every touch that reaches it, and the end of any such
    // touch commits the box's text and closes the editor.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        if (titleBox) {
            commitTitle(titleBox->getText(), editingItem);
        }
    };
    addChild(overlay);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, overlay);
    editOverlay = overlay;
    editingItem = tile;
    deleteModeButton->setVisible(false);  // it would lie over the box
    titleBox = box;
    // Acts as a finished tap on the box, so editing starts without the user touching it.
    box->touchDownAction(box, engine::ui::EditBox::TouchEventType::ENDED);
}

// Commits 0.1 s later, and only if this box is still the open one, so no second commit follows
// when a touch handler has already committed and closed the editor in the meantime; keep holds the
// box alive until then.
void SaveScene::editBoxEditingDidEnd(engine::ui::EditBox* box) {
    engine::RefPtr<engine::ui::EditBox> keep(box);
    runAction(
        engine::Sequence::create(engine::DelayTime::create(0.1f), engine::CallFunc::create([this, keep] {
                                     if (editOverlay && titleBox == keep.get()) {
                                         commitTitle(keep->getText(), editingItem);
                                     }
                                 })));
}

void SaveScene::editBoxReturn(engine::ui::EditBox*) {}

void SaveScene::commitTitle(const std::string& text, SaveItemView* tile) {
    // Applies only while the editor is open and the tile has data, and the tile redraws from its
    // own record; the editor closes in every case, even when nothing was applied.
    if (editOverlay && tile && tile->saveData) {
        tile->saveData->title = text;
        tile->setSaveData(tile->saveData);
        if (!SaveDataManager::getInstance()->saveList()) {
            tellSaveFailure();  // the new title shows, and is written at the next save that works
        }
    }
    closeTitleEditor();
}

void SaveScene::closeTitleEditor() {
    // With no editor open, only the pointers are reset and the delete-mode button is shown again.
    if (editOverlay) {
        if (titleBox && titleBox->isEditing()) {
            titleBox->setDelegate(nullptr);  // closing it must not commit again
            titleBox->closeKeyboard();
        }
        // Passing true also removes the listeners of the overlay's children, such as the clear
        // button's.
        getEventDispatcher()->removeEventListenersForTarget(editOverlay, true);
        editOverlay->removeFromParent();
    }
    editOverlay = nullptr;
    editingItem = nullptr;
    titleBox = nullptr;
    titleClearButton = nullptr;
    if (deleteModeButton) {
        deleteModeButton->setVisible(true);
    }
}
