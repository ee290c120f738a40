// The software renderer redraws only where a frame differs from the last one.
// After every kind of change a frame drawn that way must be, pixel for pixel,
// the frame drawn whole: each step below draws the changed frame in part,
// reads it back, draws the same frame whole and compares.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DummyWindow.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/TransitionSlideInB.h"
#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Letterbox.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

// A window of 1500 x 1000 pixels showing the 1024 x 768 design letterboxed at
// a fractional density, where rounding at the edges of pictures is hardest.
class PartialRedrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(0, 1500, 1000, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(output, nullptr);
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(output);
        ASSERT_NE(software, nullptr);
        renderer_ = std::make_shared<SdlRenderer>(software, output, Size(1024, 768), 1.0f);
        harness_.director().setRenderer(renderer_);
        const Letterbox box(Size(1024, 768), Size(1500, 1000), Size(1500, 1000));
        renderer_->setScreenPlacement(box.getViewportLeft(), box.getViewportTop(), box.getPixelsPerPoint());
        harness_.setDrawEveryFrame(true);
        folder_ = HeadlessHarness::makeTempDirectory();
        scene_ = harness_.runScene();
        scene_->addChild(LayerColor::create(Color4B(40, 40, 60, 255)));
    }

    // The director outlives the test: its clear colour goes back as it was.
    void TearDown() override { harness_.director().setClearColor(Color4B(0, 0, 0, 255)); }

    // A picture whose every pixel differs from its neighbours, half of them
    // translucent, so a misplaced or missing redraw shows.
    std::string makePicture(const std::string& name, int wide, int high) {
        SurfacePtr art(SDL_CreateRGBSurfaceWithFormat(0, wide, high, 32, SDL_PIXELFORMAT_ARGB8888));
        for (int y = 0; y < high; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(art->pixels) + y * art->pitch);
            for (int x = 0; x < wide; ++x) {
                row[x] = SDL_MapRGBA(art->format, static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5),
                                     160, (x + y) % 2 ? 255 : 90);
            }
        }
        const std::string path = folder_ + name + ".png";
        EXPECT_EQ(IMG_SavePNG(art.get(), path.c_str()), 0);
        return path;
    }

    Sprite* addSprite(Node* parent, int wide, int high, Vec2 at) {
        Sprite* sprite = Sprite::create(makePicture("p" + std::to_string(++pictures_), wide, high));
        sprite->setPosition(at);
        parent->addChild(sprite);
        return sprite;
    }

    // Steps one frame (drawn in part when it can be), then draws it whole and
    // compares the two. Returns the pixels the stepped frame redrew.
    long long expectFrameAsIfDrawnWhole(const std::string& step) {
        SCOPED_TRACE(step);
        const long long redrawnBefore = renderer_->stats().redrawnPixels;
        harness_.stepFrames(1);
        const long long redrawn = renderer_->stats().redrawnPixels - redrawnBefore;
        SurfacePtr part = renderer_->readPixels();
        renderer_->invalidate();
        harness_.director().drawScene();
        SurfacePtr whole = renderer_->readPixels();
        EXPECT_TRUE(part && whole && part->w == whole->w && part->h == whole->h);
        if (!part || !whole || part->w != whole->w || part->h != whole->h) {
            return redrawn;
        }
        int differing = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = 0; y < part->h; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(part->pixels) +
                                                              y * part->pitch);
            const auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(whole->pixels) +
                                                              y * whole->pitch);
            for (int x = 0; x < part->w; ++x) {
                if (a[x] != b[x]) {
                    if (differing++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
        }
        EXPECT_EQ(differing, 0) << "first at pixel " << firstX << ", " << firstY;
        return redrawn;
    }

    HeadlessHarness harness_;
    std::shared_ptr<SdlRenderer> renderer_;
    std::string folder_;
    Scene* scene_ = nullptr;
    int pictures_ = 0;
};

TEST_F(PartialRedrawTest, EveryKindOfChangeDrawsWhatAWholeFrameWould) {
    Sprite* dragged = addSprite(scene_, 61, 37, Vec2(300, 300));
    Sprite* under = addSprite(scene_, 80, 80, Vec2(330, 310));
    under->setLocalZOrder(-1);
    under->setScale(1.37f);  // stretched: its pixels depend on where a clip cuts it
    Sprite* turned = addSprite(scene_, 50, 30, Vec2(600, 500));
    turned->setRotation(27);
    Sprite* mirrored = addSprite(scene_, 40, 40, Vec2(700, 200));
    mirrored->setScaleX(-1.3f);
    LayerColor* glass = LayerColor::create(Color4B(255, 255, 255, 100), 120, 90);
    glass->setPosition(250, 250);
    scene_->addChild(glass, 5);
    Label* caption = Label::createWithSystemFont("one", "", 20);
    caption->setPosition(500, 650);
    scene_->addChild(caption);
    // A field scrolled under a clip, as the editor's field view is.
    ClippingRectangleNode* window = ClippingRectangleNode::create(Size(200, 150));
    window->setPosition(50, 450);
    scene_->addChild(window);
    Node* content = Node::create();
    window->addChild(content);
    content->addChild(LayerColor::create(Color4B(0, 120, 0, 255), 300, 400));
    for (int i = 0; i < 6; ++i) {
        addSprite(content, 45, 45,
                  Vec2(40.0f + 37.3f * static_cast<float>(i), 30.0f + 61.7f * static_cast<float>(i)));
    }
    RenderTexture* canvas = RenderTexture::create(64, 48);
    canvas->setPosition(850, 600);
    scene_->addChild(canvas);
    expectFrameAsIfDrawnWhole("first frame");

    const int partialBefore = renderer_->stats().partialFrames;
    long long redrawn = 0;
    for (int i = 0; i < 12; ++i) {
        dragged->setPosition(dragged->getPosition() + Vec2(7.3f, i % 3 == 0 ? -3.1f : 1.7f));
        redrawn += expectFrameAsIfDrawnWhole("drag across the picture under it and the glass, frame " +
                                             std::to_string(i));
    }
    // Those frames were drawn in part, and only a small part: the picture's
    // old and new places (about 90 x 60 pixels) each.
    EXPECT_EQ(renderer_->stats().partialFrames - partialBefore, 12);
    EXPECT_GT(redrawn, 0);
    EXPECT_LT(redrawn, 12LL * 120 * 80);

    Sprite* added = addSprite(scene_, 33, 21, Vec2(420, 330));
    expectFrameAsIfDrawnWhole("a picture added over others");
    added->removeFromParent();
    expectFrameAsIfDrawnWhole("the picture removed");
    under->removeFromParent();
    expectFrameAsIfDrawnWhole("the picture under the dragged one removed");

    turned->runAction(MoveTo::create(0.1f, Vec2(520, 430)));
    for (int i = 0; i < 7; ++i) {
        expectFrameAsIfDrawnWhole("a turned picture moved by an action, frame " + std::to_string(i));
    }
    turned->setRotation(41);
    expectFrameAsIfDrawnWhole("turned further");

    dragged->setOpacity(120);
    expectFrameAsIfDrawnWhole("opacity");
    glass->setColor(Color3B(255, 0, 0));
    expectFrameAsIfDrawnWhole("colour of a translucent layer");
    mirrored->setColor(Color3B(90, 200, 255));
    expectFrameAsIfDrawnWhole("a tinted picture");

    caption->setString("a much longer caption");
    expectFrameAsIfDrawnWhole("label text longer");
    caption->setString("x");
    expectFrameAsIfDrawnWhole("label text shorter");

    for (int i = 0; i < 5; ++i) {
        content->setPosition(content->getPosition() + Vec2(-4.7f, -13.1f));
        expectFrameAsIfDrawnWhole("the clipped field scrolled, frame " + std::to_string(i));
    }
    window->setClippingEnabled(false);
    expectFrameAsIfDrawnWhole("the clip taken away");
    window->setClippingEnabled(true);
    expectFrameAsIfDrawnWhole("the clip back");

    glass->setLocalZOrder(-2);
    expectFrameAsIfDrawnWhole("the glass put below");
    dragged->setVisible(false);
    expectFrameAsIfDrawnWhole("hidden");
    dragged->setVisible(true);
    expectFrameAsIfDrawnWhole("shown again");

    // The render texture's contents change; its sprite does not move.
    RefPtr<LayerColor> paint = LayerColor::create(Color4B(250, 200, 0, 255), 30, 20);
    canvas->beginWithClear(0, 0, 1, 1);
    paint->visit();
    canvas->end();
    expectFrameAsIfDrawnWhole("drawn into a render texture");
    paint->setPosition(20, 20);
    canvas->beginWithClear(0, 0, 1, 1);
    paint->visit();
    canvas->end();
    expectFrameAsIfDrawnWhole("drawn into it again");
}

TEST_F(PartialRedrawTest, AScreenSlidingInDrawsWhatAWholeFrameWould) {
    addSprite(scene_, 90, 60, Vec2(400, 400));
    expectFrameAsIfDrawnWhole("first screen");
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(200, 30, 30, 255)));
    Sprite* onNext = addSprite(next, 70, 70, Vec2(500, 300));
    harness_.director().replaceScene(TransitionSlideInB::create(0.2f, next));
    for (int i = 0; i < 15; ++i) {
        expectFrameAsIfDrawnWhole("sliding, frame " + std::to_string(i));
    }
    onNext->setPosition(510, 305);
    expectFrameAsIfDrawnWhole("a change on the new screen");
}

TEST_F(PartialRedrawTest, ALostOutputOrAnotherClearColourIsDrawnWhole) {
    Sprite* sprite = addSprite(scene_, 40, 40, Vec2(100, 100));
    harness_.stepFrames(1);
    RenderStats& stats = renderer_->stats();
    const int whole = stats.fullFrames;
    sprite->setPosition(110, 100);
    harness_.stepFrames(1);
    EXPECT_EQ(stats.fullFrames, whole);  // drawn in part
    renderer_->invalidate();             // a window event: the surface may be new
    sprite->setPosition(120, 100);
    harness_.stepFrames(1);
    EXPECT_EQ(stats.fullFrames, whole + 1);
    harness_.director().setClearColor(Color4B(9, 9, 9, 255));
    sprite->setPosition(130, 100);
    harness_.stepFrames(1);
    EXPECT_EQ(stats.fullFrames, whole + 2);
    // Off (a GPU back buffer keeps nothing), every frame is drawn whole.
    renderer_->setPartialRedraw(false);
    sprite->setPosition(140, 100);
    harness_.stepFrames(1);
    sprite->setPosition(150, 100);
    harness_.stepFrames(1);
    EXPECT_EQ(stats.fullFrames, whole + 4);
}

// The window's surface, as presented.
std::vector<uint8_t> windowPixels(GLView& view) {
    SDL_Surface* surface = SDL_GetWindowSurface(view.getWindow());
    if (!surface) {
        return {};
    }
    const auto* start = static_cast<const uint8_t*>(surface->pixels);
    return {start, start + static_cast<std::ptrdiff_t>(surface->h) * surface->pitch};
}

// On a window only the changed rectangles are presented; after a resize the
// window's new surface is drawn whole, letterbox bars included.
TEST(PartialRedrawWindowTest, AWindowShowsWhatAWholeFrameWouldAcrossAResize) {
    HeadlessHarness harness;
    DummyWindow window;
    ASSERT_TRUE(window.isOpen());
    harness.setDrawEveryFrame(true);
    Scene* scene = harness.runScene();
    scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)));
    LayerColor* moving = LayerColor::create(Color4B(250, 250, 0, 180), 70, 50);
    scene->addChild(moving);
    auto& stats = harness.director().getRenderer().stats();
    const auto expectShownAsIfDrawnWhole = [&](const std::string& step) {
        SCOPED_TRACE(step);
        const std::vector<uint8_t> part = windowPixels(window.view());
        harness.director().getRenderer().invalidate();
        harness.director().drawScene();
        EXPECT_FALSE(part.empty());
        EXPECT_TRUE(part == windowPixels(window.view()));
    };
    harness.stepFrames(1);
    const int partialBefore = stats.partialFrames;
    for (int i = 0; i < 5; ++i) {
        moving->setPosition(moving->getPosition() + Vec2(31.5f, 17.25f));
        harness.stepFrames(1);
        expectShownAsIfDrawnWhole("moved " + std::to_string(i));
    }
    EXPECT_EQ(stats.partialFrames - partialBefore, 5);
    window.resize(1400, 800);
    harness.stepFrames(1);
    expectShownAsIfDrawnWhole("resized");
    for (int i = 0; i < 3; ++i) {
        moving->setPosition(moving->getPosition() + Vec2(-20.0f, 11.0f));
        harness.stepFrames(1);
        expectShownAsIfDrawnWhole("moved after the resize " + std::to_string(i));
    }
}

}  // namespace
