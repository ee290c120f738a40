// The texture cache keeps what is shown and forgets, least recently asked for
// first, pictures nobody shows once they take more than its bound.
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = HeadlessHarness::makeTempDirectory();
        for (const char* name : {"a", "b", "c"}) {
            // 200 by 200 pixels at two pixels a point: 100 by 100 pixels here, 40000 bytes.
            ASSERT_TRUE(HeadlessHarness::writeSolidPng(path(name), 200, 200, Color4B(0, 0, 255, 255)));
        }
    }
    void TearDown() override { cache()->setUnusedBytesBound(TextureCache::kDefaultUnusedBytes); }
    std::string path(const char* name) const { return folder_ + name + ".png"; }
    TextureCache* cache() { return harness_.director().getTextureCache(); }
    bool cached(const char* name) { return cache()->getTextureForKey(path(name)) != nullptr; }
    void load(const char* name) {
        ASSERT_NE(cache()->addImage(path(name)), nullptr);
        AutoreleasePool::getInstance().drain();
    }

    HeadlessHarness harness_;
    std::string folder_;
};

TEST_F(TextureCacheTest, PicturesNobodyShowsAreForgottenOldestFirstBeyondTheBound) {
    cache()->setUnusedBytesBound(40000);
    load("a");
    load("b");
    load("a");  // asked for again: now the newer of the two
    load("c");  // the bound is checked as a picture comes in
    EXPECT_TRUE(cached("a"));
    EXPECT_FALSE(cached("b"));
    EXPECT_TRUE(cached("c"));
    EXPECT_EQ(cache()->getBytes(), 2u * 40000);
}

TEST_F(TextureCacheTest, APictureOnScreenStaysWhateverTheBound) {
    Scene* scene = harness_.runScene();
    scene->addChild(Sprite::create(path("a")));
    cache()->setUnusedBytesBound(0);
    load("b");
    load("c");
    EXPECT_TRUE(cached("a"));
    EXPECT_FALSE(cached("b"));
}

TEST_F(TextureCacheTest, TheScreenThatLeavesTakesItsPicturesBeyondTheBoundWithIt) {
    Scene* first = harness_.runScene();
    first->addChild(Sprite::create(path("a")));
    first->addChild(Sprite::create(path("b")));
    harness_.stepFrames(1);
    cache()->setUnusedBytesBound(40000);
    EXPECT_TRUE(cached("a"));
    EXPECT_TRUE(cached("b"));
    harness_.director().replaceScene(Scene::create());
    harness_.stepFrames(1);
    EXPECT_EQ(cache()->size(), 1u);  // one picture's worth kept for a quick return
}

}  // namespace
