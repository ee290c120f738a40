/*
 * Draws a string one fixed-size cell at a time from a character-map texture taken from the
 * Director's texture cache. setString only stores the text and sets the content size to item width
 * times character count; draw works out the grid from the texture size on every call and maps each
 * byte to a cell.
 */
#include "engine/render/LabelAtlas.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, float itemWidth,
                               float itemHeight, char startChar) {
    return createObject<LabelAtlas>(text, charMapFile, itemWidth, itemHeight, startChar);
}

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile, float itemWidth,
                      float itemHeight, char startChar) {
    // Item sizes of zero or less are refused because draw divides by them.
    if (!Node::init() || itemWidth <= 0 || itemHeight <= 0) {
        return false;
    }
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = static_cast<unsigned char>(startChar);
    setCharMap(charMapFile);
    setString(text);
    return true;
}

void LabelAtlas::setCharMap(const std::string& charMapFile) {
    texture_ = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    Director::requestRedraw();
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    Director::requestRedraw();
    // The width counts bytes, so a multi-byte UTF-8 character takes several cells.
    setContentSize(Size(itemWidth_ * static_cast<float>(text.size()), itemHeight_));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!texture_) {
        return;
    }
    const Size mapSize = texture_->getContentSize();
    // The small epsilon keeps 240 / 24 computed as 9.9999 from giving 9 columns instead of 10.
    const int columns = static_cast<int>(std::floor(mapSize.width / itemWidth_ + 1e-3f));
    const int rows = static_cast<int>(std::floor(mapSize.height / itemHeight_ + 1e-3f));
    if (columns <= 0 || rows <= 0) {
        return;
    }
    const Color4B color(displayedColor_, displayedOpacity_);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // Example: with startChar '0' and 10 columns, '7' is index 7, column 7 of row 0; a byte
        // outside the map still uses up its cell, leaving a gap.
        const int index = static_cast<unsigned char>(text_[i]) - startChar_;
        if (index < 0 || index >= columns * rows) {
            continue;  // not in the map: a gap
        }
        const Rect source(static_cast<float>(index % columns) * itemWidth_,
                          static_cast<float>(index / columns) * itemHeight_, itemWidth_, itemHeight_);
        renderer.drawTexture(*texture_, source, transform,
                             Rect(static_cast<float>(i) * itemWidth_, 0, itemWidth_, itemHeight_), color);
    }
}

}  // namespace engine
