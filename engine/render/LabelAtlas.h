#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Text drawn from a character-map picture: items of a fixed size (in points)
// laid out in rows, the first one showing startChar, the next startChar + 1,
// and so on. Anchor at the lower-left corner.
class LabelAtlas : public Node {
  public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, float itemWidth,
                              float itemHeight, char startChar);
    bool init(const std::string& text, const std::string& charMapFile, float itemWidth, float itemHeight,
              char startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // A new character-map picture with the same item size and first character.
    void setCharMap(const std::string& charMapFile);

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  protected:
    ~LabelAtlas() override = default;

  private:
    RefPtr<Texture2D> texture_;
    std::string text_;
    float itemWidth_ = 0;
    float itemHeight_ = 0;
    unsigned char startChar_ = 0;
};

}  // namespace engine
