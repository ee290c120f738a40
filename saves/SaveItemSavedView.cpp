#include "saves/SaveItemSavedView.h"

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "saves/SaveDataManager.h"

SaveItemSavedView* SaveItemSavedView::create(SaveData* data) {
    return engine::createObject<SaveItemSavedView>(data);
}

bool SaveItemSavedView::init(SaveData* data) {
    if (!SaveItemView::init(data)) {
        return false;
    }
    setSaveData(data);
    return true;
}

void SaveItemSavedView::setSaveData(SaveData* data) {
    SaveItemView::setSaveData(data);
    std::string path = SaveDataManager::getInstance()->getImagePath(data);
    // A picture bigger than a thumbnail is refused by its header, before
    // anything decodes it.
    if (!path.empty() && SaveDataManager::thumbnailFits(path)) {
        // The thumbnail may have been rewritten since it was last shown.
        auto* cache = engine::Director::getInstance()->getTextureCache();
        cache->removeTextureForKey(path);
        showThumbnail(path);
        // Read from disk at every binding anyway: only the tile's sprite holds
        // it, so it goes when the tile is bound to another program.
        cache->removeTextureForKey(path);
    } else {
        showPicture("res/r_record_beginning.png");
    }
}

void SaveItemSavedView::onTitleTapped() {
    if (listener) {
        listener->onItemTitleTapped(this);
    }
}
