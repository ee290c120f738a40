// Digit strips are character maps: glyph n starts exactly at n x glyph width.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "art/ArtResources.h"

namespace {

struct Strip {
    const char* path;
    const char* characters;  // in strip order
    int glyphWidth;          // pixels: twice the item size in points
    int glyphHeight;
};

const Strip strips[] = {
    {"res/r_input_num_jam_l.png", "./0123456789", 48, 72},
    {"res/r_input_num_latte_l.png", "./0123456789", 48, 72},
    {"res/r_input_num_jam_s.png", "./0123456789", 24, 36},
    {"res/r_field_num.png", "0123456789", 18, 22},
    {"res/r_field_num_w.png", "0123456789", 18, 22},
};

void PrintTo(const Strip& strip, std::ostream* out) {
    *out << strip.path;
}

struct Ink {
    long total = 0;      // summed alpha
    long lowerHalf = 0;  // summed alpha below the cell's middle
};

Ink inkOf(const art_test::Pixels& pixels, int cell, int w) {
    Ink ink;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = cell * w; x < (cell + 1) * w; ++x) {
            ink.total += pixels.alpha(x, y);
            if (y >= pixels.height / 2) {
                ink.lowerHalf += pixels.alpha(x, y);
            }
        }
    }
    return ink;
}

class DigitStripTest : public ::testing::TestWithParam<Strip> {};

TEST_P(DigitStripTest, IsExactlyItsGlyphsSideBySide) {
    const Strip& strip = GetParam();
    const int count = static_cast<int>(std::string(strip.characters).size());
    auto header = art_test::readPngHeader(art_test::resourceDir() / strip.path);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, static_cast<std::uint32_t>(count * strip.glyphWidth));
    EXPECT_EQ(header->height, static_cast<std::uint32_t>(strip.glyphHeight));
}

TEST_P(DigitStripTest, EveryGlyphHasItsOwnInkInsideItsCell) {
    const Strip& strip = GetParam();
    const std::string characters = strip.characters;
    auto pixels = art_test::loadPixels(art_test::resourceDir() / strip.path);
    ASSERT_TRUE(pixels.has_value());
    ASSERT_EQ(pixels->width, static_cast<int>(characters.size()) * strip.glyphWidth);

    std::vector<Ink> inks;
    for (std::size_t cell = 0; cell < characters.size(); ++cell) {
        SCOPED_TRACE(std::string("glyph '") + characters[cell] + "'");
        inks.push_back(inkOf(*pixels, static_cast<int>(cell), strip.glyphWidth));
        EXPECT_GT(inks.back().total, 0) << "empty cell";
        // Nothing at the cell's outer columns, so neighbouring glyphs never merge
        // into one and an atlas offset by a pixel would show.
        for (int y = 0; y < pixels->height; ++y) {
            EXPECT_LT(pixels->alpha(static_cast<int>(cell) * strip.glyphWidth, y), 16);
            EXPECT_LT(pixels->alpha(static_cast<int>(cell + 1) * strip.glyphWidth - 1, y), 16);
        }
        for (std::size_t other = 0; other < cell; ++other) {
            bool same = true;
            for (int y = 0; y < pixels->height && same; ++y) {
                for (int x = 0; x < strip.glyphWidth && same; ++x) {
                    same = pixels->alpha(static_cast<int>(cell) * strip.glyphWidth + x, y) ==
                           pixels->alpha(static_cast<int>(other) * strip.glyphWidth + x, y);
                }
            }
            EXPECT_FALSE(same) << "same as glyph '" << characters[other] << "'";
        }
    }
    // The order is the character map's: '1' is the slimmest digit and '8' among the
    // inkiest; the point, where present, is the smallest glyph and sits low.
    auto digit = [&](char c) { return inks[characters.find(c)].total; };
    EXPECT_LT(digit('1'), digit('8'));
    EXPECT_LT(digit('7'), digit('8'));
    if (characters[0] == '.') {
        for (std::size_t cell = 1; cell < inks.size(); ++cell) {
            EXPECT_LT(inks[0].total, inks[cell].total);
        }
        EXPECT_EQ(inks[0].lowerHalf, inks[0].total);
    }
}

INSTANTIATE_TEST_SUITE_P(Strips, DigitStripTest, ::testing::ValuesIn(strips),
                         [](const ::testing::TestParamInfo<Strip>& info) {
                             std::string name = info.param.path;
                             name = name.substr(name.rfind('/') + 1);
                             return name.substr(0, name.size() - 4);
                         });

}  // namespace
