// Saving a full field: the 40 rows' cards written to the program's file, as
// after every drop in the editor. The program was stored before, so this is
// the rewrite a child's every move costs (with the file system's flush).
#include <benchmark/benchmark.h>

#include "BenchEditor.h"

namespace {

void SaveFullField(benchmark::State& state) {
    engine::HeadlessHarness harness;
    BenchEditor bench(harness);
    FieldScene* editor = bench.editor();
    if (!editor) {
        state.SkipWithError("the editor needs the pictures in build/resources");
        return;
    }
    FieldModel& model = editor->model();
    editor->saveField();  // the first save stores the program and its picture
    harness.stepFrames(2);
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
    FieldScene* editor = bench.editor();
    if (!editor) {
        state.SkipWithError("the editor needs the pictures in build/resources");
        return;
    }
    editor->saveField();
    harness.stepFrames(2);
    auto* store = SaveDataManager::getInstance();
    store->writeInBackground();
    for (auto _ : state) {
        editor->saveField();
        state.PauseTiming();
        store->finishWrites();
        harness.stepFrames(1);
        state.ResumeTiming();
    }
    store->writeImmediately();
    if (store->lastFailure() || store->loadProgram(editor->getSaveData()).size() != 40) {
        state.SkipWithError("the saved program does not hold the 40 cards");
    }
}

}  // namespace

BENCHMARK(SaveFullFieldHandedOver)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(SaveFullField)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
