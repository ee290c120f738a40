// One editor frame (update, visit and draw with the software renderer) with
// every row filled, 20 free cards and a drag in progress.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "BenchEditor.h"
#include "editor/VirtualBoardView.h"
#include "link/BoardTransfer.h"
#include "link/FennickCardSerialManager.h"
#include "link/RecordingSerialBackend.h"
#include "link/SystemSerialBackend.h"
#include "link/VirtualBoardPort.h"

namespace {

void EditorFrameWithFullField(benchmark::State& state) {
    engine::HeadlessHarness harness;
    harness.setDrawEveryFrame(true);
    BenchEditor bench(harness);
    FieldScene* editor = bench.editor();
    if (!editor) {
        state.SkipWithError("the editor needs the pictures in build/resources");
        return;
    }
    FieldModel& model = editor->model();
    for (int i = 0; i < 20; ++i) {
        model.createCard(i % 22, 2, engine::Vec2(1000 + 20 * static_cast<float>(i), 5000 - 30 * static_cast<float>(i)), 255);
    }
    // Start a drag of row 3's card: a hold, then small moves every frame.
    CardSprite* card = model.getRow(3).card();
    engine::Vec2 at = card->getParent()->convertToWorldSpace(card->getPosition());
    harness.touchBegan(0, at.x, at.y);
    harness.step(0.1f);
    float direction = 1;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 40 == 0) {
            direction = -direction;
        }
        at += engine::Vec2(2 * direction, 0);
        harness.touchMoved(0, at.x, at.y);
        harness.stepFrames(1);
    }
    harness.touchEnded(0, at.x, at.y);
    state.counters["cards"] = static_cast<double>(model.fieldCards.size());
}

// One editor frame with the board panel open while the board on screen runs
// the full field's program: the board model, the panel's lamps, screen and
// car, and the running row's outline, on top of the editor's own drawing.
void EditorFrameWithBoardRunning(benchmark::State& state) {
    std::atomic<std::int64_t> clock{0};
    auto port = std::make_shared<VirtualBoardPort>(std::make_shared<RecordingSerialBackend>(),
                                                   [&clock] { return clock.load(); });
    auto* manager = FennickCardSerialManager::getInstance();
    manager->setBackend(port);
    manager->searchPorts(nullptr);
    VirtualBoardView::makeToneOutput = [] {
        struct Silent : ToneOutput {
            void play(int, double) override {}
            void silence() override {}
        };
        return std::make_unique<Silent>();
    };
    {
        engine::HeadlessHarness harness;
        BenchEditor bench(harness);
        FieldScene* editor = bench.editor();
        if (!editor) {
            state.SkipWithError("the editor needs the pictures in build/resources");
            return;
        }
        // The send's bytes and pacing, written ahead: the pauses move the writer's clock.
        std::atomic<bool> stop{false};
        BoardTransfer transfer(
            *port, VirtualBoardPort::portName,
            [&clock](std::int32_t ms) { clock += std::int64_t{ms} * 1000; }, nullptr, stop);
        int depth = 0;
        transfer.runSend(
            editor->model().programRows(), depth, [](FennickAppsError) {}, [] {});
        // The board takes the typing in board time, then runs the program.
        harness.setDrawEveryFrame(false);
        harness.step(static_cast<float>(clock.load()) / 1e6f + 2.0f);
        harness.setDrawEveryFrame(true);
        editor->boardView().openPanel();
        for (auto _ : state) {
            harness.stepFrames(1);
        }
        state.counters["running"] = editor->boardView().board().runningLine() ? 1 : 0;
    }
    VirtualBoardView::makeToneOutput = {};
    manager->setBackend(std::make_shared<VirtualBoardPort>(std::make_shared<SystemSerialBackend>()));
}

}  // namespace

BENCHMARK(EditorFrameWithFullField)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EditorFrameWithBoardRunning)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
