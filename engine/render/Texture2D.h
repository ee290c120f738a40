#pragma once

#include <memory>

#include <string>

#include "engine/core/Color3B.h"
#include "engine/core/Ref.h"
#include "engine/core/Size.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Renderer;

// A picture in the renderer. Pictures are authored at several pixels per
// point (the content scale factor); the texture keeps them resampled once to
// the output's pixels per point so that an unscaled sprite is a plain copy.
class Texture2D : public Ref {
  public:
    enum class PixelFormat { RGBA8888, RGB888 };

    // A picture whose pixels are at sourcePixelsPerPoint.
    bool init(SDL_Surface* pixels, float sourcePixelsPerPoint);
    // A render target of the given pixel size at one pixel per point.
    bool init(int pixelsWide, int pixelsHigh, PixelFormat format);

    SDL_Texture* getSdlTexture() const { return texture_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    float getPixelsPerPoint() const { return pixelsPerPoint_; }
    // Size in design points.
    Size getContentSize() const { return contentSize_; }
    PixelFormat getPixelFormat() const { return format_; }
    // Every pixel fully opaque: drawn untinted it can be copied without blending.
    bool isOpaque() const { return opaque_; }

    // The file the picture was read from: it is made again from it when the
    // output's density changes (a resize, another screen).
    void rememberSource(const std::string& path);
    const std::string& getSource() const { return source_; }
    // Makes every picture read from a file again at the renderer's pixels per
    // point, in place: sprites keep their textures. Returns how many.
    static int remakeAllForDensity();

    // The picture tinted by color (not white), made once and kept while the
    // same tint is asked for: a plain copy then draws it, with no per-pixel
    // modulation each frame. nullptr where it cannot be made.
    SDL_Texture* tintedTexture(Color3B color);

  protected:
    ~Texture2D() override;

  private:
    bool adopt(SDL_Texture* texture, int pixelsWide, int pixelsHigh);
    bool makeFrom(SDL_Surface* pixels, float sourcePixelsPerPoint);
    void dropTinted();

    // The renderer may be replaced (headless to windowed); textures of a
    // destroyed renderer are already gone with it.
    std::weak_ptr<Renderer> renderer_;
    SDL_Texture* texture_ = nullptr;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    float pixelsPerPoint_ = 1;
    Size contentSize_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool opaque_ = false;
    std::string source_;
    float sourcePixelsPerPoint_ = 1;
    SDL_Texture* tinted_ = nullptr;
    Color3B tint_;
    // Tints that replaced another: a picture tinted differently from frame to
    // frame is modulated as it is drawn instead.
    int tintChanges_ = 0;
};

}  // namespace engine
