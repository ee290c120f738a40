#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/core/Color4B.h"

namespace engine {

// One drawing call on the screen, kept after the frame so that the next frame
// can tell which output pixels changed and redraw only those.
struct DrawCommand {
    enum class Kind : uint8_t {
        Copy,         // SDL_RenderCopy to target
        CopyRotated,  // SDL_RenderCopyExF to targetF, turned by angle, flipped by flip
        Quad,         // SDL_RenderGeometry of vertices with texture
        Fill,         // SDL_RenderFillRectF of targetF
        SolidQuad,    // SDL_RenderGeometry of vertices without texture
    };

    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    // Which contents of the texture: a texture drawn into since gets another.
    uint64_t textureSerial = 0;
    SDL_Rect source{};
    SDL_Rect target{};
    SDL_FRect targetF{};
    double angle = 0;
    int flip = 0;
    Color4B color;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool clipped = false;
    SDL_Rect clip{};
    SDL_Vertex vertices[4]{};
    // Output pixels (viewport coordinates) the call may touch, within its clip
    // and the screen; empty when it touches none.
    SDL_Rect footprint{};

    // A stretched or turned picture is sampled from where its clipped part
    // starts, so its pixels shift with the clip: it must be redrawn whole or
    // not at all. Plain copies and fills do not depend on the clip.
    bool dependsOnClip() const { return kind != Kind::Copy && kind != Kind::Fill; }
    // Whether both calls put the same pixels in the same places.
    bool drawsTheSameAs(const DrawCommand& other) const;
    // Sets footprint from the call's geometry, its clip and the screen's size.
    void measureFootprint(int screenWide, int screenHigh);
};

}  // namespace engine
