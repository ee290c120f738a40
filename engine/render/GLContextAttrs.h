#pragma once

namespace engine {

// Buffer sizes asked of the window system before the window exists. They
// reach the OpenGL context when SDL's accelerated renderer uses one.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

}  // namespace engine
