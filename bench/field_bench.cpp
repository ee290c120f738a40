// Dragging cards over a full field: 40 cards attached to the rows and 40 free
// ones beside them. One dragCards call per iteration.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "cards/CardCatalogue.h"
#include "cards/LocalizedResources.h"
#include "editor/FieldModel.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessHarness.h"

using engine::Vec2;

namespace {

// Stand-in pictures at the authored sizes (two pixels per point).
void usePictures() {
    // The static lambda runs once per process, so both benchmarks share one folder of pictures,
    // which is never removed.
    static const std::string folder = [] {
        const std::string dir = engine::HeadlessHarness::makeTempDirectory();
        auto write = [&](const std::string& path, int w, int h) {
            const auto file = std::filesystem::path(dir) / path;
            std::filesystem::create_directories(file.parent_path());
            // Sizes are given in points and doubled to pixels, e.g. a 200 x 120 card is written as
            // 400 x 240.
            engine::HeadlessHarness::writeSolidPng(file.string(), w * 2, h * 2,
                                                   engine::Color4B(90, 90, 90, 255));
        };
        for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
            for (std::size_t index = 0; index < CardCatalogue::cardCount(set); ++index) {
                write(CardCatalogue::cardImage(set, index), 200, 120);
                // Only the code image with the middle argument 0 is written for each card.
                write(CardCatalogue::cardCodeImage(set, 0, index), 200, 120);
            }
        }
        write("res/r_field.png", 240, 130);
        write("res/r_field_no.png", 70, 130);
        write("res/r_btn_add.png", 36, 36);
        write("res/r_btn_delete.png", 36, 36);
        write("res/r_card_flick.png", 32, 32);
        write("res/r_field_num.png", 90, 11);
        return dir;
    }();
    engine::FileUtils::getInstance()->addSearchPath(folder, true);
    LocalizedResources::getInstance()->setLanguage(LocalizedResources::japanese);
}

// Builds kRowCount rows. Each row has one card snapped to its slot and one free card 560 points
// right of the slot, and the free cards are linked by up and down into one chain.
struct FullField {
    FullField() {
        usePictures();
        scene = harness.runScene();
        view = FieldModel::createFieldView(nullptr);
        scene->addChild(view);
        model = FieldModel::create(view);
        for (int row = 0; row < FieldModel::kRowCount; ++row) {
            const Vec2 slot = model->getRow(row).connectorPoint;
            CardSprite* card = model->createCard(row % 6, 0, slot + Vec2(100, 0), 255);
            // The card is made 100 points right of its row's connector and then snapped to the
            // nearest slot, and attached keeps it whether or not it landed on that row.
            model->snapToNearest(card);
            attached.push_back(card);
            CardSprite* free = model->createCard(row % 6, 0, slot + Vec2(560, 0), 255);
            // Each free card is linked below the one before, so the first free card heads a chain
            // of all of them.
            if (!freeCards.empty()) {
                freeCards.back()->down = free;
                free->up = freeCards.back();
            }
            freeCards.push_back(free);
        }
    }

    engine::HeadlessHarness harness;
    engine::Scene* scene = nullptr;
    FieldScrollView* view = nullptr;
    std::unique_ptr<FieldModel> model;
    std::vector<CardSprite*> attached;
    std::vector<CardSprite*> freeCards;
};

// The whole attached block moves and snaps back: clamping, the snap search of
// the lead and of the 39 others.
void BM_DragAttachedBlock(benchmark::State& state) {
    FullField field;
    // The group is collected once, before timing, and every iteration drags that same group.
    field.model->collectBlock(field.attached.front());
    float direction = 1;
    for (auto _ : state) {
        field.model->unstick();
        // The direction flips each iteration, so the block moves by (3, 2) and then back, staying
        // near its slots.
        field.model->dragCards(field.attached.front(), Vec2(3 * direction, 2 * direction));
        direction = -direction;
    }
    // Checked after the timed loop: 40 cards must still be in the drag group and 80 on the field
    // (40 attached plus 40 free), or the figure is refused.
    if (field.model->getDragGroup().size() != 40 || field.model->fieldCards.size() != 80) {
        state.SkipWithError("the field is not full");
    }
}
BENCHMARK(BM_DragAttachedBlock)->Unit(benchmark::kMicrosecond);

// The chain of 40 free cards moves without finding a slot.
void BM_DragFreeChain(benchmark::State& state) {
    FullField field;
    field.model->collectBlock(field.freeCards.front());
    float direction = 1;
    for (auto _ : state) {
        // A 4-point step right, then left, keeps the chain around its starting place, away from
        // any slot.
        field.model->dragCards(field.freeCards.front(), Vec2(4 * direction, 0));
        direction = -direction;
    }
    // All 40 chained cards must still be in the drag group after the loop, or the figure is
    // refused.
    if (field.model->getDragGroup().size() != 40) {
        state.SkipWithError("the chain is not whole");
    }
}
BENCHMARK(BM_DragFreeChain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
