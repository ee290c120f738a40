/*
 * Draws scenes through the headless harness and checks the captured pixels and the renderer's
 * counters. SetUp gives each test a fresh scene and a temporary folder, and TearDown deletes the
 * folder. picture() writes solid PNGs into that folder for sprites to load, and expectColour
 * compares only red, green and blue within a tolerance. Where counters matter, stats are zeroed
 * just before the capture, so they cover that single frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = harness_.runScene();
        folder_ = HeadlessHarness::makeTempDirectory();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A failed write is recorded as a test failure, but the path is still returned for the caller
    // to load.
    std::string picture(const std::string& name, int wide, int high, Color4B color) {
        const std::string path = folder_ + name;
        EXPECT_TRUE(HeadlessHarness::writeSolidPng(path, wide, high, color));
        return path;
    }

    // Alpha is not compared. The default tolerance of 2 per channel absorbs rounding from blending
    // and scaling.
    static void expectColour(Color4B actual, Color4B expected, int tolerance = 2) {
        EXPECT_NEAR(actual.r, expected.r, tolerance);
        EXPECT_NEAR(actual.g, expected.g, tolerance);
        EXPECT_NEAR(actual.b, expected.b, tolerance);
    }

    HeadlessHarness harness_;
    Scene* scene_ = nullptr;
    std::string folder_;
};

// Going by the probes, the 100 by 50 clip spans (200, 300) to (300, 350), so it is anchored at its
// corner. Points just inside are red; one step past each edge, and a far corner, show the blue
// layer drawn at z -1.
TEST_F(Render, LayerColorIsClippedToTheClippingRectangle) {
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Size(100, 50));
    clip->setPosition(Vec2(200, 300));
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    scene_->addChild(LayerColor::create(Color4B(0, 0, 255, 255)), -1);
    scene_->addChild(clip);
    SurfacePtr frame = harness_.captureFrame();
    ASSERT_TRUE(frame);
    expectColour(harness_.pixelAt(frame, 201, 301), Color4B::RED);
    expectColour(harness_.pixelAt(frame, 299, 349), Color4B::RED);
    for (Vec2 outside : {Vec2(199, 301), Vec2(301, 320), Vec2(250, 299), Vec2(250, 351), Vec2(10, 10)}) {
        expectColour(harness_.pixelAt(frame, outside.x, outside.y), Color4B(0, 0, 255, 255));
    }
}

TEST_F(Render, SpriteAtHalfOpacityBlendsOverWhatIsBelow) {
    scene_->addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -1);
    Sprite* sprite = Sprite::create(picture("white.png", 40, 40, Color4B::WHITE));
    sprite->setPosition(Vec2(100, 100));
    sprite->setOpacity(128);
    scene_->addChild(sprite);
    SurfacePtr frame = harness_.captureFrame();
    // At half opacity over black, white becomes 255 * 128 / 255, which is about 128 in each
    // channel.
    const Color4B inside = harness_.pixelAt(frame, 100, 100);
    EXPECT_NEAR(inside.r, 128, 3);
    EXPECT_NEAR(inside.g, 128, 3);
    // The picture spans 90 to 110 on both axes. So 125 and 111 read the black layer, while (90.5,
    // 109.5) lies just inside a corner.
    expectColour(harness_.pixelAt(frame, 125, 100), Color4B(0, 0, 0, 255));
    // 40 pixels at two pixels per point: 20 points, centred on (100, 100).
    expectColour(harness_.pixelAt(frame, 90.5f, 109.5f), Color4B(128, 128, 128, 255), 3);
    expectColour(harness_.pixelAt(frame, 111, 100), Color4B(0, 0, 0, 255));
}

TEST_F(Render, PicturesAreAuthoredAtTwicePointSize) {
    Sprite* sprite = Sprite::create(picture("card.png", 600, 240, Color4B::WHITE));
    // The 600 by 240 pixels halve to 300 by 120 points, and the anchor defaults to the centre.
    EXPECT_EQ(sprite->getContentSize(), Size(300, 120));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Kept at the output's density (one pixel per point here).
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 300);
    // At one pixel per point the texture is stored at 300 by 120 pixels, not at the file's 600 by
    // 240.
    EXPECT_EQ(sprite->getTexture()->getPixelsHigh(), 120);
}

TEST_F(Render, MissingPictureGivesAnEmptySpriteThatDrawsNothing) {
    ::testing::internal::CaptureStderr();
    // stderr is captured around creation to check that the warning names the missing file.
    Sprite* sprite = Sprite::create("res/no_such_picture.png");
    const std::string warning = ::testing::internal::GetCapturedStderr();
    // A missing file still yields a sprite, of size zero, so the caller gets no null.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_NE(warning.find("no_such_picture.png"), std::string::npos);
    // Loading a picture afterwards sizes the sprite: 20 pixels become 10 points.
    sprite->setTexture(picture("later.png", 20, 20, Color4B::WHITE));
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
}

TEST_F(Render, UnscaledSpritesArePlainCopiesAndOthersAreNot) {
    const std::string path = picture("tile.png", 100, 60, Color4B(10, 200, 10, 255));
    Sprite* plain = Sprite::create(path);
    Sprite* tinted = Sprite::create(path);
    Sprite* rotated = Sprite::create(path);
    Sprite* scaled = Sprite::create(path);
    tinted->setColor(Color3B(255, 0, 0));
    rotated->setRotation(30);
    scaled->setScale(1.5f);
    int y = 100;
    for (Sprite* sprite : {plain, tinted, rotated, scaled}) {
        sprite->setPosition(Vec2(200, static_cast<float>(y)));
        y += 120;
        scene_->addChild(sprite);
    }
    Renderer& renderer = harness_.director().getRenderer();
    // The counters are zeroed after setup, so they count only the captured frame. The expectations
    // show a tint still counts as a plain copy. The rotation goes through geometry and the 1.5
    // scale through a scaled copy.
    renderer.stats() = {};
    harness_.captureFrame();
    EXPECT_EQ(renderer.stats().plainCopies, 2);  // plain and tinted
    EXPECT_EQ(renderer.stats().geometryDraws, 1);
    EXPECT_EQ(renderer.stats().scaledCopies, 1);
}

TEST_F(Render, NodesOutsideTheClipAreSkipped) {
    const std::string path = picture("tile.png", 40, 40, Color4B::WHITE);
    // The clip covers y from 0 to 205. Sprite i spans 20 + 60i to 40 + 60i, so i = 3, spanning 200
    // to 220, still overlaps it, while i = 4 starts at 260. That leaves four drawn and six culled.
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Size(400, 205));
    scene_->addChild(clip);
    for (int i = 0; i < 10; ++i) {
        Sprite* sprite = Sprite::create(path);
        // 20 points high, centred at 30, 90, 150, 210, ...
        sprite->setPosition(Vec2(30, 30 + 60.0f * static_cast<float>(i)));
        clip->addChild(sprite);
    }
    Renderer& renderer = harness_.director().getRenderer();
    renderer.stats() = {};
    harness_.captureFrame();
    EXPECT_EQ(renderer.stats().plainCopies, 4);  // the fourth, from 200, pokes in
    EXPECT_EQ(renderer.stats().culled, 6);
}

TEST_F(Render, MirroredAndEdgeOnSprites) {
    scene_->addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -1);
    Sprite* flipped = Sprite::create(picture("w.png", 40, 40, Color4B::WHITE));
    flipped->setPosition(Vec2(100, 100));
    // A 180-degree turn about y mirrors the sprite but still covers its centre. A 90-degree turn
    // leaves it edge-on with no width, so (305, 100) shows the black layer.
    flipped->setRotation3D(Vec3(0, 180, 0));
    Sprite* edgeOn = Sprite::create(picture("w2.png", 40, 40, Color4B::WHITE));
    edgeOn->setPosition(Vec2(300, 100));
    edgeOn->setRotation3D(Vec3(0, 90, 0));
    scene_->addChild(flipped);
    scene_->addChild(edgeOn);
    SurfacePtr frame = harness_.captureFrame();
    expectColour(harness_.pixelAt(frame, 100, 100), Color4B::WHITE);
    expectColour(harness_.pixelAt(frame, 305, 100), Color4B(0, 0, 0, 255));
}

TEST_F(Render, RenderTextureDrawsNodesAndSavesAPngUnderTheWritableFolder) {
    RenderTexture* target = RenderTexture::create(60, 30, Texture2D::PixelFormat::RGB888);
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 20, 30);
    // In the 60 by 30 target the red band covers x 40 to 60. Once the sprite is centred at 500,
    // local x 55 lands at 525, inside the band, and local x 5 lands at 475, outside it.
    red->setPosition(Vec2(40, 0));
    target->begin();
    red->visit();
    target->end();

    // Shown through its sprite like any picture.
    target->getSprite()->setPosition(Vec2(500, 400));
    // The sprite is detached first so that addChild receives a node with no parent.
    target->getSprite()->removeFromParent();
    scene_->addChild(target->getSprite());
    SurfacePtr frame = harness_.captureFrame();
    expectColour(harness_.pixelAt(frame, 525, 400), Color4B::RED);
    expectColour(harness_.pixelAt(frame, 475, 400), Color4B(0, 0, 0, 255));

    // With the writable path set, the relative name 'thumb.png' resolves inside folder_, and the
    // callback reports that full path.
    FileUtils::getInstance()->setWritablePath(folder_);
    std::string savedPath;
    bool written = target->saveToFile("thumb.png", RenderTexture::ImageFormat::PNG, true,
                                      [&](RenderTexture*, const std::string& path) { savedPath = path; });
    EXPECT_TRUE(written);
    EXPECT_EQ(savedPath, folder_ + "thumb.png");
    SurfacePtr saved(IMG_Load(savedPath.c_str()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->w, 60);
    EXPECT_EQ(saved->h, 30);

    // A write that cannot happen still calls back.
    bool called = false;
    EXPECT_FALSE(target->saveToFile("missing/folder/x.png", true,
                                    [&](RenderTexture*, const std::string&) { called = true; }));
    EXPECT_TRUE(called);
}

// The picture is encoded in memory and written like any file the user owns:
// a link planted at the old fixed temporary name or at the target itself is
// never followed, and a write that fails leaves the old picture whole.
TEST_F(Render, SavedPicturesAreWrittenCheckedAndNeverThroughAPlantedLink) {
    namespace fs = std::filesystem;
    RenderTexture* target = RenderTexture::create(60, 30);
    auto png = target->encodePng();
    ASSERT_TRUE(png);
    // The encoded bytes must begin with the PNG file signature.
    EXPECT_EQ(png->compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);

    const std::string outside = folder_ + "outside.txt";
    std::ofstream(outside) << "keep me";
    // Links at the fixed temporary name and at other.png both point to outside.txt. Afterwards
    // outside.txt must still read 'keep me' and other.png must be a regular file, so neither save
    // wrote through a link.
    fs::create_symlink(outside, folder_ + "thumb.png.tmp");
    fs::create_symlink(outside, folder_ + "other.png");
    EXPECT_TRUE(target->saveToFile(folder_ + "thumb.png"));
    EXPECT_TRUE(target->saveToFile(folder_ + "other.png"));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(outside), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder_ + "other.png"));
    SurfacePtr saved(IMG_Load((folder_ + "thumb.png").c_str()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->w, 60);

    const std::string good = FileUtils::getInstance()->getStringFromFile(folder_ + "thumb.png");
    RenderTexture* bigger = RenderTexture::create(90, 90);
    // Every write now reports ENOSPC, so the larger save fails and thumb.png must still equal good
    // byte for byte.
    FileUtils::getInstance()->failWritesWith = [](const std::string&) { return ENOSPC; };
    EXPECT_FALSE(bigger->saveToFile(folder_ + "thumb.png"));
    // The hook is cleared at once because FileUtils is shared with later tests.
    FileUtils::getInstance()->failWritesWith = nullptr;
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(folder_ + "thumb.png"), good);
    // Any leftover with a temporary name must be a symlink. Only the planted thumb.png.tmp is
    // allowed, so a temporary file abandoned by the failed write fails here.
    for (const auto& item : fs::directory_iterator(folder_)) {
        EXPECT_FALSE(FileUtils::isTemporaryName(item.path().filename().string()) &&
                     !fs::is_symlink(item.path()))
            << item.path();
    }
}

// A picture red on its left half and blue on its right, turned clockwise as a
// node's rotation says, lands with its halves where the turn puts them.
TEST_F(Render, TurnedSpritesKeepTheirOrientation) {
    // The surface is 160 by 80 pixels, which is 80 by 40 points: red on the left half and blue on
    // the right. It is freed once saved.
    SDL_Surface* halves = SDL_CreateRGBSurfaceWithFormat(0, 160, 80, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(halves, nullptr);
    SDL_Rect left{0, 0, 80, 80};
    SDL_Rect right{80, 0, 80, 80};
    SDL_FillRect(halves, &left, SDL_MapRGBA(halves->format, 255, 0, 0, 255));
    SDL_FillRect(halves, &right, SDL_MapRGBA(halves->format, 0, 0, 255, 255));
    const std::string path = folder_ + "halves.png";
    ASSERT_EQ(IMG_SavePNG(halves, path.c_str()), 0);
    SDL_FreeSurface(halves);

    const Color4B red(255, 0, 0, 255);
    const Color4B blue(0, 0, 255, 255);
    struct Case {
        float degrees;
        float scale;
        Vec2 redAt;  // offsets from the centre, y up
        Vec2 blueAt;
    };
    // At scale 1 each half's centre lies 20 points from the middle, so probes at 25 fall inside
    // it. At 1.5 the red half spans 0 to 60 points out. The probe (-30, 17) is about 34.5 points
    // out at roughly 150 degrees, matching a 30-degree clockwise turn of the left end.
    const Case cases[] = {
        {90, 1, {0, 25}, {0, -25}},  // clockwise: the left end goes up
        {-90, 1, {0, -25}, {0, 25}},
        {180, 1, {25, 0}, {-25, 0}},
        {30, 1.5f, {-30, 17}, {30, -17}},  // left end turned up by 30 degrees, at one and a half size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Sprite* sprite = Sprite::create(path);
        sprite->setPosition(Vec2(500, 400));
        sprite->setRotation(c.degrees);
        sprite->setScale(c.scale);
        scene_->addChild(sprite);
        SurfacePtr frame = harness_.captureFrame();
        expectColour(harness_.pixelAt(frame, 500 + c.redAt.x, 400 + c.redAt.y), red);
        expectColour(harness_.pixelAt(frame, 500 + c.blueAt.x, 400 + c.blueAt.y), blue);
        // Each sprite is removed after its capture, so every frame shows only one.
        sprite->removeFromParent();
    }
}

}  // namespace
