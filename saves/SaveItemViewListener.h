#pragma once

class SaveItemView;

// Receives the gestures of the program list's tiles.
class SaveItemViewListener {
  public:
    // The picture was tapped, or held and released before the long press.
    virtual void onItemTapped(SaveItemView* item) = 0;
    // The title of a saved program was tapped.
    virtual void onItemTitleTapped(SaveItemView* item) = 0;
    // The picture was held for the long-press time.
    virtual void onItemLongPressed(SaveItemView* item) = 0;

  protected:
    ~SaveItemViewListener() = default;
};
