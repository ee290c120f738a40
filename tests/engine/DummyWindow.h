#pragma once

#include <SDL.h>

#include "engine/core/Color4B.h"
#include "engine/core/Director.h"
#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/render/GLView.h"

namespace engine {

// A real window of the program's kind under SDL's dummy video driver (the
// tests' main sets it), given to the director while the object lives. Its
// presented pixels stay in the window's surface, where tests read them.
// Make it after a HeadlessHarness, which resets the director.
class DummyWindow {
  public:
    explicit DummyWindow(Size size = Size(1024, 768)) {
        view_ = GLView::createWithRect("test window", Rect(0, 0, size.width, size.height), 1.0f, true);
        if (view_) {
            Director::getInstance()->setOpenGLView(view_.get());
        }
    }
    ~DummyWindow() { Director::getInstance()->setOpenGLView(nullptr); }
    DummyWindow(const DummyWindow&) = delete;
    DummyWindow& operator=(const DummyWindow&) = delete;

    bool isOpen() const { return static_cast<bool>(view_); }
    GLView& view() { return *view_; }

    // Resizes the window as the user would and lets it hear about it.
    void resize(int wide, int high) {
        SDL_SetWindowSize(view_->getWindow(), wide, high);
        view_->pollEvents();
    }

    // A pixel of the window as last presented, window coordinates.
    Color4B pixel(int x, int y) const {
        SDL_Surface* surface = SDL_GetWindowSurface(view_->getWindow());
        if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
            return {0, 0, 0, 0};
        }
        const auto* row =
            static_cast<const uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        uint32_t value = 0;
        SDL_memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * surface->format->BytesPerPixel,
                   surface->format->BytesPerPixel);
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return {r, g, b, 255};
    }

  private:
    RefPtr<GLView> view_;
};

}  // namespace engine
