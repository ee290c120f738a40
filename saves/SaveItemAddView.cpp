/*
 * Builds the list's first tile, which has no program and shows the beginning picture.
 */
#include "saves/SaveItemAddView.h"

#include "cards/LocalizedResources.h"

SaveItemAddView* SaveItemAddView::create() {
    return engine::createObject<SaveItemAddView>();
}

bool SaveItemAddView::init() {
    // No record: the tile stands for no program.
    if (!SaveItemView::init(nullptr)) {
        return false;
    }
    showPicture("res/r_record_beginning.png");
    setTitle(LocalizedResources::getInstance()->pick("あたらしくはじめる", "Create new code"));
    return true;
}
