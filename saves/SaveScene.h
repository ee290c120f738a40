#pragma once

#include <cstdint>

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vector.h"
#include "engine/events/EditBoxDelegate.h"
#include "saves/SaveData.h"
#include "saves/SaveItemAddView.h"
#include "saves/SaveItemSavedView.h"
#include "saves/SaveItemViewListener.h"
#include "widgets/FieldScrollView.h"
#include "widgets/FieldScrollViewDelegate.h"

class AlertView;

// The program list, the first screen: a horizontal strip with a tile that
// starts a new program and one tile per saved program. Only the tiles inside
// the window exist; tiles leaving it are kept for reuse. A tap opens a
// program, a tap on a title renames it, and a long press starts choosing
// programs to delete.
class SaveScene : public engine::Layer,
                  public FieldScrollViewDelegate,
                  public SaveItemViewListener,
                  public engine::ui::EditBoxDelegate {
  public:
    static constexpr float tileSpacing = 350;
    static constexpr float firstTileX = 362;  // centres the new-program tile at offset 0

    static SaveScene* create();
    bool init() override;

    void onScroll(FieldScrollView* view) override;
    void onItemTapped(SaveItemView* item) override;
    void onItemTitleTapped(SaveItemView* item) override;
    void onItemLongPressed(SaveItemView* item) override;
    void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
    void editBoxReturn(engine::ui::EditBox* box) override;

    // Moves the strip a tile per wheel turn (positive: towards the end).
    void scrollByWheel(float turns);
    // Rebuilds the strip from the store at the remembered offset.
    void reloadList();
    void setDeleteMode(bool on);
    // Shows the dialog that asks before deleting the chosen programs.
    void confirmDeletion();
    // Ends title editing, storing text as the program's title.
    void commitTitle(const std::string& text, SaveItemView* tile);
    // Tells the teacher why the store could not write (a dialog); null when
    // it could.
    AlertView* tellSaveFailure();

    // The strip's offset, remembered for the rest of the run.
    static int32_t savedOffset;

    engine::Node* editOverlay = nullptr;
    SaveItemView* editingItem = nullptr;
    engine::Vector<SaveData*> selection;
    engine::Vector<SaveItemView*> visibleTiles;
    engine::Vector<SaveItemSavedView*> tilePool;
    engine::Layer* deleteBar = nullptr;
    engine::RefPtr<SaveItemAddView> addView;
    FieldScrollView* scrollView = nullptr;
    bool deleteMode = false;
    engine::ui::EditBox* titleBox = nullptr;
    // Empties the title box while it is open.
    engine::Node* titleClearButton = nullptr;
    // Always on screen: starts (and ends) choosing programs to delete, for
    // whoever does not know the long press.
    engine::Node* deleteModeButton = nullptr;
    // Whether this run has told that another copy holds the save folder.
    static bool toldLockedOut;

  protected:
    ~SaveScene() override;

  private:
    // Sets the strip's width for the programs listed so far; returns it.
    float fitContentToList();
    void onListRead(bool replaced);
    SaveItemView* tileAt(int32_t n);
    bool tileVisibleAt(int32_t n, float offsetX) const;
    void detachTile(SaveItemView* tile);
    void placeTile(SaveItemView* tile, int32_t n, bool atFront);
    void openTitleEditor(SaveItemView* tile);
    void closeTitleEditor();
    void buildDeleteModeButton();
};
