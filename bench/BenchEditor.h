#pragma once

// An editor for benchmarks: its own save folder, no port search, the real
// pictures, and every row holding a card. Undone when it goes out of scope.
#include <filesystem>
#include <string>
#include <utility>

#include "cards/DeviceManager.h"
#include "editor/FieldScene.h"
#include "editor/VirtualBoardOptions.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessHarness.h"
#include "saves/SaveDataManager.h"

class BenchEditor {
  public:
    // boardOptions: how the board on screen runs (the real way by default).
    explicit BenchEditor(engine::HeadlessHarness& harness, VirtualBoardOptions boardOptions = {})
        : folder_(engine::HeadlessHarness::makeTempDirectory()) {
        engine::FileUtils::getInstance()->setWritablePath(folder_);
        SaveDataManager::getInstance()->reload();
        DeviceManager::getInstance()->init();
        LinkWorkers::Options linkOptions;
        linkOptions.startThread = [](std::function<void()>) {};  // no port search in the way
        auto* scene = harness.runScene();
        editor_ = FieldScene::create(nullptr, linkOptions, std::move(boardOptions));
        if (!editor_) {
            return;
        }
        scene->addChild(editor_.get());
        FieldModel& model = editor_->model();
        for (int row = 0; row < 40; ++row) {
            engine::Vec2 spot = model.getRow(row).connectorPoint + engine::Vec2(100, 0);
            model.restoreCard(row % 6, 0, spot, row + 1, "");
        }
    }
    ~BenchEditor() {
        editor_ = nullptr;
        std::filesystem::remove_all(folder_);
    }
    BenchEditor(const BenchEditor&) = delete;
    BenchEditor& operator=(const BenchEditor&) = delete;

    // Null when the pictures in build/resources are missing.
    FieldScene* editor() const { return editor_.get(); }

  private:
    std::string folder_;
    engine::RefPtr<FieldScene> editor_;
};
