#pragma once

// An editor for benchmarks: its own save folder, no port search, the real
// pictures, and every row holding a card. Undone when it goes out of scope.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cards/CardCatalogue.h"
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
    // firstRows: the cards (by name) of the first rows, for a program that
    // must run a certain way; the rows after them get the usual mix.
    explicit BenchEditor(engine::HeadlessHarness& harness, VirtualBoardOptions boardOptions = {},
                         const std::vector<std::string>& firstRows = {})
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
        laidOut_ = true;
        for (int row = 0; row < 40; ++row) {
            engine::Vec2 spot = model.getRow(row).connectorPoint + engine::Vec2(100, 0);
            const auto index = static_cast<std::size_t>(row);
            if (index < firstRows.size()) {
                std::optional<CardRef> ref = CardCatalogue::findCard(firstRows[index]);
                CardSprite* card = ref ? model.restoreCard(static_cast<int>(ref->index),
                                                           static_cast<int>(ref->cardSet), spot, row + 1, "")
                                       : nullptr;
                laidOut_ = laidOut_ && card && model.rowOf(card) == row;
            } else {
                model.restoreCard(row % 6, 0, spot, row + 1, "");
            }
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
    // Whether every card of firstRows was made and sits on its row.
    bool laidOut() const { return laidOut_; }

  private:
    std::string folder_;
    engine::RefPtr<FieldScene> editor_;
    bool laidOut_ = false;
};
