#pragma once

#include "saves/SaveItemView.h"

// The tile of one saved program, showing its thumbnail.
class SaveItemSavedView : public SaveItemView {
  public:
    static SaveItemSavedView* create(SaveData* data);
    bool init(SaveData* data);
    void setSaveData(SaveData* data) override;
    void onTitleTapped() override;
};
