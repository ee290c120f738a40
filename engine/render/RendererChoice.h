#pragma once

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

// Whether a window should draw through the graphics card (SDL's accelerated
// renderer, with vsync) or through SDL's software renderer. OpenGL drawn on
// the processor (Mesa's llvmpipe: Xvfb, remote displays, machines without a
// graphics driver) is slower to start than SDL's own software renderer and
// costs over 50 MB for its compiler, which stays loaded once it was loaded.
class RendererChoice {
  public:
    // False when the window's display cannot give OpenGL a graphics card: an
    // X server without the DRI extensions. OpenGL is then not even tried.
    static bool displayMayAccelerate(SDL_Window* window);
    // True when an OpenGL renderer's driver draws on the processor.
    static bool rasterisesOnProcessor(SDL_Renderer* renderer);
};

}  // namespace engine
