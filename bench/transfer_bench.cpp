// Sends a program through a pseudo-terminal with the real pauses and compares
// the wall time with the sum of the pauses the transfer is meant to take.
// The 40-row jam program takes about a minute; run a shorter case with
//   transfer_bench --benchmark_filter='Send/0/8'
// SendToModel sends the 40-row jam program to the modelled board, run in
// real time on a pseudo-terminal, once on the fixed pauses and once paced by
// the board's answers, and gives the ratio of the two and the keys lost.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <thread>

#include "board/Board.h"
#include "board/BoardPty.h"
#include "board/BoardRunner.h"
#include "board/JamFirmware.h"
#include "link/ProgramTextGenerator.h"

#include "cards/CardSet.h"
#include "cards/DeviceManager.h"
#include "link/BoardTransfer.h"
#include "link/DeadlinePacer.h"
#include "link/SystemSerialBackend.h"
#include "link/testing/PseudoTerminal.h"
#include "link/testing/RecordingSerialBackend.h"

namespace {

// A program of the kind children lay out: LED, waits, outputs and a beep.
ProgramRows program(std::size_t rowCount) {
    const StatementCard cycle[] = {
        {static_cast<std::uint32_t>(CardSet::basic), 0, ""},    // led1
        {static_cast<std::uint32_t>(CardSet::full), 2, "1.5"},  // wait_any
        {static_cast<std::uint32_t>(CardSet::paprika), 9, ""},  // PWM 3, 60
        {static_cast<std::uint32_t>(CardSet::basic), 1, ""},    // led0
        {static_cast<std::uint32_t>(CardSet::full), 3, ""},     // beep
        {static_cast<std::uint32_t>(CardSet::full), 10, ""},    // out1_on
    };
    ProgramRows rows(ProgramRows::fieldRowCount);
    for (std::size_t row = 0; row < rowCount && row < rows.rowCount(); ++row) {
        rows.setCard(row, cycle[row % std::size(cycle)]);
    }
    return rows;
}

// The machine's port that does not read back: the transfer keeps its fixed
// pauses, as for a board that is not heard.
class DeafPort : public SerialBackend {
  public:
    std::optional<std::vector<SerialPortInfo>> listPorts() override { return port_.listPorts(); }
    SerialOpenStatus openPort(const std::string& name) override { return port_.openPort(name); }
    bool writeByte(std::uint8_t byte) override { return port_.writeByte(byte); }

  private:
    SystemSerialBackend port_;
};

void Send(benchmark::State& state) {
    DeviceManager::getInstance()->currentTarget = static_cast<std::int32_t>(state.range(0));
    const ProgramRows rows = program(static_cast<std::size_t>(state.range(1)));
    std::atomic<bool> neverStop{false};

    // What the transfer is meant to take: the recorded pauses of a dry run.
    RecordingSerialBackend dryPort(std::vector<SerialPortInfo>{{"dry", "dry"}});
    int braceDepth = 0;
    BoardTransfer(dryPort, "dry", dryPort.pauser(), nullptr, neverStop)
        .runSend(
            rows, braceDepth, [](FennickAppsError) {}, [] {});
    const double intendedSeconds = static_cast<double>(dryPort.totalPauseMs()) / 1000.0;
    const std::size_t byteCount = dryPort.wire().size();

    for (auto _ : state) {
        PseudoTerminal board;
        DeafPort port;
        std::size_t received = 0;
        std::thread reader([&] { received = board.read(byteCount).size(); });
        bool done = false;
        auto start = std::chrono::steady_clock::now();
        BoardTransfer(port, board.slavePath(), DeadlinePacer::makePauser(), nullptr, neverStop)
            .runSend(
                rows, braceDepth, [](FennickAppsError) {}, [&] { done = true; });
        const double wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        reader.join();
        if (!done || received != byteCount) {
            state.SkipWithError("the board did not receive every byte");
            break;
        }
        state.SetIterationTime(wallSeconds);
        state.counters["bytes"] = static_cast<double>(byteCount);
        state.counters["intended_s"] = intendedSeconds;
        state.counters["wall_s"] = wallSeconds;
        state.counters["ratio"] = wallSeconds / intendedSeconds;
    }
}

struct ModelRun {
    double seconds = 0;
    std::size_t lost = 0;
    bool stored = false;
    bool done = false;
};

// One send of rows to a modelled board answering on a pseudo-terminal.
ModelRun sendToModel(const ProgramRows& rows, bool listen) {
    ModelRun run;
    Board board(BoardTarget::jam);
    BoardPty pty;
    if (!pty.open().empty()) {
        return run;
    }
    std::atomic<bool> stopBoard{false};
    std::ostringstream log;
    std::thread runner([&] { BoardRunner(board, pty, log).run(std::nullopt, stopBoard); });
    std::unique_ptr<SerialBackend> port;
    if (listen) {
        port = std::make_unique<SystemSerialBackend>();
    } else {
        port = std::make_unique<DeafPort>();
    }
    std::atomic<bool> neverStop{false};
    int braceDepth = 0;
    auto start = std::chrono::steady_clock::now();
    BoardTransfer(*port, pty.path(), DeadlinePacer::makePauser(), nullptr, neverStop)
        .runSend(
            rows, braceDepth, [](FennickAppsError) {}, [&] { run.done = true; });
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the board takes what is still buffered
    stopBoard = true;
    runner.join();
    run.lost = board.lostBytes();
    std::vector<std::string> expected;
    braceDepth = 0;
    for (const TextItem& item : ProgramTextGenerator::generateProgramLines(rows, braceDepth)) {
        expected.push_back(item.text.substr(0, item.text.find('\r')));
    }
    run.stored = dynamic_cast<const JamFirmware&>(board.firmware()).program().listing() == expected;
    return run;
}

void SendToModel(benchmark::State& state) {
    DeviceManager::getInstance()->currentTarget = 0;
    const ProgramRows rows = program(40);
    for (auto _ : state) {
        ModelRun fixed = sendToModel(rows, false);
        ModelRun heard = sendToModel(rows, true);
        if (!fixed.done || !heard.done || !fixed.stored || !heard.stored) {
            state.SkipWithError("a send did not store the program");
            break;
        }
        state.SetIterationTime(heard.seconds);
        state.counters["fixed_s"] = fixed.seconds;
        state.counters["heard_s"] = heard.seconds;
        state.counters["ratio"] = heard.seconds / fixed.seconds;
        state.counters["lost"] = static_cast<double>(fixed.lost + heard.lost);
    }
}

BENCHMARK(SendToModel)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Arguments: code target (0 jam, 1 latte), rows with a card.
BENCHMARK(Send)->Args({0, 40})->Args({0, 8})->Args({1, 40})->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
