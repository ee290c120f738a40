// Input cards leave blank windows where the program draws their numbers.

#include <gtest/gtest.h>

#include <string>

#include "art/ArtResources.h"

namespace {

using art_test::PixelRect;
using art_test::Pixels;

// A number box: offset of its centre from the card centre in points (y up), and its size.
struct Box {
    float x, y, w, h;
};

// The box in picture pixels: cards are 200 x 120 points drawn at 400 x 240 pixels,
// and a label child of the picture sits at the box's offset in the picture's own
// coordinates, whichever way round the picture is later turned.
PixelRect pixelsOf(Box box) {
    const int cx = static_cast<int>(200 + 2 * box.x);
    const int cy = static_cast<int>(120 - 2 * box.y);
    const int hw = static_cast<int>(box.w);
    const int hh = static_cast<int>(box.h);
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

constexpr int kDark = 80;     // a number window is darker than this everywhere
constexpr int kBright = 150;  // code text is brighter than this

// True when every pixel of rect is the same opaque dark colour: nothing drawn there.
::testing::AssertionResult isBlankWindow(const Pixels& pixels, PixelRect rect) {
    const std::uint8_t* first = pixels.at(rect.left, rect.top);
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint8_t* p = pixels.at(x, y);
            if (!std::equal(p, p + 4, first)) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
            }
        }
    }
    if (first[3] != 255 || pixels.luminance(rect.left, rect.top) >= kDark) {
        return ::testing::AssertionFailure() << "window is not opaque and dark";
    }
    return ::testing::AssertionSuccess();
}

long brightPixels(const Pixels& pixels, int left, int right, int top, int bottom) {
    long count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            count += pixels.luminance(x, y) > kBright ? 1 : 0;
        }
    }
    return count;
}

struct Front {
    const char* path;
    Box big;    // the typed number, large
    Box small;  // the typed number inside the caption
};

const Front fronts[] = {
    {"res/cards/full/r_wait_any.png", {0, -13, 50, 30}, {-30, -47, 40, 13}},
    {"res_en/cards/full/r_wait_any.png", {0, -13, 50, 30}, {-30, -47, 40, 13}},
    {"res/cards/full/r_loop_any_start.png", {0, 3, 50, 30}, {-76, -47, 25, 13}},
    {"res_en/cards/full/r_loop_any_start.png", {0, 3, 50, 30}, {-76, -47, 25, 13}},
};

TEST(InputCardGapTest, FrontsLeaveBothNumberWindowsBlank) {
    for (const Front& front : fronts) {
        SCOPED_TRACE(front.path);
        auto pixels = art_test::loadPixels(art_test::resourceDir() / front.path);
        ASSERT_TRUE(pixels.has_value());
        // Three pixels in from the box edge: the window's rim may be drawn on the edge.
        EXPECT_TRUE(isBlankWindow(*pixels, pixelsOf(front.big).shrunk(3)));
        EXPECT_TRUE(isBlankWindow(*pixels, pixelsOf(front.small).shrunk(3)));
    }
}

struct Back {
    const char* path;
    Box number;
    bool codeAfterNumber;  // the number is followed by more code on its line
};

const Back backs[] = {
    {"res/cards/full/jam/r_waita_jam.png", {-47, 0, 60, 20}, false},               // WAIT @
    {"res/cards/full/latte/r_waita_latte.png", {-31, 0, 55, 20}, true},            // sleep(@);
    {"res/cards/full/jam/r_loop_any_start_jam.png", {-77, 0, 20, 20}, false},      // FOR I = 1 TO @
    {"res/cards/full/latte/r_loop_any_start_latte.png", {-37, -9, 15, 20}, true},  // while(i<@){
};

TEST(InputCardGapTest, CodePicturesLeaveTheNumberGapWhereTheTurnedLabelLands) {
    for (const Back& back : backs) {
        SCOPED_TRACE(back.path);
        auto pixels = art_test::loadPixels(art_test::resourceDir() / back.path);
        ASSERT_TRUE(pixels.has_value());
        const PixelRect gap = pixelsOf(back.number);
        EXPECT_TRUE(isBlankWindow(*pixels, gap.shrunk(2)));

        // The picture is stored mirrored: the code that reads before the number
        // (on its left once turned) lies to the right of the gap in the file.
        const int inset = 14;
        long before = brightPixels(*pixels, gap.right, pixels->width - inset, gap.top, gap.bottom);
        long after = brightPixels(*pixels, inset, gap.left, gap.top, gap.bottom);
        EXPECT_GT(before, 0);
        EXPECT_GT(before, after) << "the code before the number is the longer part on every input card";
        if (back.codeAfterNumber) {
            EXPECT_GT(after, 0);
        } else {
            EXPECT_EQ(after, 0);
        }
    }
}

}  // namespace
