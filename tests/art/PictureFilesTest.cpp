// Every picture the program loads is drawn, at twice its size in points, as a PNG with alpha.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "art/ArtResources.h"
#include "cards/CardCatalogue.h"

namespace {

using art_test::ManifestEntry;

// A size in points; the picture's pixels are expected at twice each value.
struct Points {
    int width, height;
};

// The size of each picture in points, as the screens lay them out. Pictures
// are authored at content scale 2, so their pixels are twice these.
const std::map<std::string, Points>& sizeByName() {
    // Built once, on the first call, and keyed by file name alone, so a name found in several
    // folders, such as a res/ picture and its res_en/ twin, shares one size. Strips are given as
    // glyph count × glyph size: 12 × 24 points is 576 pixels wide.
    static const std::map<std::string, Points> sizes{
        {"r_field.png", {240, 130}},
        {"r_field_no.png", {70, 130}},
        {"r_btn_add.png", {36, 36}},
        {"r_btn_delete.png", {36, 36}},
        {"r_card_flick.png", {32, 32}},
        {"r_undo.png", {48, 48}},
        {"r_redo.png", {48, 48}},
        {"r_card_num.png", {40, 40}},
        {"r_basic_on.png", {85, 43}},
        {"r_basic_off.png", {85, 43}},
        {"r_paprika_on.png", {85, 43}},
        {"r_paprika_off.png", {85, 43}},
        {"r_full_on.png", {85, 43}},
        {"r_full_off.png", {85, 43}},
        {"menuup.png", {200, 30}},
        {"menudown.png", {200, 30}},
        {"r_player.png", {150, 768}},
        {"r_play.png", {110, 110}},
        {"r_stop.png", {90, 90}},
        {"r_to_jam.png", {120, 60}},
        {"r_to_jam_on.png", {120, 60}},
        {"r_to_latte.png", {120, 60}},
        {"r_to_latte_on.png", {120, 60}},
        {"r_record_back.png", {150, 90}},
        {"r_record.png", {110, 70}},
        {"r_card_clean.png", {90, 90}},
        {"r_card_clean_on.png", {90, 90}},
        {"r_port.png", {80, 40}},
        {"r_port_input.png", {400, 40}},
        {"r_reload.png", {30, 30}},
        {"r_loading.png", {80, 80}},
        {"r_setting_back1.png", {120, 40}},
        {"r_setting.png", {100, 30}},
        {"r_setting_close.png", {100, 30}},
        {"r_record_beginning.png", {285, 285}},
        {"r_record_frame.png", {300, 300}},
        {"r_record_selected.png", {320, 560}},
        {"r_recode_clean.png", {160, 60}},
        {"r_recode_clean_cancel.png", {160, 60}},
        {"r_save_entry_back.png", {300, 214}},
        {"alert_window_pink.png", {600, 360}},
        {"alert_window_ok.png", {200, 70}},
        {"alert_window_cancel.png", {200, 70}},
        {"alert_board_cable.png", {180, 180}},
        {"r_input_num_jam_l.png", {12 * 24, 36}},
        {"r_input_num_latte_l.png", {12 * 24, 36}},
        {"r_input_num_jam_s.png", {12 * 12, 18}},
        {"r_field_num.png", {10 * 9, 11}},
        {"r_field_num_w.png", {10 * 9, 11}},
        {"r_empty.png", {2, 2}},
        {"icon.png", {128, 128}},  // the application icon: 256 pixels square
        // The board panel and what sits on it (simulator/BoardPanel.cpp places them).
        {"r_vboard_panel.png", {330, 560}},
        {"r_vboard_button.png", {90, 60}},
        {"r_vboard.png", {310, 130}},
        {"r_vboard_led.png", {28, 28}},
        {"r_vboard_lamp_on.png", {20, 20}},
        {"r_vboard_lamp_off.png", {20, 20}},
        {"r_vboard_servo.png", {55, 55}},
        {"r_vboard_horn.png", {55, 55}},
        {"r_vboard_speaker.png", {50, 50}},
        {"r_vboard_speaker_on.png", {50, 50}},
        {"r_vboard_car.png", {36, 48}},
        {"r_vboard_track.png", {210, 159}},
        {"r_vboard_close.png", {28, 28}},
    };
    return sizes;
}

// Card fronts and code pictures: every picture inside a card set's folder.
bool isCardPicture(const std::string& path) {
    // Matches the folder anywhere in the path, so res/ and res_en/ copies and the jam and latte
    // subfolders all count.
    for (const char* folder : {"/cards/basic/", "/cards/pap/", "/cards/full/"}) {
        if (path.find(folder) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::optional<Points> expectedPoints(const std::string& path) {
    // Cards are checked first and never looked up by name; each is 200 × 120 points, so 400 × 240
    // pixels.
    if (isCardPicture(path)) {
        return Points{200, 120};
    }
    // The name follows the last slash; with no slash, rfind's npos plus one wraps to 0 and the
    // whole path is the name. For example, "res/r_field_num.png" gives {90, 11}, expected as 180 ×
    // 22 pixels: ten digits of 18 × 22 each.
    std::string name = path.substr(path.rfind('/') + 1);
    auto found = sizeByName().find(name);
    // An unknown name yields no size, which the size test reports as a failure.
    if (found == sizeByName().end()) {
        return std::nullopt;
    }
    return found->second;
}

// Every picture the program loads by name: the screens' own, listed in
// art/data/screen_pictures.txt, and those of the card catalogue.
std::vector<std::string> namedPictures() {
    std::vector<std::string> names;
    // Blank lines and lines starting with # are skipped; this list is read from the source tree,
    // not from the build.
    for (const std::string& line : art_test::splitLines(
             art_test::readFile(art_test::sourceDir() / "art" / "data" / "screen_pictures.txt"))) {
        if (!line.empty() && line[0] != '#') {
            names.push_back(line);
        }
    }
    // Next come each card set's two tab pictures, each card's front and one code picture per
    // target, then each target's two button pictures and its number strip.
    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        names.push_back(CardCatalogue::setTabImage(set).first);
        names.push_back(CardCatalogue::setTabImage(set).second);
        for (std::size_t index = 0; index < CardCatalogue::cardCount(set); ++index) {
            names.push_back(CardCatalogue::cardImage(set, index));
            for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
                names.push_back(CardCatalogue::cardCodeImage(set, target, index));
            }
        }
    }
    for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
        names.push_back(CardCatalogue::targetButtonImage(target).first);
        names.push_back(CardCatalogue::targetButtonImage(target).second);
        names.push_back(CardCatalogue::inputNumberImage(target));
    }
    return names;
}

TEST(PictureFilesTest, TheGeneratorDrawsEveryPictureTheProgramNames) {
    const auto manifest = art_test::readManifest();
    ASSERT_FALSE(manifest.empty()) << "no manifest under " << art_test::binaryDir() / "art";
    std::set<std::string> drawn;
    for (const ManifestEntry& entry : manifest) {
        // insert returns false as its second member when the path was already in the set.
        EXPECT_TRUE(drawn.insert(entry.path).second) << entry.path << " is listed twice";
        EXPECT_TRUE(entry.path.rfind("res/", 0) == 0 || entry.path.rfind("res_en/", 0) == 0) << entry.path;
        EXPECT_EQ(entry.path.substr(entry.path.size() - 4), ".png") << entry.path;
    }
    const auto named = namedPictures();
    // Sets a floor on the count, so an empty or truncated screen list fails even when every
    // remaining name is drawn.
    EXPECT_GE(named.size(), 170u);
    for (const std::string& path : named) {
        EXPECT_EQ(drawn.count(path), 1u) << "nothing draws " << path;
    }
    // The icon is required by its path, independently of the named list.
    EXPECT_EQ(drawn.count("res/icon.png"), 1u);
}

TEST(PictureFilesTest, EveryPictureIsAPngWithAlphaAtTwiceItsSizeInPoints) {
    const auto manifest = art_test::readManifest();
    ASSERT_FALSE(manifest.empty());
    for (const ManifestEntry& entry : manifest) {
        SCOPED_TRACE(entry.path);
        auto points = expectedPoints(entry.path);
        // An assertion inside the loop ends the test at the first picture without a known size,
        // leaving the later entries unchecked. For example, r_play.png is 110 points, so its
        // manifest entry must read 220 × 220.
        ASSERT_TRUE(points.has_value()) << "no size is known for this picture";
        EXPECT_EQ(entry.width, static_cast<std::uint32_t>(points->width * 2));
        EXPECT_EQ(entry.height, static_cast<std::uint32_t>(points->height * 2));

        auto header = art_test::readPngHeader(art_test::resourceDir() / entry.path);
        ASSERT_TRUE(header.has_value()) << "missing or not a PNG";
        // The file's own header must match the manifest as well as the expected size, which
        // catches a manifest that disagrees with the file written.
        EXPECT_EQ(header->width, entry.width);
        EXPECT_EQ(header->height, entry.height);
        EXPECT_EQ(header->bitDepth, 8);
        // Colour type 6 at bit depth 8 means four 8-bit channels, so every picture carries alpha.
        EXPECT_EQ(header->colourType, 6) << "pictures are RGBA";
    }
}

TEST(PictureFilesTest, CardPicturesAreOpaqueInsideAndClearAtTheRoundedCorners) {
    // A card is a rounded rectangle: the program places it by its bounding box,
    // so the corners must let the field show through while the middle covers it.
    for (const ManifestEntry& entry : art_test::readManifest()) {
        // Only card pictures have the rounded shape; all other pictures are skipped.
        if (!isCardPicture(entry.path)) {
            continue;
        }
        SCOPED_TRACE(entry.path);
        auto pixels = art_test::loadPixels(art_test::resourceDir() / entry.path);
        ASSERT_TRUE(pixels.has_value());
        // For a 400 × 240 card, the corners (0,0), (399,0), (0,239) and (399,239) must be fully
        // transparent.
        EXPECT_EQ(pixels->alpha(0, 0), 0);
        EXPECT_EQ(pixels->alpha(pixels->width - 1, 0), 0);
        EXPECT_EQ(pixels->alpha(0, pixels->height - 1), 0);
        EXPECT_EQ(pixels->alpha(pixels->width - 1, pixels->height - 1), 0);
        // The centre (200, 120) and the middle-row points 10 pixels in from each side, x = 10 and
        // x = 390, must be fully opaque.
        EXPECT_EQ(pixels->alpha(pixels->width / 2, pixels->height / 2), 255);
        EXPECT_EQ(pixels->alpha(10, pixels->height / 2), 255);
        EXPECT_EQ(pixels->alpha(pixels->width - 10, pixels->height / 2), 255);
    }
}

}  // namespace
