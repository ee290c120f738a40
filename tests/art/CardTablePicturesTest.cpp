// Every picture the card table names is drawn, under exactly the path the
// program loads it from: a card whose picture were drawn under another name
// would be silently missing from the tray.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "art/ArtResources.h"
#include "cards/CardCatalogue.h"

namespace {

std::set<std::string> drawnPaths() {
    std::set<std::string> drawn;
    for (const auto& entry : art_test::readManifest()) {
        drawn.insert(entry.path);
    }
    return drawn;
}

std::set<std::string> listedEnglish() {
    std::set<std::string> listed;
    for (const std::string& line :
         art_test::splitLines(art_test::readFile(art_test::resourceDir() / "file.csv"))) {
        listed.insert(line);
    }
    return listed;
}

// A picture the manifest lists and that lies in the resources as a PNG of this size.
void expectDrawn(const std::set<std::string>& drawn, const std::string& path, std::uint32_t width,
                 std::uint32_t height) {
    EXPECT_EQ(drawn.count(path), 1u) << "nothing draws " << path;
    auto header = art_test::readPngHeader(art_test::resourceDir() / path);
    ASSERT_TRUE(header.has_value()) << path << " is missing or no PNG";
    EXPECT_EQ(header->width, width) << path;
    EXPECT_EQ(header->height, height) << path;
}

TEST(CardTablePicturesTest, EveryCardsFrontAndCodePicturesAreDrawnWhereTheProgramLoadsThem) {
    const auto drawn = drawnPaths();
    ASSERT_FALSE(drawn.empty()) << "no manifest under " << art_test::binaryDir() / "art";
    const auto english = listedEnglish();
    std::size_t cards = 0;
    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        for (std::size_t index = 0; index < CardCatalogue::cardCount(set); ++index) {
            SCOPED_TRACE(CardCatalogue::cardName(set, index));
            ++cards;
            const std::string& front = CardCatalogue::cardImage(set, index);
            expectDrawn(drawn, front, 400, 240);
            // The caption has words: the front has an English twin the program finds.
            EXPECT_EQ(english.count(front), 1u) << front << " has no English twin in file.csv";
            expectDrawn(drawn, "res_en/" + front.substr(4), 400, 240);
            for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
                expectDrawn(drawn, CardCatalogue::cardCodeImage(set, target, index), 400, 240);
            }
        }
    }
    EXPECT_EQ(cards, 43u);
}

TEST(CardTablePicturesTest, TabsTargetButtonsAndDigitStripsAreDrawn) {
    const auto drawn = drawnPaths();
    ASSERT_FALSE(drawn.empty());
    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        expectDrawn(drawn, CardCatalogue::setTabImage(set).first, 170, 86);
        expectDrawn(drawn, CardCatalogue::setTabImage(set).second, 170, 86);
    }
    for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
        expectDrawn(drawn, CardCatalogue::targetButtonImage(target).first, 240, 120);
        expectDrawn(drawn, CardCatalogue::targetButtonImage(target).second, 240, 120);
        expectDrawn(drawn, CardCatalogue::inputNumberImage(target), 48 * 12, 72);
    }
}

}  // namespace
