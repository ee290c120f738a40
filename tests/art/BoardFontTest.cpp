// The board font ships under the name the program asks for, with its licence.

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <string>

#include "art/ArtResources.h"

namespace {

TEST(BoardFontTest, IsAnEightDotTrueTypeFontWithItsLicenceBeside) {
    const auto fontPath = art_test::resourceDir() / "fonts" / "IchigoJam-1.2.ttf";
    const std::string font = art_test::readFile(fontPath);
    ASSERT_GE(font.size(), 4u) << fontPath;
    EXPECT_EQ(font.substr(0, 4), std::string("\x00\x01\x00\x00", 4)) << "not a TrueType file";

    const std::string licence =
        art_test::readFile(art_test::resourceDir() / "fonts" / "IchigoJam-1.2-LICENSE.txt");
    EXPECT_NE(licence.find("Misaki"), std::string::npos);
    EXPECT_NE(licence.find("permission"), std::string::npos);

    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* face = TTF_OpenFont(fontPath.string().c_str(), 8);
    ASSERT_NE(face, nullptr) << TTF_GetError();
    // On its 8 x 8 grid, a full-width kana is one cell and a Latin letter half of one.
    struct Case {
        const char* text;
        int width;
    } cases[] = {{"\xE3\x82\xA2", 8}, {"A", 4}, {"OUT 1", 20}, {"\xE3\x82\xA4\xE3\x83\x81\xE3\x82\xB4", 24}};
    for (const Case& c : cases) {
        int w = 0;
        int h = 0;
        ASSERT_EQ(TTF_SizeUTF8(face, c.text, &w, &h), 0);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, 8) << c.text;
    }
    TTF_CloseFont(face);
    TTF_Quit();
}

}  // namespace
