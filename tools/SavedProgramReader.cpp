#include "tools/SavedProgramReader.h"

#include <cstdlib>
#include <filesystem>

#include "editor/FieldModel.h"
#include "editor/SavedProgramLoader.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/PropertyList.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"

namespace {

// The director with a running empty scene and a software renderer on a
// surface: enough for sprites, their picture sizes and the field's layout,
// without a window or a display.
class HeadlessEngine {
  public:
    HeadlessEngine() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setRenderer(engine::SdlRenderer::createHeadless(director->getVisibleSize(), 1.0f));
        director->setDrawingEnabled(false);
        director->startAnimation();
        scene_ = engine::Scene::create();
        director->runWithScene(scene_);
    }
    ~HeadlessEngine() {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
    }
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    engine::Scene* scene() const { return scene_; }

  private:
    engine::Scene* scene_ = nullptr;
};

ProgramRows copyRows(const ProgramRowsView& view) {
    ProgramRows rows(view.rowCount());
    for (std::size_t row = 0; row < view.rowCount(); ++row) {
        for (std::size_t slot = 0; slot < view.slotCount(row); ++slot) {
            if (auto card = view.slotCard(row, slot)) {
                rows.setCard(row, *card, slot);
            }
        }
    }
    return rows;
}

}  // namespace

SavedProgramReader::Result SavedProgramReader::read(const std::string& path) {
    Result result;
    // A path on the command line is relative to the working folder, not to
    // the resource folders FileUtils searches.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    auto text = error ? std::nullopt : engine::FileUtils::getInstance()->readFile(full.string());
    if (!text) {
        result.status = Status::unreadable;
        result.message = "cannot read '" + path + "'";
        return result;
    }
    auto root = engine::PropertyList::parse(*text);
    if (!root) {
        result.status = Status::notAProgram;
        result.message = "'" + path + "' is not a property list";
        return result;
    }
    if (root->getType() != engine::Value::Type::vector) {
        result.status = Status::notAProgram;
        result.message = "'" + path + "' is not a saved program: its root is not an array of cards";
        return result;
    }

    HeadlessEngine headless;
    engine::RefPtr<FieldScrollView> view = FieldModel::createFieldView(nullptr);
    headless.scene()->addChild(view.get());
    std::unique_ptr<FieldModel> model = FieldModel::create(view.get());
    if (!model) {
        result.status = Status::noPictures;
        result.message = "the row pictures are missing; install FennickApps again";
        return result;
    }
    SavedProgramLoader::Result loaded = SavedProgramLoader::restore(*model, root->asValueVector());
    result.cardsRestored = loaded.restored;
    result.skipped = std::move(loaded.skipped);
    result.rows = copyRows(model->programRows());
    // The model's cards hang on the scene; they go before the engine does.
    model.reset();
    return result;
}
