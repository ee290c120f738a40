// The program list with 1000 saved programs, each with its program file and
// a 285 x 285 thumbnail, on the build's real pictures.
//   ListStart: read the list file, build the strip, draw the first frame
//              (pictures and thumbnails decoded afresh each time).
//   ScrollFrame/<points>: one drawn frame with the strip's offset moved by
//              <points>, sweeping back and forth across the whole strip; at 350
//              (one tile) every frame brings in a new tile and its thumbnail.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/PropertyList.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/testing/HeadlessHarness.h"
#include "saves/SaveDataManager.h"
#include "saves/SaveScene.h"

namespace {

// A program of twelve cards down the rows, as every benchmark program holds.
engine::ValueVector twelveCardProgram() {
    engine::ValueVector program;
    for (int card = 0; card < 12; ++card) {
        program.push_back(engine::Value(engine::ValueMap{{"tab", engine::Value(2)},
                                                         {"index", engine::Value(card)},
                                                         {"x", engine::Value(647)},
                                                         {"y", engine::Value(5514 - 130 * card)},
                                                         {"zorder", engine::Value(card + 1)},
                                                         {"value", engine::Value("")}}));
    }
    return program;
}

constexpr int kPrograms = 1000;

// A folder with the saved programs, written once for every benchmark.
void useThousandPrograms() {
    static std::string folder;
    if (!folder.empty()) {
        engine::FileUtils::getInstance()->setWritablePath(folder);
        return;
    }
    static const bool ready = [] {
        folder = engine::HeadlessHarness::makeTempDirectory();
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(folder);
        files->setDurableWrites(false);  // throwaway files: no need to wait for the disk
        auto* store = SaveDataManager::getInstance();
        store->reload();
        const engine::ValueVector program = twelveCardProgram();
        for (int i = 0; i < kPrograms; ++i) {
            engine::RefPtr<SaveData> data = SaveData::create();
            store->saveProgram(data.get(), program);
            engine::HeadlessHarness::writeSolidPng(store->getImagePath(data.get()), 285, 285,
                                                   {static_cast<uint8_t>(i), 120, 200, 255});
        }
        engine::AutoreleasePool::getInstance().drain();
        return store->getDatas().size() == kPrograms;
    }();
    (void)ready;
}

SaveScene* openList(engine::HeadlessHarness& harness) {
    engine::Scene* scene = engine::Scene::create();
    SaveScene* list = SaveScene::create();
    scene->addChild(list);
    harness.runScene(scene);
    harness.stepFrames(1);  // a scene replacing another one starts on the next frame
    return list;
}

// The list opened on the programs of the writable folder, read afresh, every
// frame drawn, the strip at its start.
SaveScene* openListDrawn(engine::HeadlessHarness& harness) {
    SaveDataManager::getInstance()->reload();
    harness.setDrawEveryFrame(true);
    SaveScene::savedOffset = 0;
    harness.runScene();
    return openList(harness);
}

// Start-up on the programs of the writable folder: the store reads its list
// and folder, the strip is built and the first frame drawn.
void measureColdStarts(benchmark::State& state, engine::HeadlessHarness& harness, std::size_t programs) {
    harness.setDrawEveryFrame(true);
    harness.runScene();
    for (auto _ : state) {
        state.PauseTiming();
        // A cold start: the last screen and every decoded picture are gone.
        harness.runScene();
        harness.stepFrames(1);
        harness.director().getTextureCache()->removeAllTextures();
        engine::AutoreleasePool::getInstance().drain();
        SaveScene::savedOffset = 0;
        state.ResumeTiming();

        SaveDataManager::getInstance()->reload();
        SaveScene* list = openList(harness);
        benchmark::DoNotOptimize(list->visibleTiles.size());
    }
    if (SaveDataManager::getInstance()->getDatas().size() != programs) {
        const std::string error = "the list did not read back " + std::to_string(programs) + " programs";
        state.SkipWithError(error.c_str());
    }
}

void ListStart(benchmark::State& state) {
    engine::HeadlessHarness harness;
    useThousandPrograms();
    measureColdStarts(state, harness, kPrograms);
}
BENCHMARK(ListStart)->Unit(benchmark::kMillisecond);

void ScrollFrame(benchmark::State& state) {
    engine::HeadlessHarness harness;
    useThousandPrograms();
    SaveScene* list = openListDrawn(harness);
    FieldScrollView* view = list->scrollView;
    const float farthest = view->lowestOffset().x;
    const float step = static_cast<float>(state.range(0));
    float direction = -1;
    for (auto _ : state) {
        float x = view->getScrollOffset().x + direction * step;
        if (x < farthest || x > 0) {
            direction = -direction;
            x = view->getScrollOffset().x + direction * step;
        }
        view->setScrollOffset(engine::Vec2(x, 0), false);
        harness.stepFrames(1);
    }
    state.counters["tiles"] = static_cast<double>(list->visibleTiles.size());
    state.counters["pool"] = static_cast<double>(list->tilePool.size());
}
BENCHMARK(ScrollFrame)->Arg(37)->Arg(350)->Unit(benchmark::kMillisecond);

constexpr int kManyPrograms = 10000;

// 10000 programs written straight to the folder with one list write; their
// thumbnails are links to one picture (each still read under its own name).
void useManyPrograms() {
    static const std::string folder = [] {
        const std::string root = engine::HeadlessHarness::makeTempDirectory();
        const std::filesystem::path saves = std::filesystem::path(root) / "savedatas";
        std::filesystem::create_directories(saves);
        const engine::ValueVector program = twelveCardProgram();
        const std::string text = engine::PropertyList::toXml(engine::Value(program));
        engine::HeadlessHarness::writeSolidPng((saves / "img1.png").string(), 285, 285, {90, 120, 200, 255});
        engine::ValueVector entries;
        for (int i = 1; i <= kManyPrograms; ++i) {
            const std::string number = std::to_string(i);
            std::ofstream(saves / (number + ".plist"), std::ios::binary) << text;
            if (i > 1) {
                std::filesystem::create_hard_link(saves / "img1.png", saves / ("img" + number + ".png"));
            }
            entries.push_back(engine::Value(
                engine::ValueMap{{"identifer", engine::Value(i)},
                                 {"title", engine::Value("2030/1/1 0:0:" + number)},
                                 {"path", engine::Value("savedatas/" + number + ".plist")},
                                 {"imagepath", engine::Value("savedatas/img" + number + ".png")},
                                 {"modify", engine::Value("2030/1/1 0:0:0")}}));
        }
        engine::FileUtils::getInstance()->writeValueMapToFile(
            engine::ValueMap{{"lastid", engine::Value(kManyPrograms)}, {"datas", engine::Value(entries)}},
            (saves / "list.plist").string());
        return root;
    }();
    engine::FileUtils::getInstance()->setWritablePath(folder);
}

// The 10000 programs, with saves written and the folder read behind the
// frames, as the running program does.
SaveDataManager* startAsTheProgramDoes(engine::HeadlessHarness& harness) {
    useManyPrograms();
    auto* store = SaveDataManager::getInstance();
    store->writeInBackground();
    harness.setDrawEveryFrame(true);
    harness.runScene();
    return store;
}

// Between two timed starts: an empty screen, the last start's reading out of
// the way, nothing left over (and with dropPictures, no picture cached).
void clearBetweenStarts(benchmark::State& state, engine::HeadlessHarness& harness, bool dropPictures) {
    state.PauseTiming();
    harness.runScene();
    harness.stepFrames(1);
    SaveDataManager::getInstance()->finishWrites();
    if (dropPictures) {
        harness.director().getTextureCache()->removeAllTextures();
    }
    engine::AutoreleasePool::getInstance().drain();
    SaveScene::savedOffset = 0;
    state.ResumeTiming();
}

// Start-up with 10000 programs, as the program starts: the store reads the
// list's head, the strip is built and the first frame drawn, while the
// writer's thread reads the rest of the folder (not waited for).
void ListStartMany(benchmark::State& state) {
    engine::HeadlessHarness harness;
    SaveDataManager* store = startAsTheProgramDoes(harness);
    for (auto _ : state) {
        clearBetweenStarts(state, harness, /*dropPictures=*/true);
        store->reload();
        SaveScene* list = openList(harness);
        benchmark::DoNotOptimize(list->visibleTiles.size());
    }
    store->finishWrites();
    harness.stepFrames(1);
    store->writeImmediately();
    if (store->getDatas().size() != kManyPrograms) {
        state.SkipWithError("the list did not read back 10000 programs");
    }
}
BENCHMARK(ListStartMany)->Unit(benchmark::kMillisecond);

// From the start until every one of the 10000 programs is on the strip: the
// writer's reading of the folder and its hand-over to the main thread.
void ListAllReadMany(benchmark::State& state) {
    engine::HeadlessHarness harness;
    SaveDataManager* store = startAsTheProgramDoes(harness);
    for (auto _ : state) {
        clearBetweenStarts(state, harness, /*dropPictures=*/false);
        store->reload();
        openList(harness);
        while (!store->isFullyLoaded()) {
            harness.stepFrames(1);
        }
    }
    store->writeImmediately();
    if (store->count() != kManyPrograms) {
        state.SkipWithError("the list did not read back 10000 programs");
    }
}
BENCHMARK(ListAllReadMany)->Unit(benchmark::kMillisecond);

double residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024;
        }
    }
    return 0;
}

// A fling to the end of 10000 programs, one tile a frame, each frame drawn;
// the resident memory and the texture cache afterwards.
void ListFlingMany(benchmark::State& state) {
    engine::HeadlessHarness harness;
    useManyPrograms();
    SaveScene* list = openListDrawn(harness);
    FieldScrollView* view = list->scrollView;
    const double before = residentMiB();
    for (auto _ : state) {
        for (float x = 0; x > view->lowestOffset().x; x -= 350) {
            view->setScrollOffset(engine::Vec2(x, 0), false);
            harness.stepFrames(1);
        }
    }
    state.counters["rss_before_mib"] = before;
    state.counters["rss_mib"] = residentMiB();
    state.counters["cached_pictures"] = static_cast<double>(harness.director().getTextureCache()->size());
}
BENCHMARK(ListFlingMany)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
