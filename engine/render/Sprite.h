#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A picture (or a rectangle of one). Content size is the picture's size in
// points; anchor at the centre. A picture that cannot be loaded gives an
// empty sprite of size 0 (and a warning), never a failure.
class Sprite : public Node {
  public:
    static Sprite* create();
    static Sprite* create(const std::string& path);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPoints);
    bool init() override;
    bool init(const std::string& path);
    bool init(Texture2D* texture);
    bool init(Texture2D* texture, const Rect& rectInPoints);

    void setTexture(const std::string& path);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // The part of the picture shown, in the picture's points (y down).
    void setTextureRect(const Rect& rectInPoints);
    const Rect& getTextureRect() const { return textureRect_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  protected:
    ~Sprite() override = default;

  private:
    RefPtr<Texture2D> texture_;
    Rect textureRect_;
};

}  // namespace engine
