/*
 * Tests how Letterbox fits the 1024 x 768 design area into a window. The scale is uniform, the
 * smaller of the two axis ratios. The viewport is centred in output pixels, and window positions
 * map to design points with y up and back again. A table of window and output sizes covers plain,
 * barred and high-DPI cases. A fixture then opens a dummy SDL window, resizes it, reads drawn
 * pixels and injects clicks. This checks that the bars are black, the design origin is at the
 * lower left, and a centre click becomes a touch at the design centre.
 */
#include "engine/render/Letterbox.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/DummyWindow.h"
#include "engine/core/Scene.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/render/LayerColor.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

const Size kDesign(1024, 768);

// The window size is in window units and the output size is in pixels. The viewport fields are
// expected values in output pixels.
struct FitCase {
    const char* name;
    Size window;
    Size output;
    float pixelsPerPoint;
    int left, top, width, height;
    float windowScale;
};

// Take "wide": min(800/1024, 400/768) = 0.5208 points to pixels. The width is 1024 × 0.5208 =
// 533.3, which gives 533. The left bar is (800 − 533) / 2 = 133.5, which gives 133, so the right
// bar gets 134. Throughout the table windowScale equals pixelsPerPoint × window/output width, for
// example 1.875 × 1280/2560 = 0.9375.
const FitCase kFitCases[] = {
    {"same size", {1024, 768}, {1024, 768}, 1.0f, 0, 0, 1024, 768, 1.0f},
    {"wide: bars left and right", {800, 400}, {800, 400}, 400.0f / 768, 133, 0, 533, 400, 400.0f / 768},
    {"tall: bars above and below", {1024, 1024}, {1024, 1024}, 1.0f, 0, 128, 1024, 768, 1.0f},
    {"full HD", {1920, 1080}, {1920, 1080}, 1.40625f, 240, 0, 1440, 1080, 1.40625f},
    {"smaller, same aspect", {640, 480}, {640, 480}, 0.625f, 0, 0, 640, 480, 0.625f},
    {"narrow", {300, 900}, {300, 900}, 300.0f / 1024, 0, 337, 300, 225, 300.0f / 1024},
    {"high DPI", {1024, 768}, {2048, 1536}, 2.0f, 0, 0, 2048, 1536, 1.0f},
    {"high DPI with bars", {1280, 720}, {2560, 1440}, 1.875f, 320, 0, 1920, 1440, 0.9375f},
};

TEST(Letterbox, FitsTheWholeDesignAreaUniformlyAndCentresIt) {
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        const Letterbox box(kDesign, c.window, c.output);
        EXPECT_NEAR(box.getPixelsPerPoint(), c.pixelsPerPoint, 1e-5);
        EXPECT_NEAR(box.getWindowScale(), c.windowScale, 1e-5);
        EXPECT_EQ(box.getViewportLeft(), c.left);
        EXPECT_EQ(box.getViewportTop(), c.top);
        EXPECT_EQ(box.getViewportWidth(), c.width);
        EXPECT_EQ(box.getViewportHeight(), c.height);
        // The bars on opposite sides differ by one pixel at most.
        const float rightBar =
            c.output.width - static_cast<float>(box.getViewportLeft() + box.getViewportWidth());
        const float lowerBar =
            c.output.height - static_cast<float>(box.getViewportTop() + box.getViewportHeight());
        // An odd leftover pixel goes to the right or lower bar: that bar is equal to its opposite
        // or one pixel larger, never smaller.
        EXPECT_NEAR(rightBar, static_cast<float>(box.getViewportLeft()), 1.0f);
        EXPECT_GE(rightBar, static_cast<float>(box.getViewportLeft()));
        EXPECT_NEAR(lowerBar, static_cast<float>(box.getViewportTop()), 1.0f);
        EXPECT_GE(lowerBar, static_cast<float>(box.getViewportTop()));
    }
}

TEST(Letterbox, MapsWindowPositionsToDesignPointsWithYUp) {
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        const Letterbox box(kDesign, c.window, c.output);
        // One output pixel, in design points: the rounding of the bars.
        const float pixel = 1.0f / box.getPixelsPerPoint();
        // Converts output pixels to window units. This is 0.5 in both high-DPI cases; each case
        // has the same ratio on both axes.
        const float toWindow = c.window.width / c.output.width;

        // The viewport's top-left in window coordinates, where y goes down, is design (0, 768),
        // because design y goes up.
        const Vec2 topLeft =
            box.windowToDesign(static_cast<float>(c.left) * toWindow, static_cast<float>(c.top) * toWindow);
        EXPECT_NEAR(topLeft.x, 0, pixel);
        EXPECT_NEAR(topLeft.y, 768, pixel);
        const Vec2 bottomRight = box.windowToDesign(static_cast<float>(c.left + c.width) * toWindow,
                                                    static_cast<float>(c.top + c.height) * toWindow);
        EXPECT_NEAR(bottomRight.x, 1024, pixel);
        EXPECT_NEAR(bottomRight.y, 0, pixel);
        const Vec2 middle = box.windowToDesign(c.window.width / 2, c.window.height / 2);
        EXPECT_NEAR(middle.x, 512, pixel);
        EXPECT_NEAR(middle.y, 384, pixel);

        for (const Vec2 design : {Vec2(0, 0), Vec2(100, 700), Vec2(1024, 768), Vec2(333.5f, 12.25f)}) {
            const Vec2 window = box.designToWindow(design);
            const Vec2 back = box.windowToDesign(window.x, window.y);
            EXPECT_NEAR(back.x, design.x, 1e-3);
            EXPECT_NEAR(back.y, design.y, 1e-3);
        }
        // A position on a bar lies outside the design area.
        if (c.left > 0) {
            // Window x = 1 lies in the left bar, left of the viewport, so it maps below design x
            // 0.
            EXPECT_LT(box.windowToDesign(1, c.window.height / 2).x, 0);
            EXPECT_GT(box.windowToDesign(c.window.width - 1, c.window.height / 2).x, 1024);
        }
        if (c.top > 0) {
            EXPECT_GT(box.windowToDesign(c.window.width / 2, 1).y, 768);
            EXPECT_LT(box.windowToDesign(c.window.width / 2, c.window.height - 1).y, 0);
        }
    }
}

// A zero-sized window must still give a positive scale, a viewport of at least one pixel and
// finite mappings rather than a division by zero.
TEST(Letterbox, DegenerateWindowSizesStayFinite) {
    const Letterbox box(kDesign, Size(0, 0), Size(0, 0));
    EXPECT_GT(box.getPixelsPerPoint(), 0);
    EXPECT_GE(box.getViewportWidth(), 1);
    EXPECT_GE(box.getViewportHeight(), 1);
    const Vec2 point = box.windowToDesign(0, 0);
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
}

// The window itself: a blue design area with a red square at its lower-left
// corner, drawn after the window was resized, and a click at its centre.
class LetterboxedWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // If the window could not open, the SDL error message is printed with the failed
        // assertion.
        ASSERT_TRUE(window_.isOpen()) << SDL_GetError();
        Scene* scene = harness_.runScene();
        // The blue layer covers exactly the design area. The 20 x 20 red layer marks the design
        // origin.
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 1024, 768));
        scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 20, 20));
        auto* listener = EventListenerTouchOneByOne::create();
        // Records each touch in design points. Returning true claims the touch.
        listener->onTouchBegan = [this](Touch* touch, Event*) {
            touches_.push_back(touch->getLocation());
            return true;
        };
        harness_.director().getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    // Sends a left-button press and release at one window position straight to the view's event
    // handler, without going through SDL's queue.
    void click(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        window_.view().handleEvent(event);
        event.type = SDL_MOUSEBUTTONUP;
        window_.view().handleEvent(event);
    }

    HeadlessHarness harness_;
    DummyWindow window_;
    std::vector<Vec2> touches_;
};

TEST_F(LetterboxedWindow, AfterAResizeDrawsTheDesignAreaBetweenBlackBarsAndMapsClicksThroughIt) {
    const Color4B blue(0, 0, 255, 255);
    const Color4B red(255, 0, 0, 255);
    const Color4B black(0, 0, 0, 255);
    const struct {
        int wide, high;
    } sizes[] = {{1024, 768}, {800, 400}, {1024, 1024}, {500, 700}, {1300, 768}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.wide) + "x" + std::to_string(size.high));
        window_.resize(size.wide, size.high);
        const Letterbox& box = window_.view().getLetterbox();
        // For this window, output pixels equal window units, so later pixel reads and clicks share
        // one coordinate space.
        ASSERT_EQ(box.getOutputSize(), Size(static_cast<float>(size.wide), static_cast<float>(size.high)));
        harness_.director().drawScene();

        const int left = box.getViewportLeft();
        const int top = box.getViewportTop();
        const int right = left + box.getViewportWidth();
        const int bottom = top + box.getViewportHeight();
        const int midX = size.wide / 2;
        const int midY = size.high / 2;
        EXPECT_EQ(window_.pixel(midX, midY), blue);
        // Both viewport edge columns and the top row are inside the design area. The pixel just
        // past each edge is a bar.
        EXPECT_EQ(window_.pixel(left, midY), blue);
        EXPECT_EQ(window_.pixel(right - 1, midY), blue);
        EXPECT_EQ(window_.pixel(midX, top), blue);
        if (left > 0) {
            EXPECT_EQ(window_.pixel(left - 1, midY), black);
            EXPECT_EQ(window_.pixel(0, midY), black);
            EXPECT_EQ(window_.pixel(right, midY), black);
            EXPECT_EQ(window_.pixel(size.wide - 1, midY), black);
        }
        if (top > 0) {
            EXPECT_EQ(window_.pixel(midX, top - 1), black);
            EXPECT_EQ(window_.pixel(midX, 0), black);
            EXPECT_EQ(window_.pixel(midX, bottom), black);
            EXPECT_EQ(window_.pixel(midX, size.high - 1), black);
        }
        // The design origin is the lower-left corner of the area.
        EXPECT_EQ(window_.pixel(left + 1, bottom - 2), red);
        EXPECT_EQ(window_.pixel(right - 2, bottom - 2), blue);

        touches_.clear();
        click(midX, midY);
        ASSERT_EQ(touches_.size(), 1u);
        const float pixel = 1.0f / box.getPixelsPerPoint();
        // One output pixel in design points is the tolerance, for the rounding of the bars.
        EXPECT_NEAR(touches_[0].x, 512, pixel);
        EXPECT_NEAR(touches_[0].y, 384, pixel);
    }
}

}  // namespace
