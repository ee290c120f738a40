#pragma once

#include "saves/SaveItemView.h"

// The first tile of the list, which starts a new program.
class SaveItemAddView : public SaveItemView {
  public:
    static SaveItemAddView* create();
    bool init();
};
