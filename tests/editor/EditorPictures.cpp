#include "EditorPictures.h"

#include <filesystem>

#include "cards/CardCatalogue.h"
#include "cards/LocalizedResources.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

void write(const std::string& folder, const std::string& path, int widthPoints, int heightPoints) {
    const std::filesystem::path file = std::filesystem::path(folder) / path;
    std::filesystem::create_directories(file.parent_path());
    engine::HeadlessHarness::writeSolidPng(file.string(), widthPoints * 2, heightPoints * 2,
                                           engine::Color4B(200, 100, 50, 255));
}

std::string makePictures() {
    const std::string folder = engine::HeadlessHarness::makeTempDirectory();
    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        for (std::size_t index = 0; index < CardCatalogue::cardCount(set); ++index) {
            write(folder, CardCatalogue::cardImage(set, index), 200, 120);
            for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
                write(folder, CardCatalogue::cardCodeImage(set, target, index), 200, 120);
            }
        }
    }
    write(folder, "res/r_field.png", 240, 130);
    write(folder, "res/r_field_no.png", 70, 130);
    write(folder, "res/r_btn_add.png", 36, 36);
    write(folder, "res/r_btn_delete.png", 36, 36);
    write(folder, "res/r_card_flick.png", 32, 32);
    write(folder, "res/r_card_clean.png", 60, 60);
    write(folder, "res/r_card_clean_on.png", 60, 60);
    write(folder, "res/r_input_num_jam_l.png", 12 * 24, 36);
    write(folder, "res/r_input_num_latte_l.png", 12 * 24, 36);
    write(folder, "res/r_input_num_jam_s.png", 12 * 12, 18);
    write(folder, "res/r_field_num.png", 10 * 9, 11);
    write(folder, "res/r_field_num_w.png", 10 * 9, 11);
    return folder;
}

}  // namespace

const std::string& editorPictureFolder() {
    static const std::string folder = makePictures();
    return folder;
}

void useEditorPictures() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->getSearchPaths().empty() || files->getSearchPaths().front() != editorPictureFolder()) {
        files->addSearchPath(editorPictureFolder(), true);
    }
    LocalizedResources::getInstance()->setLanguage(LocalizedResources::japanese);
}
