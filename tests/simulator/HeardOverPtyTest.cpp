// The send to the modelled board run in real time on a pseudo-terminal,
// through the machine's own port code. Waits are bounded guards, not pauses.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "board/Board.h"
#include "board/BoardPty.h"
#include "board/BoardRunner.h"
#include "board/JamFirmware.h"
#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "link/BoardTransfer.h"
#include "link/DeadlinePacer.h"
#include "link/SystemSerialBackend.h"
#include "link/TransferErrors.h"
#include "link/testing/PseudoTerminal.h"

namespace {

// The machine's port, losing the write with the given 1-based number.
class LosingPort : public SystemSerialBackend {
  public:
    // The write count goes up before it is compared and so starts at 1, which means a lose of 0
    // never matches and no write is lost.
    explicit LosingPort(std::size_t lose) : lose_(lose) {}
    bool writeByte(std::uint8_t byte) override {
        // The lost byte is reported as written, so the transfer cannot see the loss at the port
        // and must find it from what the board lists back.
        if (++written_ == lose_) {
            return true;
        }
        return SystemSerialBackend::writeByte(byte);
    }

  private:
    std::size_t lose_;
    std::size_t written_ = 0;
};

struct Result {
    bool done = false;
    FennickAppsError error;
    std::vector<ProgramProblem> problems;
    std::vector<std::string> listing;
    double seconds = 0;
};

class HeardOverPtyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DeviceManager::getInstance()->init();
        LocalizedResources::getInstance()->setLanguage(0);
    }
    void TearDown() override {
        LocalizedResources::getInstance()->setLanguage(LocalizedResources::languageFromEnvironment());
    }

    // Row i gets the i-th card, found by its catalogue name, with the paired text as that card's
    // value.
    ProgramRows rowsOf(const std::vector<std::pair<const char*, const char*>>& cards) {
        ProgramRows rows;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            auto ref = CardCatalogue::findCard(cards[i].first);
            EXPECT_TRUE(ref);
            rows.setCard(i, {ref->cardSet, ref->index, cards[i].second});
        }
        return rows;
    }

    // The board runs on the pseudo-terminal in its own thread for at most 60 s, and the send
    // blocks until runSend returns. The thread is then stopped and joined before the firmware's
    // listing is read, so the listing is taken from a board that is no longer running.
    Result sendToBoard(SerialBackend& port, const ProgramRows& rows) {
        Result result;
        Board board(BoardTarget::jam);
        BoardPty pty;
        EXPECT_EQ(pty.open(), "");
        std::atomic<bool> stopBoard{false};
        std::ostringstream log;
        // The thread holds board, pty, log and stopBoard by reference, so it must be joined before
        // this function returns.
        std::thread runner([&] { BoardRunner(board, pty, log).run(60.0, stopBoard); });
        result = send(port, pty.path(), rows);
        stopBoard = true;
        runner.join();
        result.listing = dynamic_cast<const JamFirmware&>(board.firmware()).program().listing();
        return result;
    }
    // Only the problems listener is set; progress and board text go unheard. The seconds cover the
    // whole runSend, including its pauses and waits.
    Result send(SerialBackend& port, const std::string& path, const ProgramRows& rows) {
        Result result;
        std::atomic<bool> stop{false};
        BoardTransfer transfer(port, path, DeadlinePacer::makePauser(), nullptr, stop);
        transfer.setListener(
            {nullptr, [&](const std::vector<ProgramProblem>& problems) { result.problems = problems; },
             nullptr});
        int depth = 0;
        auto start = std::chrono::steady_clock::now();
        transfer.runSend(
            rows, depth, [&](FennickAppsError error) { result.error = error; }, [&] { result.done = true; });
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    }
};

TEST_F(HeardOverPtyTest, ACardTheBoardRefusesIsNamed) {
    SystemSerialBackend port;
    Result result = sendToBoard(
        port, rowsOf({{"led1", ""}, {"loop_any_start", "0"}, {"beep", ""}, {"loop_any_end", ""}}));
    EXPECT_TRUE(result.done);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].row, 1u);
    EXPECT_EQ(result.problems[0].english, "The board cannot use this number");
}

TEST_F(HeardOverPtyTest, AByteLostOnTheWayIsMendedThroughTheListing) {
    const ProgramRows rows = rowsOf({{"led1", ""}, {"wait1", ""}, {"led0", ""}, {"wait1", ""}});
    // ESC, the 48-key reset, "\n\n\n\n\nNEW\r\n", then "10 LED 1\r\n": lose its "L".
    const std::size_t lose = 1 + DeviceManager::getInstance()->getResetCode().text.size() + 10 + 4;
    LosingPort port(lose);
    Result result = sendToBoard(port, rows);
    EXPECT_TRUE(result.done) << result.error.message;
    // Each "wait1" card comes back listed as WAIT 60. The listing matches the rows in full, so the
    // line missing its "L" was typed again.
    EXPECT_EQ(result.listing, (std::vector<std::string>{"10 LED 1", "20 WAIT 60", "30 LED 0", "40 WAIT 60"}));
}

TEST_F(HeardOverPtyTest, APortWhereNothingAnswersIsToldWithinTheBound) {
    PseudoTerminal silent;  // nothing ever answers on it
    ASSERT_TRUE(silent.isOpen());
    // The read takes whatever reaches the terminal for at most 3000 ms and never answers. Joining
    // the thread after the send keeps the test from ending while it is still reading.
    std::thread drain([&] { silent.read(1 << 16, std::chrono::milliseconds(3000)); });
    SystemSerialBackend port;
    Result result = send(port, silent.slavePath(), rowsOf({{"led1", ""}}));
    drain.join();
    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.error, TransferErrors::noAnswerFailure());
    // The bound of 5 s leaves room above the pauses that the message names.
    EXPECT_LT(result.seconds, 5.0) << "the interrupt's pause and the question's wait, about 2 s";
}

}  // namespace
