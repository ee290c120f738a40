/*
 * Tests system-font labels and the bitmap-map LabelAtlas inside a headless scene. Each fixture
 * test runs a scene whose opaque black layer sits at z -1, behind everything. The tests check
 * content size and anchor, then capture a frame and count non-black pixels inside given
 * rectangles. This shows that glyphs are really drawn, and drawn where alignment or the character
 * map puts them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/LayerColor.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

// Counts pixels of a captured area that differ from the background.
int inkIn(HeadlessHarness& harness, const SurfacePtr& frame, const Rect& area, Color4B background) {
    // Samples one point at the centre of each pixel and compares only RGB, so alpha is ignored.
    // For Rect(100, 100, 9, 11), x runs 100.5..108.5 and y runs 100.5..110.5, which gives 9 × 11 =
    // 99 samples.
    int ink = 0;
    for (float y = area.getMinY() + 0.5f; y < area.getMaxY(); y += 1) {
        for (float x = area.getMinX() + 0.5f; x < area.getMaxX(); x += 1) {
            const Color4B pixel = harness.pixelAt(frame, x, y);
            // The comparison yields a bool, which adds one when any colour channel differs from
            // the background.
            ink += pixel.r != background.r || pixel.g != background.g || pixel.b != background.b;
        }
    }
    return ink;
}

class Labels : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = harness_.runScene();
        // The black layer matches the background that the inkIn calls pass, so only drawn text
        // counts as ink.
        scene_->addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -1);
    }
    HeadlessHarness harness_;
    Scene* scene_ = nullptr;
};

TEST_F(Labels, JapaneseTextAskedInALatinFamilyStillDrawsGlyphs) {
    Label* label = Label::createWithSystemFont("ポート", "Helvetica", 28);
    label->setPosition(Vec2(300, 300));
    scene_->addChild(label);
    // At 28 points, three characters must come out wider than two ems; a font without these glyphs
    // would fail this check.
    EXPECT_GT(label->getContentSize().width, 28 * 2);
    // A font file must be reported even though the family asked for is a Latin one.
    EXPECT_FALSE(label->getFontFile().empty());
    SurfacePtr frame = harness_.captureFrame();
    EXPECT_GT(inkIn(harness_, frame, label->getBoundingBox(), Color4B(0, 0, 0, 255)), 50);
}

TEST_F(Labels, SizeFollowsTextUnlessDimensionsAreGiven) {
    Label* label = Label::createWithSystemFont("Search ...", "Helvetica", 12);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const Size natural = label->getContentSize();
    EXPECT_GT(natural.width, 30);
    EXPECT_GT(natural.height, 10);
    label->setString("Search ... and more");
    EXPECT_GT(label->getContentSize().width, natural.width);
    EXPECT_EQ(label->getString(), "Search ... and more");
    // Once dimensions are given, content size stops following the text, even when the text is
    // empty.
    label->setDimensions(500, 200);
    EXPECT_EQ(label->getContentSize(), Size(500, 200));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(500, 200));
}

TEST_F(Labels, AlignmentPlacesTheTextInsideItsDimensions) {
    Label* left =
        Label::createWithSystemFont("ok", "", 20, Size(200, 100), TextHAlignment::LEFT, TextVAlignment::TOP);
    Label* right = Label::createWithSystemFont("ok", "", 20, Size(200, 100), TextHAlignment::RIGHT,
                                               TextVAlignment::BOTTOM);
    // With the centre anchor each 200 x 100 box spans x 100..300. The left label spans y 550..650,
    // so its top-left quarter is Rect(100, 600, 100, 50). The right label spans y 250..350, so its
    // bottom-right quarter is Rect(200, 250, 100, 50). Y grows upward.
    left->setPosition(Vec2(200, 600));
    right->setPosition(Vec2(200, 300));
    scene_->addChild(left);
    scene_->addChild(right);
    SurfacePtr frame = harness_.captureFrame();
    const Color4B black(0, 0, 0, 255);
    // left/top: ink in the top-left quarter only; right/bottom: bottom-right.
    EXPECT_GT(inkIn(harness_, frame, Rect(100, 600, 100, 50), black), 0);
    EXPECT_EQ(inkIn(harness_, frame, Rect(200, 550, 100, 50), black), 0);
    EXPECT_GT(inkIn(harness_, frame, Rect(200, 250, 100, 50), black), 0);
    EXPECT_EQ(inkIn(harness_, frame, Rect(100, 300, 100, 50), black), 0);
}

TEST_F(Labels, LongTextWrapsAtTheGivenWidth) {
    // A height of zero leaves the height to the text. At 20 points, a height above 60 means the
    // text wrapped onto several lines.
    Label* label = Label::createWithSystemFont("one two three four five six seven eight nine ten",
                                               "Helvetica", 20, Size(120, 0));
    EXPECT_EQ(label->getContentSize().width, 120);
    EXPECT_GT(label->getContentSize().height, 60);
}

TEST_F(Labels, LabelAtlasItemsAreInPointsAndMapFromTheFirstCharacter) {
    const std::string folder = HeadlessHarness::makeTempDirectory();
    // A map of twelve 9 x 11 point items ('.' '/' '0'..'9'), authored at 2x.
    ASSERT_TRUE(HeadlessHarness::writeSolidPng(folder + "digits.png", 12 * 18, 22, Color4B::WHITE));
    // Item index is the character minus '.', so '/' is 1 and '3' is 5.
    LabelAtlas* atlas = LabelAtlas::create("305", folder + "digits.png", 9, 11, '.');
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getAnchorPoint(), Vec2(0, 0));
    // Three items, each 9 points wide, make 27 x 11. Next, "12.5" gives 4 × 9 = 36.
    EXPECT_EQ(atlas->getContentSize(), Size(27, 11));
    atlas->setString("12.5");
    EXPECT_EQ(atlas->getContentSize(), Size(36, 11));
    atlas->setPosition(Vec2(100, 100));
    atlas->setString("1 1");  // the space is not in the map: a gap
    scene_->addChild(atlas);
    SurfacePtr frame = harness_.captureFrame();
    const Color4B black(0, 0, 0, 255);
    // The anchor is at zero, so the first item fills x 100..109. That is all 99 sampled pixels of
    // a solid white cell.
    EXPECT_EQ(inkIn(harness_, frame, Rect(100, 100, 9, 11), black), 99);
    EXPECT_EQ(inkIn(harness_, frame, Rect(109, 100, 9, 11), black), 0);
    EXPECT_EQ(inkIn(harness_, frame, Rect(118, 100, 9, 11), black), 99);
    std::filesystem::remove_all(folder);
}

}  // namespace
