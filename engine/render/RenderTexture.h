#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A picture to draw nodes into: begin(), visit nodes (each placed by its own
// transform in the picture's points), end(). One pixel per point.
class RenderTexture : public Node {
  public:
    enum class ImageFormat { PNG };
    using SaveCallback = std::function<void(RenderTexture*, const std::string&)>;

    static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888);
    bool init(int width, int height, Texture2D::PixelFormat format);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void clear(float r, float g, float b, float a);
    void end();
    // Shows the picture, centred on its position; a child of this node.
    Sprite* getSprite() const { return sprite_.get(); }
    Texture2D* getTexture() const { return texture_.get(); }

    // Writes a PNG to the writable folder (or to fileName if it is absolute),
    // then calls callback with the full path, whether or not the write worked.
    bool saveToFile(const std::string& fileName, ImageFormat format = ImageFormat::PNG, bool isRGBA = true,
                    SaveCallback callback = nullptr);
    bool saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback = nullptr);
    // The picture as PNG bytes, or nullopt when it cannot be read or encoded.
    // Encoded in memory and checked there: the PNG writer's own result is not
    // trusted to mean that a file on disk is whole.
    std::optional<std::string> encodePng(bool isRGBA = true);
    // The two halves of that: the pixels read back (where drawing happens),
    // and their encoding, which touches nothing else and may run on any thread.
    SurfacePtr readPixels();
    static std::optional<std::string> encodePng(SDL_Surface* pixels, bool isRGBA);

  protected:
    ~RenderTexture() override;

  private:
    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;
    bool drawing_ = false;
};

}  // namespace engine
