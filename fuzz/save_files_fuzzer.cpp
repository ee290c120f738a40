// Feeds arbitrary bytes to the readers of saved files: the property-list
// parser, the store's list loader (and its read of the list's head for the
// first tiles) and its program loader, and then the editor's loading of a
// program onto a field of 40 rows. Whatever the bytes, nothing may crash and
// no path outside the save folder may be touched.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <memory>

#include "editor/FieldModel.h"
#include "editor/SavedProgramLoader.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/PropertyList.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessHarness.h"
#include "saves/SaveDataManager.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path path = [] {
        fs::path made = fs::temp_directory_path() / ("fennick-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(made / "savedatas");
        engine::FileUtils::getInstance()->setWritablePath(made.string());
        engine::FileUtils::getInstance()->setDurableWrites(false);
        return made;
    }();
    return path;
}

// The engine stays up for the whole run, so the row and card pictures are
// decoded once; each input gets a fresh field.
engine::Scene* fieldScene() {
    static engine::HeadlessHarness harness;
    if (!harness.director().getRunningScene()) {
        harness.runScene();
    }
    return harness.director().getRunningScene();
}

// Lays the program on a field as the editor does when it opens it.
void openInEditor(const engine::ValueVector& program) {
    engine::Scene* scene = fieldScene();
    engine::RefPtr<FieldScrollView> view = FieldModel::createFieldView(nullptr);
    scene->addChild(view.get());
    if (std::unique_ptr<FieldModel> model = FieldModel::create(view.get())) {
        SavedProgramLoader::restore(*model, program);
        model->programRows().rowCount();
    }
    scene->removeChild(view.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto* files = engine::FileUtils::getInstance();
    const fs::path& root = folder();
    fs::remove_all(root / "savedatas");
    fs::create_directories(root / "savedatas");

    engine::PropertyList::parse(text);

    // The same bytes as the list file and as every program file it names.
    files->writeStringToFile(text, (root / "savedatas/list.plist").string());
    files->writeStringToFile(text, (root / "savedatas/1.plist").string());
    // The first tiles' read of the list's head, whose cut the bytes may fool.
    SaveListReader::readHead((root / "savedatas/list.plist").string(), SaveDataManager::headEntries);
    auto* store = SaveDataManager::getInstance();
    store->reload();
    for (SaveData* record : store->getDatas()) {
        engine::ValueVector program = store->loadProgram(record);
        if (!program.empty()) {
            openInEditor(program);
        }
        store->getImagePath(record);
    }
    while (!store->getDatas().empty()) {
        store->removeData(store->getDatas().at(0));
    }
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
