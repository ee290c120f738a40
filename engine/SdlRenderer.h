#pragma once

#include <memory>
#include <vector>

#include "engine/Renderer.h"

struct SDL_Renderer;

namespace engine {

// The renderer over an SDL_Renderer. The quick path is a plain copy: quads
// that are axis-aligned and drawn at the texture's own pixel size go through
// SDL_RenderCopy, which the software renderer does as a blit; rotated or
// mirrored quads go through SDL_RenderGeometry with per-vertex colour.
class SdlRenderer : public Renderer {
  public:
    // Headless: SDL's software renderer drawing into a surface of the given
    // size in points; needs no window and no video driver.
    static std::unique_ptr<SdlRenderer> createHeadless(Size points, float pixelsPerPoint);
    // Takes ownership of renderer, which draws an output of the given size.
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface, Size points, float pixelsPerPoint);
    ~SdlRenderer() override;

    float getPixelsPerPoint() const override { return pixelsPerPoint_; }
    Size getTargetSize() const override;

    SDL_Texture* createTexture(SDL_Surface* pixels) override;
    SDL_Texture* createTargetTexture(int pixelsWide, int pixelsHigh, bool withAlpha) override;
    void destroyTexture(SDL_Texture* texture) override;
    SDL_Texture* createTintedTexture(SDL_Texture* texture, int pixelsWide, int pixelsHigh,
                                     Color3B tint) override;

    void beginFrame(Color4B clearColor) override;
    void endFrame() override;
    void clear(Color4B color) override;

    void drawTexture(Texture2D& texture, const Rect& sourcePoints, const AffineTransform& transform,
                     const Rect& local, Color4B color) override;
    void drawSolidRect(const AffineTransform& transform, const Rect& local, Color4B color) override;

    void pushClip(const Rect& world) override;
    void popClip() override;
    bool isClipping() const override;
    Rect getClipRect() const override;
    bool isRectVisible(const Rect& world) const override;

    void pushTarget(Texture2D& target) override;
    void popTarget() override;
    SurfacePtr readPixels() override;

    SDL_Renderer* getSdlRenderer() const { return renderer_; }

    // Places the screen in a window's letterbox: the top-left output pixel of
    // the design area and its pixels per point. A new density (a resize, a
    // move to another screen) makes the pictures again at it, from their
    // files, so they are drawn as plain copies, not stretched every frame.
    void setScreenPlacement(int left, int top, float pixelsPerPoint);

  private:
    struct TargetState {
        SDL_Texture* texture = nullptr;
        Size points;
        float pixelsPerPoint = 1;
        std::vector<Rect> clips;
    };

    TargetState& current() { return targets_.back(); }
    const TargetState& current() const { return targets_.back(); }
    Vec2 toPixels(Vec2 world) const;
    void applyClip();
    void applyScreenPlacement();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    float pixelsPerPoint_ = 1;
    std::vector<TargetState> targets_;
    // The screen's viewport; SDL resets it when the window changes size, so it
    // is applied again at every frame.
    bool placed_ = false;
    int screenLeft_ = 0;
    int screenTop_ = 0;
};

}  // namespace engine
