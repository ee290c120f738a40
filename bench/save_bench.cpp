// Saving a full field: the 40 rows' cards written to the program's file, as
// after every drop in the editor. The program was stored before, so this is
// the rewrite a child's every move costs (with the file system's flush).
#include <benchmark/benchmark.h>

#include "BenchEditor.h"

namespace {

// The editor with its program stored once (its file and its picture), so that
// what is timed is a rewrite; null, with the benchmark skipped, without pictures.
FieldScene* storedEditor(benchmark::State& state, engine::HeadlessHarness& harness, BenchEditor& bench) {
    FieldScene* editor = bench.editor();
    if (!editor) {
        state.SkipWithError("the editor needs the pictures in build/resources");
        return nullptr;
    }
    editor->saveField();
    harness.stepFrames(2);
    return editor;
}

// The writer's work of the last iteration done and told, outside the timing.
void settleWriter(benchmark::State& state, engine::HeadlessHarness& harness) {
    state.PauseTiming();
    SaveDataManager::getInstance()->finishWrites();
    harness.stepFrames(1);
    state.ResumeTiming();
}

void SaveFullField(benchmark::State& state) {
    engine::HeadlessHarness harness;
    BenchEditor bench(harness);
    FieldScene* editor = storedEditor(state, harness, bench);
    if (!editor) {
        return;
    }
    FieldModel& model = editor->model();
    for (auto _ : state) {
        editor->saveField();
    }
    state.counters["cards"] = static_cast<double>(model.fieldCards.size());
    if (SaveDataManager::getInstance()->loadProgram(editor->getSaveData()).size() != 40) {
        state.SkipWithError("the saved program does not hold the 40 cards");
    }
}

// The same save as the running program makes it: the main thread hands the
// file to the writer and goes on; the writer is idle at each save.
void SaveFullFieldHandedOver(benchmark::State& state) {
    engine::HeadlessHarness harness;
    BenchEditor bench(harness);
    FieldScene* editor = storedEditor(state, harness, bench);
    if (!editor) {
        return;
    }
    auto* store = SaveDataManager::getInstance();
    store->writeInBackground();
    for (auto _ : state) {
        editor->saveField();
        settleWriter(state, harness);
    }
    store->writeImmediately();
    if (store->lastFailure() || store->loadProgram(editor->getSaveData()).size() != 40) {
        state.SkipWithError("the saved program does not hold the 40 cards");
    }
}

// The main thread's part of a back press (or a run press): the field drawn
// into the thumbnail, which is then stored, as the running program does it
// (the writer in the background and idle at each press). Timed until the
// press returns; the list opens once the picture is on disk.
void ThumbnailOnBackPress(benchmark::State& state) {
    engine::HeadlessHarness harness;
    BenchEditor bench(harness);
    FieldScene* editor = storedEditor(state, harness, bench);
    if (!editor) {
        return;
    }
    auto* store = SaveDataManager::getInstance();
    store->writeInBackground();
    int opened = 0;
    for (auto _ : state) {
        editor->saveThumbnail([&opened] { ++opened; });
        settleWriter(state, harness);
    }
    store->writeImmediately();
    harness.stepFrames(1);
    if (opened != static_cast<int>(state.iterations()) ||
        !SaveDataManager::thumbnailFits(store->getImagePath(editor->getSaveData()))) {
        state.SkipWithError("not every press ended with its thumbnail written");
    }
}

}  // namespace

BENCHMARK(ThumbnailOnBackPress)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(SaveFullFieldHandedOver)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(SaveFullField)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
