// One editor frame (update, visit and draw with the software renderer) with
// every row filled, 20 free cards and a drag in progress.
//   EditorFrameWithFullField: at one pixel per point, as the window opens.
//   EditorFrameWithBoardRunning: the board panel open and the board on
//              screen running an endless blink (no drag).
//   EditorDragAfterResize/<wide>/<high>/<partial>: the window opened at
//              1024 x 768 and was then resized to wide x high pixels
//              (letterboxed); partial 0 draws every frame whole.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "BenchEditor.h"
#include "editor/VirtualBoardView.h"
#include "engine/core/Director.h"
#include "engine/render/Letterbox.h"
#include "engine/render/SdlRenderer.h"
#include "link/BoardTransfer.h"
#include "link/FennickCardSerialManager.h"
#include "link/SystemSerialBackend.h"
#include "link/VirtualBoardPort.h"
#include "link/testing/RecordingSerialBackend.h"

namespace {

void dragAcrossFrames(benchmark::State& state, engine::HeadlessHarness& harness, FieldScene* editor) {
    FieldModel& model = editor->model();
    for (int i = 0; i < 20; ++i) {
        model.createCard(i % 22, 2,
                         engine::Vec2(1000 + 20 * static_cast<float>(i), 5000 - 30 * static_cast<float>(i)),
                         255);
    }
    // Start a drag of row 3's card: a hold, then a pull to the right that
    // takes it off its row's slot, so that it follows the finger freely.
    CardSprite* card = model.getRow(3).card();
    const auto shownAt = [card] { return card->getParent()->convertToWorldSpace(card->getPosition()); };
    engine::Vec2 at = shownAt();
    harness.touchBegan(0, at.x, at.y);
    harness.step(0.1f);
    for (int i = 0; i < 25; ++i) {
        at += engine::Vec2(4, 0);
        harness.touchMoved(0, at.x, at.y);
        harness.stepFrames(1);
    }
    // Then small moves every frame, back and forth, well clear of the slots.
    float direction = 1;
    int frame = 0;
    int moved = 0;
    for (auto _ : state) {
        if (++frame % 20 == 0) {
            direction = -direction;
        }
        const engine::Vec2 before = shownAt();
        at += engine::Vec2(2 * direction, 0);
        harness.touchMoved(0, at.x, at.y);
        harness.stepFrames(1);
        moved += shownAt() != before ? 1 : 0;
    }
    harness.touchEnded(0, at.x, at.y);
    // The share of frames in which the card moved on screen: 1 for a real drag.
    state.counters["moved"] = static_cast<double>(moved) / static_cast<double>(std::max<int64_t>(1, frame));
    state.counters["cards"] = static_cast<double>(model.fieldCards.size());
}

// One editor frame with the board panel open while the board on screen runs
// an endless blink (the first rows; the rest of the field is full as usual):
// the board model, the panel's lamps, screen and car, and the running row's
// outline, on top of the editor's own drawing. It refuses to report a figure
// when the board does not run through the timed frames.
void EditorFrameWithBoardRunning(benchmark::State& state) {
    std::atomic<std::int64_t> clock{0};
    auto port = std::make_shared<VirtualBoardPort>(std::make_shared<RecordingSerialBackend>(),
                                                   [&clock] { return clock.load(); });
    auto* manager = FennickCardSerialManager::getInstance();
    manager->setBackend(port);
    manager->searchPorts(nullptr);
    // The machine's ports again afterwards, also when the run is refused.
    struct RestorePorts {
        FennickCardSerialManager* manager;
        ~RestorePorts() {
            manager->setBackend(std::make_shared<VirtualBoardPort>(std::make_shared<SystemSerialBackend>()));
        }
    } restorePorts{manager};
    VirtualBoardOptions boardOptions;
    boardOptions.makeToneOutput = [] {
        struct Silent : ToneOutput {
            void play(int, double) override {}
            void silence() override {}
        };
        return std::make_unique<Silent>();
    };
    // The send below runs on this thread before any frame, so the board
    // cannot answer it: a board that answers would leave the send waiting
    // for its "OK" in vain, and the send would give up after the reset.
    boardOptions.answersTransfers = false;
    {
        engine::HeadlessHarness harness;
        BenchEditor bench(harness, boardOptions,
                          {"loop_inf_start", "led1", "wait1", "led0", "wait1", "loop_inf_end"});
        FieldScene* editor = bench.editor();
        if (!editor) {
            state.SkipWithError("the editor needs the pictures in build/resources");
            return;
        }
        if (!bench.laidOut()) {
            state.SkipWithError("the blink loop could not be laid out on the field");
            return;
        }
        const std::optional<std::string> chosen = manager->usablePortName();
        if (!chosen || !VirtualBoardPort::isVirtual(*chosen)) {
            state.SkipWithError("the board on screen is not the chosen port");
            return;
        }
        // The send's bytes and pacing, written ahead: the pauses move the writer's clock.
        std::atomic<bool> stop{false};
        BoardTransfer transfer(
            *port, VirtualBoardPort::portName,
            [&clock](std::int32_t ms) { clock += std::int64_t{ms} * 1000; }, nullptr, stop);
        int depth = 0;
        bool sent = false;
        transfer.runSend(
            editor->model().programRows(), depth, [](FennickAppsError) {}, [&sent] { sent = true; });
        if (!sent) {
            state.SkipWithError("the send to the board on screen failed");
            return;
        }
        // The board takes the typing in board time, then runs the program.
        harness.setDrawEveryFrame(false);
        harness.step(static_cast<float>(clock.load()) / 1e6f + 2.0f);
        harness.setDrawEveryFrame(true);
        editor->boardView().openPanel();
        VirtualBoard& board = editor->boardView().board();
        if (!board.runningLine()) {
            state.SkipWithError("the board on screen does not run the program before the timed frames");
            return;
        }
        std::int64_t frames = 0;
        std::int64_t running = 0;
        int ledChanges = 0;
        bool lit = board.led();
        for (auto _ : state) {
            harness.stepFrames(1);
            ++frames;
            running += board.runningLine() ? 1 : 0;
            if (board.led() != lit) {
                lit = !lit;
                ++ledChanges;
            }
        }
        if (!board.runningLine() || running != frames) {
            state.SkipWithError("the board on screen stopped running during the timed frames");
        }
        // The share of timed frames in which the board ran a line: 1 when the figure is what it says.
        state.counters["running"] =
            static_cast<double>(running) / static_cast<double>(std::max<std::int64_t>(1, frames));
        // The LED's changes in the timed frames, one a board second: the blink went on.
        state.counters["blinks"] = ledChanges;
    }
}

void EditorFrameWithFullField(benchmark::State& state) {
    engine::HeadlessHarness harness;
    harness.setDrawEveryFrame(true);
    BenchEditor bench(harness);
    if (!bench.editor()) {
        state.SkipWithError("the editor needs the pictures in build/resources");
        return;
    }
    dragAcrossFrames(state, harness, bench.editor());
}

void EditorDragAfterResize(benchmark::State& state) {
    const int wide = static_cast<int>(state.range(0));
    const int high = static_cast<int>(state.range(1));
    // A third argument of 0 draws every frame whole, for comparison.
    const bool partial = state.range(2) != 0;
    engine::HeadlessHarness harness;
    // A window's renderer on an output of the new size, placed as the window
    // opened (1024 x 768, one pixel per point).
    SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(0, wide, high, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = output ? SDL_CreateSoftwareRenderer(output) : nullptr;
    if (!software) {
        state.SkipWithError("no software renderer");
        return;
    }
    auto renderer = std::make_shared<engine::SdlRenderer>(software, output, engine::Size(1024, 768), 1.0f);
    renderer->setScreenPlacement(0, 0, 1.0f);
    renderer->setPartialRedraw(partial);
    harness.director().setRenderer(renderer);
    harness.setDrawEveryFrame(true);
    BenchEditor bench(harness);
    if (!bench.editor()) {
        state.SkipWithError("the editor needs the pictures in build/resources");
        return;
    }
    harness.stepFrames(1);
    // The resize, as the window tells the renderer.
    const engine::Letterbox box(engine::Size(1024, 768),
                                engine::Size(static_cast<float>(wide), static_cast<float>(high)),
                                engine::Size(static_cast<float>(wide), static_cast<float>(high)));
    renderer->setScreenPlacement(box.getViewportLeft(), box.getViewportTop(), box.getPixelsPerPoint());
    const uint64_t presentedBefore = harness.director().getPresentedFrames();
    renderer->stats() = {};
    dragAcrossFrames(state, harness, bench.editor());
    // Frames presented per iteration, and the share of the output redrawn in
    // each (1: drawn whole).
    const double frames = static_cast<double>(harness.director().getPresentedFrames() - presentedBefore);
    state.counters["presented"] = frames / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["redrawn"] = static_cast<double>(renderer->stats().redrawnPixels) / std::max(1.0, frames) /
                                (static_cast<double>(wide) * high);
    state.counters["ppp"] = box.getPixelsPerPoint();
    // What one frame draws: plain copies, stretched copies, turned pictures.
    renderer->stats() = {};
    harness.stepFrames(1);
    state.counters["plain"] = renderer->stats().plainCopies;
    state.counters["scaled"] = renderer->stats().scaledCopies;
    state.counters["turned"] = renderer->stats().geometryDraws;
    state.counters["rects"] = renderer->stats().solidRects;
}

}  // namespace

BENCHMARK(EditorFrameWithFullField)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EditorFrameWithBoardRunning)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EditorDragAfterResize)
    ->Args({1024, 768, 1})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_MAIN();
