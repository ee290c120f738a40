// Pictures follow the window's density: after a resize they are made again
// from their files at the new pixels per point and drawn as plain copies, and
// a picture tinted the same way every frame is tinted once.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

// A window's renderer on an output big enough for twice the density, opened
// at one pixel per point as a window of 1024 by 768 would be.
class PictureDensityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(0, 2048, 1536, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(output, nullptr);
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(output);
        ASSERT_NE(software, nullptr);
        renderer_ = std::make_shared<SdlRenderer>(software, output, Size(1024, 768), 1.0f);
        renderer_->setScreenPlacement(0, 0, 1.0f);  // as the window places it when it opens
        harness_.director().setRenderer(renderer_);
        scene_ = harness_.runScene();
        // Authored at two pixels a point: 20 black columns, then 20 white ones.
        picture_ = HeadlessHarness::makeTempDirectory() + "edge.png";
        SurfacePtr art(SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(art.get(), nullptr, SDL_MapRGBA(art->format, 255, 255, 255, 255));
        const SDL_Rect left{0, 0, 20, 40};
        SDL_FillRect(art.get(), &left, SDL_MapRGBA(art->format, 0, 0, 0, 255));
        ASSERT_EQ(IMG_SavePNG(art.get(), picture_.c_str()), 0);
        sprite_ = Sprite::create(picture_);
        sprite_->setPosition(100, 100);  // the edge at x = 100 points
        scene_->addChild(sprite_.get());
    }

    // The red channel of an output pixel of the last frame drawn.
    int redAt(int x, int y) {
        SurfacePtr frame = renderer_->readPixels();
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch);
        return static_cast<int>((row[x] >> 16) & 0xff);
    }

    HeadlessHarness harness_;
    std::shared_ptr<SdlRenderer> renderer_;
    Scene* scene_ = nullptr;
    std::string picture_;
    RefPtr<Sprite> sprite_;
};

TEST_F(PictureDensityTest, AfterAResizeThePicturesAreMadeAtTheNewDensityAndTheEdgeStaysSharp) {
    Texture2D* texture = sprite_->getTexture();
    EXPECT_EQ(texture->getPixelsWide(), 20);
    // The window doubles: the letterbox now has two pixels per point.
    renderer_->setScreenPlacement(0, 0, 2.0f);
    EXPECT_EQ(sprite_->getTexture(), texture);  // the same texture, made again in place
    EXPECT_EQ(texture->getPixelsWide(), 40);
    EXPECT_EQ(texture->getPixelsPerPoint(), 2.0f);
    EXPECT_EQ(sprite_->getContentSize(), Size(20, 20));
    renderer_->stats() = {};
    harness_.director().drawScene();
    EXPECT_EQ(renderer_->stats().plainCopies, 1);
    EXPECT_EQ(renderer_->stats().scaledCopies, 0);
    // Output pixels 199 and 200 on either side of the edge, row of y = 100 points.
    const int row = (768 - 100) * 2;
    EXPECT_EQ(redAt(199, row), 0);
    EXPECT_EQ(redAt(200, row), 255);
}

TEST_F(PictureDensityTest, LabelsAreSetAgainAtTheNewDensity) {
    Label* label = Label::createWithSystemFont("ABC", "", 30);
    label->setPosition(512, 384);
    scene_->addChild(label);
    harness_.director().drawScene();
    renderer_->setScreenPlacement(0, 0, 2.0f);
    harness_.director().drawScene();
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTexture()->getPixelsPerPoint(), 2.0f);
}

TEST_F(PictureDensityTest, APictureTintedAlikeEveryFrameIsTintedOnceAndCopied) {
    sprite_->setColor(Color3B(100, 100, 100));
    harness_.director().drawScene();
    SDL_Texture* tinted = sprite_->getTexture()->tintedTexture(Color3B(100, 100, 100));
    ASSERT_NE(tinted, nullptr);
    renderer_->stats() = {};
    harness_.director().drawScene();
    EXPECT_EQ(sprite_->getTexture()->tintedTexture(Color3B(100, 100, 100)), tinted);  // kept, not made again
    EXPECT_EQ(renderer_->stats().plainCopies, 1);
    EXPECT_NEAR(redAt(105, 768 - 100), 100, 1);  // white tinted to the grey
    EXPECT_EQ(redAt(95, 768 - 100), 0);
}

}  // namespace
