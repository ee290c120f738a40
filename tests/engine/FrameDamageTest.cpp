// Which output rectangles two frames' drawing calls may differ in.
#include "engine/render/FrameDamage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Screen size in pixels, passed to every footprint measurement and damage query.
constexpr int kWide = 1000;
constexpr int kHigh = 800;

// Builds an unscaled copy whose source is the same size as its target. A different serial on the
// same rectangle counts as a change, as the "drawn into" case shows.
DrawCommand copy(int x, int y, int w, int h, uint64_t serial = 1) {
    DrawCommand call;
    call.kind = DrawCommand::Kind::Copy;
    call.textureSerial = serial;
    call.source = SDL_Rect{0, 0, w, h};
    call.target = SDL_Rect{x, y, w, h};
    call.measureFootprint(kWide, kHigh);
    return call;
}

// Uses the float target of a rotated copy, stretching a 10 by 10 source, so footprints with
// fractional edges are tested.
DrawCommand stretched(float x, float y, float w, float h) {
    DrawCommand call;
    call.kind = DrawCommand::Kind::CopyRotated;
    call.textureSerial = 7;
    call.source = SDL_Rect{0, 0, 10, 10};
    call.targetF = SDL_FRect{x, y, w, h};
    call.measureFootprint(kWide, kHigh);
    return call;
}

// Checks pixel by pixel that every point of area lies in at least one rectangle, so overlapping
// rectangles are allowed.
bool covers(const std::vector<SDL_Rect>& rects, const SDL_Rect& area) {
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            const SDL_Point point{x, y};
            bool inside = false;
            for (const SDL_Rect& rect : rects) {
                inside = inside || SDL_PointInRect(&point, &rect);
            }
            if (!inside) {
                return false;
            }
        }
    }
    return true;
}

// Overlaps are counted twice, so the sum is an upper bound on the pixels redrawn.
long long areaOf(const std::vector<SDL_Rect>& rects) {
    long long area = 0;
    for (const SDL_Rect& rect : rects) {
        area += static_cast<long long>(rect.w) * rect.h;
    }
    return area;
}

struct DamageCase {
    std::string name;
    std::vector<DrawCommand> before;
    std::vector<DrawCommand> after;
    // Pixels that may differ: each must be covered.
    std::vector<SDL_Rect> mustCover;
    // At most this many pixels redrawn in all.
    long long mostArea;
};

class FrameDamageCases : public ::testing::TestWithParam<DamageCase> {};

TEST_P(FrameDamageCases, CoverWhatChangedAndLittleElse) {
    const DamageCase& c = GetParam();
    std::vector<SDL_Rect> rects;
    // A false result means changedRects gave up and the whole frame must be redrawn; every case
    // here expects a partial answer.
    ASSERT_TRUE(FrameDamage::changedRects(c.before, c.after, kWide, kHigh, rects));
    for (const SDL_Rect& area : c.mustCover) {
        EXPECT_TRUE(covers(rects, area)) << area.x << "," << area.y << " " << area.w << "x" << area.h;
    }
    EXPECT_LE(areaOf(rects), c.mostArea);
    EXPECT_LE(rects.size(), static_cast<std::size_t>(FrameDamage::kMaxRects));
}

// The background, serial 100, covers the whole screen. A and B overlap in a 30 by 30 square at
// (120,110).
const DrawCommand kBack = copy(0, 0, 1000, 800, 100);
const DrawCommand kA = copy(100, 100, 50, 40);
const DrawCommand kB = copy(120, 110, 50, 40, 2);
const DrawCommand kC = copy(700, 600, 30, 30, 3);

// In "moved", A's old place (100,100,50,40) and new place (103,98,50,40) join into 53 by 42 from
// (100,98). In "reordered", only the overlap of A and B changes. In "stretched under", the edges
// 90.5 and 290.8 give the 200 by 100 area from (91,91), and the 210 by 110 bound leaves slack
// around it.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameDamageCases,
    ::testing::Values(
        DamageCase{"same", {kBack, kA, kB, kC}, {kBack, kA, kB, kC}, {}, 0},
        DamageCase{"moved",
                   {kBack, kA, kB, kC},
                   {kBack, copy(103, 98, 50, 40), kB, kC},
                   {{100, 98, 53, 42}},
                   53 * 42},
        DamageCase{"added", {kBack, kA, kC}, {kBack, kA, kB, kC}, {{120, 110, 50, 40}}, 50 * 40},
        DamageCase{"removed", {kBack, kA, kB, kC}, {kBack, kA, kC}, {{120, 110, 50, 40}}, 50 * 40},
        // A picture put above another: where they overlap changes.
        DamageCase{"reordered", {kBack, kA, kB, kC}, {kBack, kB, kA, kC}, {{120, 110, 30, 30}}, 50 * 40},
        // Its texture drawn into since: its place changes.
        DamageCase{"drawn into",
                   {kBack, kA, kB, kC},
                   {kBack, kA, copy(120, 110, 50, 40, 9), kC},
                   {{120, 110, 50, 40}},
                   50 * 40},
        // Far apart: two small rectangles, not one box over both.
        DamageCase{"two places",
                   {kBack, kA, kB, kC},
                   {kBack, copy(101, 100, 50, 40), kB, copy(701, 600, 30, 30, 3)},
                   {{100, 100, 51, 40}, {700, 600, 31, 30}},
                   51 * 40 + 31 * 30},
        // A stretched picture cut by the change is redrawn whole.
        DamageCase{"stretched under",
                   {kBack, stretched(90.5f, 90.5f, 200.3f, 100.7f), kA},
                   {kBack, stretched(90.5f, 90.5f, 200.3f, 100.7f), copy(104, 100, 50, 40)},
                   {{100, 100, 54, 40}, {91, 91, 200, 100}},
                   210 * 110}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
        // Parameter names may contain only letters, digits and underscores, so spaces become
        // underscores.
        std::string name = info.param.name;
        for (char& ch : name) {
            ch = (ch == ' ') ? '_' : ch;
        }
        return name;
    });

TEST(FrameDamageTest, ChangesOverMuchOfTheScreenOrTooManyAreDrawnWhole) {
    std::vector<SDL_Rect> rects;
    // The background itself changed.
    EXPECT_FALSE(
        FrameDamage::changedRects({kBack, kA}, {copy(0, 0, 1000, 800, 101), kA}, kWide, kHigh, rects));
    // Every one of many small pictures moved.
    std::vector<DrawCommand> before;
    std::vector<DrawCommand> after;
    // kMaxEdits pictures, each with its own serial, all move by one pixel; that many edits makes
    // changedRects return false.
    for (int i = 0; i < FrameDamage::kMaxEdits; ++i) {
        before.push_back(copy(i % 900, i % 700, 8, 8, static_cast<uint64_t>(i + 10)));
        after.push_back(copy(i % 900 + 1, i % 700, 8, 8, static_cast<uint64_t>(i + 10)));
    }
    EXPECT_FALSE(FrameDamage::changedRects(before, after, kWide, kHigh, rects));
    // A call off the screen or outside its clip touches nothing.
    DrawCommand clipped = copy(100, 100, 50, 50);
    // The clip (0,0,80,80) and the target (100,100,50,50) do not meet, so the footprint has zero
    // width.
    clipped.clipped = true;
    clipped.clip = SDL_Rect{0, 0, 80, 80};
    clipped.measureFootprint(kWide, kHigh);
    EXPECT_EQ(clipped.footprint.w, 0);
    // Starting at x -100 with width 50, and at y 900 on an 800-pixel-high screen, no pixel lies on
    // screen.
    EXPECT_EQ(copy(-100, 900, 50, 50).footprint.w, 0);
}

}  // namespace
