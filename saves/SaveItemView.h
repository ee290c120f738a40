#pragma once

#include "engine/core/DesignSize.h"
#include "engine/core/Node.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "saves/SaveData.h"
#include "saves/SaveItemViewListener.h"
#include "saves/TileGesture.h"

// One tile of the program list: a 300-point column with a square picture,
// the title below it and a hidden selection mark. It recognises a tap and a
// long press on the picture and a tap on the title, and reports them to its
// listener; what they do is the list screen's business.
class SaveItemView : public engine::Node {
  public:
    static constexpr float tileWidth = 300;
    // A column the full height of the screen.
    static constexpr float tileHeight = engine::designHeight;
    // A saved program's picture is shown this many points wide, in a frame.
    static constexpr float thumbnailPoints = 285;
    static constexpr const char* framePicture = "res/r_record_frame.png";
    // Titles over two lines shrink to fit under the picture.
    static constexpr float titleMaxHeight = 80;

    bool init(SaveData* data);
    virtual void setSaveData(SaveData* data);
    virtual void onTitleTapped();
    void setSelected(bool isSelected);

    SaveData* saveData = nullptr;  // not retained: the store or the screen holds it
    int32_t index = 0;
    engine::Node* pictureArea = nullptr;
    engine::Sprite* selectedMark = nullptr;
    engine::Label* titleLabel = nullptr;
    SaveItemViewListener* listener = nullptr;
    bool selected = false;
    TileGesture pictureGesture;
    TileGesture titleGesture;

  protected:
    // Puts picture at the centre of the picture area, replacing what was there.
    void showPicture(const std::string& path);
    // A saved program's thumbnail: thumbnailPoints wide, whatever its pixels,
    // inside the frame.
    void showThumbnail(const std::string& path);
    void setTitle(const std::string& text);
};
