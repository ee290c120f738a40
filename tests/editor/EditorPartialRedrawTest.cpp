// The editor on the software renderer redraws only where a frame changed;
// after drags across rows, drops, rows sliding, the wheel scrolling the
// clipped field and a card removed, each frame must be, pixel for pixel, the
// frame drawn whole.
#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "EditorFixture.h"
#include "engine/core/Director.h"
#include "engine/render/Letterbox.h"
#include "engine/render/SdlRenderer.h"

namespace {

using engine::Vec2;

class EditorPartialRedrawTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // A window of 1500 x 1000 pixels: letterboxed at a fractional density.
        SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(0, 1500, 1000, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(output, nullptr);
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(output);
        ASSERT_NE(software, nullptr);
        renderer = std::make_shared<engine::SdlRenderer>(software, output, engine::Size(1024, 768), 1.0f);
        harness.director().setRenderer(renderer);
        const engine::Letterbox box(engine::Size(1024, 768), engine::Size(1500, 1000),
                                    engine::Size(1500, 1000));
        renderer->setScreenPlacement(box.getViewportLeft(), box.getViewportTop(), box.getPixelsPerPoint());
        harness.setDrawEveryFrame(true);
    }

    // Compares the last frame presented (drawn in part) with the same frame
    // drawn whole.
    void expectShownAsIfDrawnWhole(const std::string& step) {
        SCOPED_TRACE(step);
        engine::SurfacePtr part = renderer->readPixels();
        renderer->invalidate();
        harness.director().drawScene();
        engine::SurfacePtr whole = renderer->readPixels();
        ASSERT_TRUE(part && whole);
        ASSERT_EQ(part->h, whole->h);
        int differing = 0;
        for (int y = 0; y < part->h; ++y) {
            const auto* a = static_cast<const uint8_t*>(part->pixels) + y * part->pitch;
            const auto* b = static_cast<const uint8_t*>(whole->pixels) + y * whole->pitch;
            differing += std::memcmp(a, b, static_cast<std::size_t>(part->w) * 4) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "rows differing";
    }
    void stepAndCompare(const std::string& step, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            harness.stepFrames(1);
            expectShownAsIfDrawnWhole(step + ", frame " + std::to_string(i));
        }
    }

    std::shared_ptr<engine::SdlRenderer> renderer;
};

TEST_F(EditorPartialRedrawTest, DragsDropsScrollsAndRemovalsDrawWhatAWholeFrameWould) {
    openEditor();
    const int partialBefore = renderer->stats().partialFrames;
    // Frames drawn in part all along: ghosts out of the tray, drops, rows sliding.
    dragOut("led1", 0);
    dragOut("led0", 1);
    dragOut("wait1", 2);
    harness.step(0.5f);
    expectShownAsIfDrawnWhole("three cards taken out of the tray");
    EXPECT_GT(renderer->stats().partialFrames - partialBefore, 50);

    // Row 1's card picked up, dragged across the rows below and dropped there.
    CardSprite* card = model().getRow(1).card();
    ASSERT_NE(card, nullptr);
    Vec2 finger = world(card);
    harness.touchBegan(0, finger.x, finger.y);
    stepAndCompare("held", 6);
    for (int i = 0; i < 16; ++i) {
        finger += Vec2(6, -14);
        harness.touchMoved(0, finger.x, finger.y);
        stepAndCompare("dragged across rows, move " + std::to_string(i));
    }
    harness.touchEnded(0, finger.x, finger.y);
    stepAndCompare("dropped", 30);

    // The wheel scrolls the field under its clip, and back.
    harness.mouseScroll(600, 300, 0, 1);
    stepAndCompare("scrolled down", 10);
    harness.mouseScroll(600, 300, 0, -1);
    stepAndCompare("scrolled back", 10);

    CardSprite* removed = model().getRow(0).card();
    ASSERT_NE(removed, nullptr);
    model().removeCard(removed);
    stepAndCompare("a card removed", 20);
}

}  // namespace
