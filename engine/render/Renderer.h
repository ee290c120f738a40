#pragma once

#include <memory>

#include "engine/core/AffineTransform.h"
#include "engine/core/Color3B.h"
#include "engine/core/Color4B.h"
#include "engine/core/Rect.h"
#include "engine/core/Size.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture2D;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
// Pixels read back from a target, 32-bit ARGB.
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Counters of what the renderer did, for tests and benchmarks.
struct RenderStats {
    int plainCopies = 0;
    int scaledCopies = 0;
    int geometryDraws = 0;
    int solidRects = 0;
    int culled = 0;
    // Frames presented whole or in part, and the output pixels redrawn.
    int fullFrames = 0;
    int partialFrames = 0;
    long long redrawnPixels = 0;
};

// What nodes draw through. Coordinates are world design points (origin
// bottom-left, y up) of the current target; the renderer maps them to pixels
// at its pixels-per-point. Headless and windowed output share this interface.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Output pixels per design point; textures are kept at this density.
    virtual float getPixelsPerPoint() const = 0;
    // Size in points of the current target (the screen or a render texture).
    virtual Size getTargetSize() const = 0;

    // Textures: the caller (Texture2D) owns what it creates here.
    virtual SDL_Texture* createTexture(SDL_Surface* pixels) = 0;
    virtual SDL_Texture* createTargetTexture(int pixelsWide, int pixelsHigh, bool withAlpha) = 0;
    virtual void destroyTexture(SDL_Texture* texture) = 0;
    // A copy of texture with its colour multiplied by tint (alpha kept).
    virtual SDL_Texture* createTintedTexture(SDL_Texture* texture, int pixelsWide, int pixelsHigh,
                                             Color3B tint) = 0;

    virtual void beginFrame(Color4B clearColor) = 0;
    // The output's pixels were lost or moved (the window was resized,
    // exposed, shown again): the next frame is drawn whole.
    virtual void invalidate() {}
    virtual void endFrame() = 0;
    virtual void clear(Color4B color) = 0;

    // The rectangle local of the given texture region (in the texture's
    // points), placed by transform, tinted by color.
    virtual void drawTexture(Texture2D& texture, const Rect& sourcePoints, const AffineTransform& transform,
                             const Rect& local, Color4B color) = 0;
    virtual void drawSolidRect(const AffineTransform& transform, const Rect& local, Color4B color) = 0;

    // Clipping: each pushed rectangle (world points) is intersected with the
    // one below it; popClip restores the previous one.
    virtual void pushClip(const Rect& world) = 0;
    virtual void popClip() = 0;
    virtual bool isClipping() const = 0;
    virtual Rect getClipRect() const = 0;
    // Whether anything inside the world rectangle can show: false when it lies
    // outside the clip or the target.
    virtual bool isRectVisible(const Rect& world) const = 0;

    // Render targets nest; drawing goes to the innermost one.
    virtual void pushTarget(Texture2D& target) = 0;
    virtual void popTarget() = 0;

    // Pixels of the current target.
    virtual SurfacePtr readPixels() = 0;

    RenderStats& stats() { return stats_; }

  private:
    RenderStats stats_;
};

}  // namespace engine
