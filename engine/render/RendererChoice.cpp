/*
 * Helps choose between SDL's accelerated and software renderers. It asks the window system whether
 * the display can accelerate at all, and asks a running OpenGL renderer whether its driver
 * rasterises on the processor. Both functions answer by looking up symbols at run time, not by
 * linking against Xlib or OpenGL. Whenever a query cannot be made, displayMayAccelerate leans
 * towards trying OpenGL and rasterisesOnProcessor towards no.
 */
#include "engine/render/RendererChoice.h"

#include <SDL.h>
#include <SDL_syswm.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <cstring>
#include <initializer_list>

namespace engine {

bool RendererChoice::displayMayAccelerate(SDL_Window* window) {
#ifdef _WIN32
    // Windows drivers answer for themselves through OpenGL.
    (void)window;
    return true;
#else
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // If the window info cannot be read, or the display is not X11, the answer is left to OpenGL.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        // Other window systems: let OpenGL itself say.
        return true;
    }
    // SDL has loaded Xlib already; the program does not link it.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD returns a handle only if the library is already in the process; if it is not, no
    // answer can be had here.
    if (!xlib) {
        return true;
    }
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
    bool direct = true;
    if (query) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        Display* display = info.info.x11.display;
        // Either DRI3 or DRI2 is enough to count as direct rendering.
        direct = query(display, "DRI3", &opcode, &event, &error) != 0 ||
                 query(display, "DRI2", &opcode, &event, &error) != 0;
    }
    dlclose(xlib);
    return direct;
#endif
}

bool RendererChoice::rasterisesOnProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // The 6-character prefix match accepts any renderer name beginning with "opengl", "opengles2"
    // included.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    // The renderer's context is current: ask OpenGL who draws.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) {
        return false;
    }
    // A substring match, so a renderer string that only contains one of these names still counts
    // as software.
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (std::strstr(name, software)) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
