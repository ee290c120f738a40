#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawCommand.h"
#include "engine/render/Renderer.h"

namespace engine {

// The renderer over an SDL_Renderer. The quick path is a plain copy: quads
// that are axis-aligned and drawn at the texture's own pixel size go through
// SDL_RenderCopy, which the software renderer does as a blit; rotated or
// mirrored quads go through SDL_RenderGeometry with per-vertex colour.
//
// The screen's calls of a frame are kept, not run at once: at the frame's end
// they are compared with the last frame's (FrameDamage), and only the
// rectangles where they differ are cleared and drawn again, each clipped,
// over the pixels the output kept from the last frame. Drawing into a render
// texture runs at once; a texture drawn into counts as new for the comparison.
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
    void invalidate() override;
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

    // Redrawing only what changed needs an output that keeps its pixels
    // between frames: the software renderer's surface or window surface does,
    // a GPU back buffer does not. On by default for the software renderer;
    // off, every frame is drawn whole.
    void setPartialRedraw(bool enabled);
    bool isPartialRedraw() const { return partialRedraw_; }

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
    // The current target's clip in its pixels; false when nothing clips.
    bool clipPixels(SDL_Rect& pixels) const;
    // Screen calls are kept for the frame's end; others run at once.
    void submit(DrawCommand& command);
    void run(const DrawCommand& command);
    // Draws the kept calls, whole or in part; true when in part.
    bool presentKept();
    uint64_t serialOf(SDL_Texture* texture) const;
    void renewSerial(SDL_Texture* texture);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    float pixelsPerPoint_ = 1;
    std::vector<TargetState> targets_;
    // The screen's viewport; SDL resets it when the window changes size, so it
    // is applied again at every frame.
    bool placed_ = false;
    int screenLeft_ = 0;
    int screenTop_ = 0;

    bool partialRedraw_ = false;
    bool keeping_ = false;
    bool wholeNext_ = true;
    int screenWide_ = 0;
    int screenHigh_ = 0;
    int screenX_ = 0;
    int screenY_ = 0;
    Color4B frameClear_;
    Color4B lastClear_;
    std::vector<DrawCommand> calls_;
    std::vector<DrawCommand> lastCalls_;
    std::vector<SDL_Rect> changed_;
    // Every texture made here gets a new serial, and another each time it is
    // drawn into, so a kept call tells which contents it showed.
    std::unordered_map<SDL_Texture*, uint64_t> serials_;
    uint64_t nextSerial_ = 0;
    // Textures let go of while a frame is kept: its calls still draw them.
    std::vector<SDL_Texture*> doomed_;
};

}  // namespace engine
