/*
 * Carries out Renderer on an SDL renderer, for a window or for an owned surface in headless use.
 * During a frame on the screen target, draws are not issued but recorded as DrawCommands. At
 * endFrame they are either replayed after a full clear or, with partial redraw, compared with the
 * last frame through FrameDamage. In the partial case only the changed rectangles are repainted
 * and sent to the window. Draws into pushed render targets, or outside a frame, run at once.
 * targets_ is a stack whose bottom is always the screen, and each entry keeps its own clip stack.
 * Texture serials mark content changes, and textures destroyed mid-frame wait in doomed_ until
 * presentKept.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Below this a transform coefficient counts as zero: the quad is axis-aligned.
constexpr float kAxisEpsilon = 1e-4f;
// A quad within a pixel of the texture's size is drawn unscaled: at a
// fractional density the picture's rounded size and the quad's may differ by
// up to a pixel, which a stretch would not show but would cost every frame.
constexpr float kPlainTolerance = 1.0f;

// Two triangles, 0-1-2 and 0-2-3, covering the four corners given in order around the quad.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

SDL_Color toSdl(Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(Size points, float pixelsPerPoint) {
    // The surface is the design size times the density, rounded: 480×320 points at 1.5 give
    // 720×480 pixels.
    const int wide = static_cast<int>(std::lround(points.width * pixelsPerPoint));
    const int high = static_cast<int>(std::lround(points.height * pixelsPerPoint));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, wide, high, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(renderer, surface, points, pixelsPerPoint);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface, Size points, float pixelsPerPoint)
    : renderer_(renderer), surface_(ownedSurface), pixelsPerPoint_(pixelsPerPoint) {
    // The screen is the bottom of the target stack; its texture is nullptr, which SDL takes as the
    // default target.
    targets_.push_back(TargetState{nullptr, points, pixelsPerPoint, {}});
    SDL_RendererInfo info{};
    // Partial redraw starts on only for SDL's software renderer.
    partialRedraw_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    // Deferred textures go before the renderer that made them.
    for (SDL_Texture* texture : doomed_) {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer_);
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

Size SdlRenderer::getTargetSize() const {
    return current().points;
}

SDL_Texture* SdlRenderer::createTexture(SDL_Surface* pixels) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (texture) {
        // A new serial on every creation means a texture at a reused address never matches an old
        // recorded call.
        renewSerial(texture);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

SDL_Texture* SdlRenderer::createTargetTexture(int pixelsWide, int pixelsHigh, bool withAlpha) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, withAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888,
                          SDL_TEXTUREACCESS_TARGET, pixelsWide, pixelsHigh);
    if (!texture) {
        return nullptr;
    }
    renewSerial(texture);
    // An RGB target has no alpha to blend with, so it is copied straight.
    SDL_SetTextureBlendMode(texture, withAlpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // A new target starts transparent (black for RGB) rather than undefined.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, previous);
    // The clip of whatever target is current is set again once the previous target is restored.
    applyClip();
    return texture;
}

void SdlRenderer::destroyTexture(SDL_Texture* texture) {
    if (!texture) {
        return;
    }
    // Recorded calls of the frame may still point at this texture, so it is freed in presentKept.
    if (keeping_) {
        doomed_.push_back(texture);
        return;
    }
    serials_.erase(texture);
    SDL_DestroyTexture(texture);
}

uint64_t SdlRenderer::serialOf(SDL_Texture* texture) const {
    const auto found = serials_.find(texture);
    // 0 means unknown; textures known here get their number from ++nextSerial_.
    return found == serials_.end() ? 0 : found->second;
}

void SdlRenderer::renewSerial(SDL_Texture* texture) {
    if (texture) {
        serials_[texture] = ++nextSerial_;
    }
}

void SdlRenderer::setPartialRedraw(bool enabled) {
    partialRedraw_ = enabled;
    // Switching modes leaves nothing to compare with, so the next frame is drawn whole.
    wholeNext_ = true;
}

void SdlRenderer::invalidate() {
    wholeNext_ = true;
}

SDL_Texture* SdlRenderer::createTintedTexture(SDL_Texture* texture, int pixelsWide, int pixelsHigh,
                                              Color3B tint) {
    // Colour is multiplied per channel: a tint of (128, 255, 255) takes a red of 200 to about 100,
    // with green, blue and alpha as they were.
    SDL_Texture* tinted = createTargetTexture(pixelsWide, pixelsHigh, true);
    if (!tinted) {
        return nullptr;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_SetRenderTarget(renderer_, tinted);
    // Copied without blending: the colour multiplied, the alpha as it is.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // BLEND is assumed if the source's mode cannot be read, and is put back on the source
    // afterwards.
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetViewport(renderer_, &viewport);
    applyClip();
    SDL_SetTextureBlendMode(tinted, SDL_BLENDMODE_BLEND);
    return tinted;
}

void SdlRenderer::beginFrame(Color4B clearColor) {
    // Targets left open from the last frame are popped, so drawing starts on the screen.
    while (targets_.size() > 1) {
        popTarget();
    }
    current().clips.clear();
    applyScreenPlacement();
    applyClip();
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    // The viewport's size bounds every footprint, and its offset later moves changed rectangles to
    // window coordinates.
    screenWide_ = viewport.w;
    screenHigh_ = viewport.h;
    screenX_ = viewport.x;
    screenY_ = viewport.y;
    frameClear_ = clearColor;
    calls_.clear();
    // From here until presentKept, screen draws are recorded instead of issued.
    keeping_ = true;
}

void SdlRenderer::setScreenPlacement(int left, int top, float pixelsPerPoint) {
    placed_ = true;
    // The design area may have moved in the output: draw it all again.
    wholeNext_ = true;
    screenLeft_ = left;
    screenTop_ = top;
    targets_.front().pixelsPerPoint = pixelsPerPoint;
    // Changes smaller than 1e-3 count as the same density and trigger no remake.
    if (std::fabs(pixelsPerPoint - pixelsPerPoint_) > 1e-3f) {
        pixelsPerPoint_ = pixelsPerPoint;
        // Labels see the new density when next drawn.
        Texture2D::remakeAllForDensity();
        Director::requestRedraw();
    }
    // While a render texture is current the viewport is left alone; beginFrame applies it.
    if (targets_.size() == 1) {
        applyScreenPlacement();
        applyClip();
    }
}

void SdlRenderer::applyScreenPlacement() {
    if (!placed_) {
        return;
    }
    const TargetState& screen = targets_.front();
    // The viewport is the screen's points times density, placed at the letterbox offset: 480×320
    // at 2 with left 40 gives {40, top, 960, 640}.
    const SDL_Rect viewport{screenLeft_, screenTop_,
                            static_cast<int>(std::lround(screen.points.width * screen.pixelsPerPoint)),
                            static_cast<int>(std::lround(screen.points.height * screen.pixelsPerPoint))};
    SDL_RenderSetViewport(renderer_, &viewport);
}

void SdlRenderer::endFrame() {
    // Partial presenting needs a frame that was recorded and a presentKept that chose to draw only
    // parts.
    const bool inPart = keeping_ && presentKept();
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    const bool shown =
        window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
    // A hidden or minimised window, or a whole frame, gets the ordinary present.
    if (!inPart || !shown) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // Only the changed rectangles go to the window: a whole 4K frame costs the
    // display server several milliseconds to take in.
    SDL_RenderFlush(renderer_);
    // Nothing changed, so nothing is sent and the window keeps its last picture.
    if (changed_.empty()) {
        return;
    }
    std::vector<SDL_Rect> onWindow(changed_);
    for (SDL_Rect& rect : onWindow) {
        rect.x += screenX_;
        rect.y += screenY_;
    }
    // If the window cannot take the rectangles, the next frame is drawn whole and the full surface
    // is presented now.
    if (SDL_UpdateWindowSurfaceRects(window, onWindow.data(), static_cast<int>(onWindow.size())) != 0) {
        wholeNext_ = true;
        SDL_RenderPresent(renderer_);
    }
}

// Returns true when only the changed rectangles were redrawn. Otherwise the whole output was
// cleared and all recorded calls replayed.
bool SdlRenderer::presentKept() {
    while (targets_.size() > 1) {
        popTarget();
    }
    keeping_ = false;
    // Whole when partial redraw is off, when it is forced, when the clear colour changed, or when
    // FrameDamage gives no rectangles it trusts.
    const bool whole = !partialRedraw_ || wholeNext_ || !(frameClear_ == lastClear_) ||
                       !FrameDamage::changedRects(lastCalls_, calls_, screenWide_, screenHigh_, changed_);
    if (whole) {
        // Clearing fills the whole output, the letterbox bars included.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, frameClear_.r, frameClear_.g, frameClear_.b, frameClear_.a);
        SDL_RenderClear(renderer_);
        for (const DrawCommand& call : calls_) {
            // Each call is replayed under the clip it was recorded with.
            SDL_RenderSetClipRect(renderer_, call.clipped ? &call.clip : nullptr);
            run(call);
        }
        ++stats().fullFrames;
        stats().redrawnPixels += static_cast<long long>(screenWide_) * screenHigh_;
    } else {
        // Each area is first filled with the clear colour without blending, which replaces what
        // was there. Then every call whose footprint meets it is replayed clipped to it: a
        // footprint {0,0,100,100} and area {50,50,200,200} meet, so that call is drawn inside the
        // area.
        for (const SDL_Rect& area : changed_) {
            SDL_RenderSetClipRect(renderer_, &area);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, frameClear_.r, frameClear_.g, frameClear_.b, frameClear_.a);
            SDL_RenderFillRect(renderer_, &area);
            for (const DrawCommand& call : calls_) {
                SDL_Rect clip{};
                if (!SDL_IntersectRect(&call.footprint, &area, &clip)) {
                    continue;
                }
                // Within the area and the call's own clip (the footprint lies inside it).
                SDL_Rect within = area;
                if (call.clipped && !SDL_IntersectRect(&area, &call.clip, &within)) {
                    continue;
                }
                SDL_RenderSetClipRect(renderer_, &within);
                run(call);
            }
            stats().redrawnPixels += static_cast<long long>(area.w) * area.h;
        }
        ++stats().partialFrames;
    }
    // This frame's calls become the baseline that the next frame is compared against.
    lastCalls_.swap(calls_);
    calls_.clear();
    lastClear_ = frameClear_;
    wholeNext_ = false;
    // keeping_ is now false, so destroyTexture frees these at once and drops their serials.
    for (SDL_Texture* texture : doomed_) {
        destroyTexture(texture);
    }
    doomed_.clear();
    // The replays left SDL's clip at their own rectangles, so the target's clip is restored.
    applyClip();
    return !whole;
}

void SdlRenderer::clear(Color4B color) {
    // A mid-frame screen clear makes earlier calls invisible: they are dropped, and the colour
    // becomes the frame's background.
    if (keeping_ && targets_.size() == 1) {
        // The screen cleared mid-frame: what was drawn before is gone.
        calls_.clear();
        frameClear_ = color;
        return;
    }
    if (targets_.size() == 1) {
        wholeNext_ = true;  // drawn outside a frame: the kept calls no longer tell what is shown
    }
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::submit(DrawCommand& command) {
    // Only screen draws during a frame are recorded; anything else draws now, and on the screen it
    // makes the next frame whole.
    if (!keeping_ || targets_.size() > 1) {
        if (targets_.size() == 1) {
            wholeNext_ = true;
        }
        run(command);  // under the clip applyClip set
        return;
    }
    // Serial, pixel clip and footprint are what FrameDamage compares; calls with an empty
    // footprint are dropped because they can change no pixel.
    command.textureSerial = serialOf(command.texture);
    command.clipped = clipPixels(command.clip);
    command.measureFootprint(screenWide_, screenHigh_);
    if (command.footprint.w > 0 && command.footprint.h > 0) {
        calls_.push_back(command);
    }
}

void SdlRenderer::run(const DrawCommand& call) {
    // The first switch sets state for the kind and the second issues the draw. Quad and SolidQuad
    // carry colour in their vertices.
    switch (call.kind) {
        case DrawCommand::Kind::Copy:
        case DrawCommand::Kind::CopyRotated:
        case DrawCommand::Kind::Quad:
            SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
            SDL_SetTextureAlphaMod(call.texture, call.color.a);
            SDL_SetTextureBlendMode(call.texture, call.blend);
            break;
        case DrawCommand::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer_, call.blend);
            SDL_SetRenderDrawColor(renderer_, call.color.r, call.color.g, call.color.b, call.color.a);
            break;
        case DrawCommand::Kind::SolidQuad:
            SDL_SetRenderDrawBlendMode(renderer_, call.blend);
            break;
    }
    switch (call.kind) {
        case DrawCommand::Kind::Copy:
            SDL_RenderCopy(renderer_, call.texture, &call.source, &call.target);
            break;
        case DrawCommand::Kind::CopyRotated:
            SDL_RenderCopyExF(renderer_, call.texture, &call.source, &call.targetF, call.angle, nullptr,
                              static_cast<SDL_RendererFlip>(call.flip));
            break;
        case DrawCommand::Kind::Quad:
            SDL_RenderGeometry(renderer_, call.texture, call.vertices, 4, kQuadIndices, 6);
            break;
        case DrawCommand::Kind::Fill:
            SDL_RenderFillRectF(renderer_, &call.targetF);
            break;
        case DrawCommand::Kind::SolidQuad:
            SDL_RenderGeometry(renderer_, nullptr, call.vertices, 4, kQuadIndices, 6);
            break;
    }
}

Vec2 SdlRenderer::toPixels(Vec2 world) const {
    const TargetState& target = current();
    // Flips y and scales: on a 320-point target at 2 pixels per point, world (10, 300) maps to
    // (20, 40).
    return {world.x * target.pixelsPerPoint, (target.points.height - world.y) * target.pixelsPerPoint};
}

void SdlRenderer::drawTexture(Texture2D& texture, const Rect& sourcePoints, const AffineTransform& transform,
                              const Rect& local, Color4B tintedColor) {
    Color4B color = tintedColor;
    // Fully transparent draws and textures with no SDL texture produce nothing.
    if (color.a == 0 || !texture.getSdlTexture()) {
        return;
    }
    const Rect bounds = transform.applyToRect(local);
    if (!isRectVisible(bounds)) {
        ++stats().culled;
        return;
    }
    SDL_Texture* sdlTexture = texture.getSdlTexture();
    // A non-white tint uses the texture's tinted copy when one is available, leaving only alpha to
    // modulate.
    if (const Color3B tint(color.r, color.g, color.b); !(tint == Color3B::WHITE)) {
        // The same tint every frame (dark slots, say): tinted once, then copied.
        if (SDL_Texture* tinted = texture.tintedTexture(tint)) {
            sdlTexture = tinted;
            color = Color4B(255, 255, 255, color.a);
        }
    }
    const float texturePpp = texture.getPixelsPerPoint();
    // The source rectangle is converted from the texture's points to its pixels at the texture's
    // own density.
    const SDL_Rect source{static_cast<int>(std::lround(sourcePoints.origin.x * texturePpp)),
                          static_cast<int>(std::lround(sourcePoints.origin.y * texturePpp)),
                          static_cast<int>(std::lround(sourcePoints.size.width * texturePpp)),
                          static_cast<int>(std::lround(sourcePoints.size.height * texturePpp))};
    if (source.w <= 0 || source.h <= 0) {
        return;
    }
    const float ppp = current().pixelsPerPoint;
    DrawCommand call;
    call.texture = sdlTexture;
    call.source = source;
    call.color = color;
    // No rotation or skew, so the draw is a rectangle copy.
    if (std::fabs(transform.b) < kAxisEpsilon && std::fabs(transform.c) < kAxisEpsilon) {
        // An opaque picture drawn opaque is a straight copy: no per-pixel blend.
        call.blend = texture.isOpaque() && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        const Vec2 topLeft = toPixels({bounds.getMinX(), bounds.getMaxY()});
        const float wide = bounds.size.width * ppp;
        const float high = bounds.size.height * ppp;
        const bool mirrorX = transform.a < 0;
        const bool mirrorY = transform.d < 0;
        // At 2 pixels per point a 50-point quad is 100 pixels wide; a 100-pixel source differs by
        // under kPlainTolerance, so it is copied unscaled.
        if (!mirrorX && !mirrorY && std::fabs(wide - static_cast<float>(source.w)) < kPlainTolerance &&
            std::fabs(high - static_cast<float>(source.h)) < kPlainTolerance) {
            call.kind = DrawCommand::Kind::Copy;
            // The target uses the source's size, not wide and high, so the plain path never
            // stretches.
            call.target = SDL_Rect{static_cast<int>(std::lround(topLeft.x)),
                                   static_cast<int>(std::lround(topLeft.y)), source.w, source.h};
            submit(call);
            ++stats().plainCopies;
            return;
        }
        call.kind = DrawCommand::Kind::CopyRotated;
        call.targetF = SDL_FRect{topLeft.x, topLeft.y, wide, high};
        call.flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        submit(call);
        ++stats().scaledCopies;
        return;
    }
    {
        // A turned picture that is not skewed or mirrored: one rotated copy.
        const float scaleX = std::hypot(transform.a, transform.b);
        const float scaleY = std::hypot(transform.c, transform.d);
        // A positive determinant rules out mirroring; a near-zero dot product of the columns rules
        // out skew, with the tolerance scaled by both lengths.
        const float cross = transform.a * transform.d - transform.b * transform.c;
        if (cross > 0 &&
            std::fabs(transform.a * transform.c + transform.b * transform.d) < 1e-3f * scaleX * scaleY) {
            // SDL turns the rectangle about its centre when no centre is passed, so the rectangle
            // is placed around the transformed centre.
            const Vec2 centre = toPixels(transform.apply({local.getMidX(), local.getMidY()}));
            const float wide = local.size.width * scaleX * ppp;
            const float high = local.size.height * scaleY * ppp;
            call.kind = DrawCommand::Kind::CopyRotated;
            call.targetF = SDL_FRect{centre.x - wide / 2, centre.y - high / 2, wide, high};
            // Counter-clockwise in y-up space is clockwise on the y-down screen.
            call.angle = -std::atan2(transform.b, transform.a) * 180.0 / M_PI;
            submit(call);
            ++stats().geometryDraws;
            return;
        }
    }
    // Texture coordinates run 0..1 over the texture's pixels; v0 is the top of the source, because
    // texture rows go down.
    const float u0 = static_cast<float>(source.x) / static_cast<float>(texture.getPixelsWide());
    const float u1 = static_cast<float>(source.x + source.w) / static_cast<float>(texture.getPixelsWide());
    const float v0 = static_cast<float>(source.y) / static_cast<float>(texture.getPixelsHigh());
    const float v1 = static_cast<float>(source.y + source.h) / static_cast<float>(texture.getPixelsHigh());
    const Vec2 corners[4] = {toPixels(transform.apply({local.getMinX(), local.getMinY()})),
                             toPixels(transform.apply({local.getMaxX(), local.getMinY()})),
                             toPixels(transform.apply({local.getMaxX(), local.getMaxY()})),
                             toPixels(transform.apply({local.getMinX(), local.getMaxY()}))};
    // The bottom corners of local (min y) take v1, the source's bottom row, so the picture is not
    // flipped.
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    call.kind = DrawCommand::Kind::Quad;
    // Colour travels in the vertices, so the texture's own modulation is reset to white.
    call.color = Color4B::WHITE;
    for (int i = 0; i < 4; ++i) {
        call.vertices[i] = SDL_Vertex{{corners[i].x, corners[i].y}, toSdl(color), uv[i]};
    }
    submit(call);
    ++stats().geometryDraws;
}

void SdlRenderer::drawSolidRect(const AffineTransform& transform, const Rect& local, Color4B color) {
    if (color.a == 0) {
        return;
    }
    const Rect bounds = transform.applyToRect(local);
    if (!isRectVisible(bounds)) {
        ++stats().culled;
        return;
    }
    ++stats().solidRects;
    DrawCommand call;
    call.color = color;
    // Opaque fills replace pixels; translucent ones blend.
    call.blend = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (std::fabs(transform.b) < kAxisEpsilon && std::fabs(transform.c) < kAxisEpsilon) {
        const Vec2 topLeft = toPixels({bounds.getMinX(), bounds.getMaxY()});
        const float ppp = current().pixelsPerPoint;
        call.kind = DrawCommand::Kind::Fill;
        call.targetF = SDL_FRect{topLeft.x, topLeft.y, bounds.size.width * ppp, bounds.size.height * ppp};
        submit(call);
        return;
    }
    call.kind = DrawCommand::Kind::SolidQuad;
    const Vec2 corners[4] = {transform.apply({local.getMinX(), local.getMinY()}),
                             transform.apply({local.getMaxX(), local.getMinY()}),
                             transform.apply({local.getMaxX(), local.getMaxY()}),
                             transform.apply({local.getMinX(), local.getMaxY()})};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = toPixels(corners[i]);
        call.vertices[i] = SDL_Vertex{{p.x, p.y}, toSdl(color), {0, 0}};
    }
    submit(call);
}

void SdlRenderer::pushClip(const Rect& world) {
    std::vector<Rect>& clips = current().clips;
    // Each pushed rectangle is cut to the one below it, so the clip only ever shrinks inside a
    // push.
    clips.push_back(clips.empty() ? world : world.intersection(clips.back()));
    applyClip();
}

void SdlRenderer::popClip() {
    std::vector<Rect>& clips = current().clips;
    if (!clips.empty()) {
        clips.pop_back();
    }
    applyClip();
}

bool SdlRenderer::isClipping() const {
    return !current().clips.empty();
}

Rect SdlRenderer::getClipRect() const {
    const TargetState& target = current();
    // With no clip the whole current target counts as the clip rectangle.
    return target.clips.empty() ? Rect(0, 0, target.points.width, target.points.height) : target.clips.back();
}

bool SdlRenderer::isRectVisible(const Rect& world) const {
    const Rect area = getClipRect();
    if (area.isEmpty()) {
        return false;
    }
    // Overlap is strict: a rectangle that only touches the clip's edge is not visible.
    return world.getMaxX() > area.getMinX() && world.getMinX() < area.getMaxX() &&
           world.getMaxY() > area.getMinY() && world.getMinY() < area.getMaxY();
}

void SdlRenderer::applyClip() {
    SDL_Rect pixels{};
    SDL_RenderSetClipRect(renderer_, clipPixels(pixels) ? &pixels : nullptr);
}

bool SdlRenderer::clipPixels(SDL_Rect& pixels) const {
    const TargetState& target = current();
    if (target.clips.empty()) {
        return false;
    }
    const Rect& clip = target.clips.back();
    const float ppp = target.pixelsPerPoint;
    const int left = static_cast<int>(std::lround(clip.getMinX() * ppp));
    const int right = static_cast<int>(std::lround(clip.getMaxX() * ppp));
    // y is flipped: a clip (0, 0, 100, 50) on a 320-point target at 2 pixels per point gives {0,
    // 540, 200, 100}.
    const int top = static_cast<int>(std::lround((target.points.height - clip.getMaxY()) * ppp));
    const int bottom = static_cast<int>(std::lround((target.points.height - clip.getMinY()) * ppp));
    // An empty clip draws nothing: every draw is culled before reaching SDL.
    pixels = SDL_Rect{left, top, std::max(1, right - left), std::max(1, bottom - top)};
    return true;
}

void SdlRenderer::pushTarget(Texture2D& target) {
    // Its contents change: calls that show it draw something new.
    renewSerial(target.getSdlTexture());
    SDL_SetRenderTarget(renderer_, target.getSdlTexture());
    targets_.push_back(
        TargetState{target.getSdlTexture(), target.getContentSize(), target.getPixelsPerPoint(), {}});
    applyClip();
}

void SdlRenderer::popTarget() {
    // The screen entry is never popped.
    if (targets_.size() <= 1) {
        return;
    }
    targets_.pop_back();
    SDL_SetRenderTarget(renderer_, current().texture);
    applyClip();
}

SurfacePtr SdlRenderer::readPixels() {
    const TargetState& target = current();
    const int wide = static_cast<int>(std::lround(target.points.width * target.pixelsPerPoint));
    const int high = static_cast<int>(std::lround(target.points.height * target.pixelsPerPoint));
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, wide, high, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return nullptr;
    }
    // The clip is lifted so the whole target is read, and reapplied afterwards; on failure nullptr
    // is returned.
    SDL_RenderSetClipRect(renderer_, nullptr);
    const int result =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch);
    applyClip();
    return result == 0 ? std::move(surface) : nullptr;
}

}  // namespace engine
