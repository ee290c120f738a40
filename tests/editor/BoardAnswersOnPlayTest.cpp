// Play with a board that answers: the modelled board at the far end of the
// test's port, its clock moved by the send's pauses.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "EditorFixture.h"
#include "board/Board.h"
#include "editor/ProblemMarks.h"
#include "link/TransferPanels.h"
#include "widgets/AlertView.h"

namespace {

using engine::Vec2;

// Each byte the editor writes goes to the modelled board and is appended to typed under
// boardMutex. The answerer itself returns nothing, so the board's output reaches the editor only
// through the pauser below.
class BoardAnswersOnPlayTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        backend->setPorts({{"/dev/ttyUSB0", "IchigoJam"}});
        // The lock is needed because in the threaded test the send writes from a worker thread
        // while the test thread reads typed.
        backend->setAnswerer([this](std::uint8_t byte) {
            std::lock_guard lock(boardMutex);
            board.receive(byte);
            typed.push_back(static_cast<char>(byte));
            return std::string();
        });
        linkOptions.makePauser = [this] { return pauser(); };
    }
    // Wraps the backend's recording pauser: each pause moves the board's clock by ms / 1000
    // seconds (a 500 ms pause is 0.5 s of board time) and hands back what the board printed
    // meanwhile.
    Pauser pauser() {
        Pauser record = backend->pauser();
        return [this, record](std::int32_t ms) {
            record(ms);
            std::string said;
            {
                std::lock_guard lock(boardMutex);
                board.advance(ms / 1000.0);
                said = board.takeOutput();
                // A board that refuses the second line once the program runs.
                if (refuseSecondLine && !refused && typed.size() >= 5 &&
                    typed.compare(typed.size() - 5, 5, "RUN\r\n") == 0) {
                    said += "Syntax error in 20\r\n20 LED 0\r\n";
                    refused = true;
                }
            }
            // The answer and onPause run after boardMutex is released; onPause may block the send,
            // and holding the lock then would stall the test thread when it locks boardMutex to
            // count lines.
            backend->answer(said);
            if (onPause) {
                onPause();
            }
        };
    }
    void shot(const std::string& name) {
        std::filesystem::create_directories(std::string(FENNICK_BINARY_DIR) + "/screenshots");
        harness.stepFrames(2);
        std::string path = std::string(FENNICK_BINARY_DIR) + "/screenshots/" + name + ".png";
        EXPECT_TRUE(harness.captureFrameToPng(path)) << path;
    }
    void play() {
        // Touch 0 at the play button, converted from the probe's position to world coordinates.
        Vec2 at = world(probe().playButton());
        harness.tap(0, at.x, at.y);
    }

    std::mutex boardMutex;
    Board board{BoardTarget::jam};
    std::string typed;
    bool refuseSecondLine = false;
    bool refused = false;
    std::function<void()> onPause;
};

TEST_F(BoardAnswersOnPlayTest, ACardTheBoardRefusesIsMarkedAndThePanelSaysWhat) {
    refuseSecondLine = true;
    openEditor();
    put("led1", 0);
    CardSprite* refusedCard = put("led0", 1);
    CardSprite* other = put("wait1", 2);
    play();
    harness.stepFrames(3);

    EXPECT_TRUE(editor->problemMarks().isMarked(refusedCard));
    EXPECT_FALSE(editor->problemMarks().isMarked(other));
    ASSERT_NE(editor->problemMarks().messageLabel(), nullptr);
    EXPECT_EQ(editor->problemMarks().messageLabel()->getString(), "ボードが この カードを よめません");
    TransferPanels& panels = editor->panels();
    ASSERT_NE(panels.outcomeLabel, nullptr);
    EXPECT_EQ(panels.outcomeLabel->getString(), "ボードが この カードを よめません");
    EXPECT_EQ(editor->shownNotice(), nullptr) << "the panel and the card say it; no box";
    shot("send-refused");

    // The mark stays while other cards change, and goes when its own card does.
    harness.tap(0, 600, 400);
    // Changing another card must not clear the mark, not even after an explicit refresh.
    put("beep", 5);
    EXPECT_TRUE(editor->problemMarks().isMarked(refusedCard));
    editor->problemMarks().refresh();
    EXPECT_TRUE(editor->problemMarks().isMarked(refusedCard));
}

TEST_F(BoardAnswersOnPlayTest, ThePanelCountsTheRowsAndEndsInDone) {
    // The send runs on a real thread and is held halfway, for a look at the panel.
    std::vector<std::thread> workers;
    // The send body runs on a real thread kept in workers, so the test can join it.
    linkOptions.startThread = [&workers](std::function<void()> body) { workers.emplace_back(body); };
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    // Blocks the send at its first pause after "60 " has been typed, the number of the sixth row's
    // line; "WAIT 60" is followed by "\r", so it does not match.
    onPause = [&] {
        std::unique_lock lock(mutex);
        if (!held && typed.find("60 ") != std::string::npos) {
            held = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        }
    };
    // Joins any threads still joinable at scope exit, so an assertion that returns early never
    // destroys a joinable std::thread.
    struct JoinAll {
        std::vector<std::thread>& threads;
        ~JoinAll() {
            for (std::thread& thread : threads) {
                if (thread.joinable()) {
                    thread.join();
                }
            }
        }
    } joinAll{workers};
    openEditor();
    // The start-up search lists the port before play.
    for (std::thread& worker : workers) worker.join();
    workers.clear();
    harness.stepFrames(2);
    // Rows alternate: odd rows wait1, rows 0, 4 and 8 led1, rows 2 and 6 led0.
    for (int row = 0; row < 10; ++row) {
        put(row % 2 ? "wait1" : (row % 4 ? "led0" : "led1"), row);
    }
    play();
    {
        std::unique_lock lock(mutex);
        // On a timeout, released is set so a send arriving late passes its wait at once and the
        // joins cannot hang.
        bool reached = changed.wait_for(lock, std::chrono::seconds(20), [&] { return held; });
        released = !reached;  // a send that never got there is let go
        ASSERT_TRUE(reached);
    }
    harness.stepFrames(3);
    TransferPanels& panels = editor->panels();
    ASSERT_NE(panels.progressLabel, nullptr);
    // Halfway: the rows counted are those whose line has gone out, at most.
    std::size_t linesOut = 0;
    {
        std::lock_guard lock(boardMutex);
        // Counts each "0 " preceded by a digit from 1 to 9 with a CRLF somewhere after it: "10 LED
        // 1\r\n20 WAIT 60\r\n" counts 2. "100 " is not counted, since a '0' precedes its "0 ".
        for (std::size_t at = typed.find("0 "); at != std::string::npos; at = typed.find("0 ", at + 1)) {
            linesOut += at > 0 && typed[at - 1] >= '1' && typed[at - 1] <= '9' &&
                        typed.find("\r\n", at) != std::string::npos;
        }
    }
    const std::string shown = panels.progressLabel->getString();
    // Takes the number before the first space, for example 4 from "4 / 10".
    const int counted = std::stoi(shown.substr(0, shown.find(' ')));
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, 10);
    EXPECT_LE(static_cast<std::size_t>(counted), linesOut);
    EXPECT_EQ(shown.substr(shown.find(' ')), " / 10");
    EXPECT_EQ(panels.outcomeLabel, nullptr);
    shot("send-progress");
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers) worker.join();
    harness.stepFrames(3);
    EXPECT_EQ(panels.progressLabel->getString(), "10 / 10");
    ASSERT_NE(panels.outcomeLabel, nullptr);
    EXPECT_EQ(panels.outcomeLabel->getString(), "できた！");
    EXPECT_EQ(panels.stopMark, nullptr);
    shot("send-done");

    // Stop on the finished panel: the panel goes and the board is stopped.
    workers.clear();
    const std::size_t before = backend->bytes().size();
    harness.tap(0, 1024 - 55, 384 - 120);
    for (std::thread& worker : workers) worker.join();
    harness.stepFrames(3);
    EXPECT_EQ(panels.transferPanel, nullptr);
    // The first byte written after the stop tap is ESC.
    EXPECT_EQ(backend->bytes().substr(before, 1), "\x1b") << "the stop's interrupt went out";
}

TEST_F(BoardAnswersOnPlayTest, APortWhereNothingAnswersTellsTheChildToCheckTheCableAndTheSwitch) {
    // Nothing is ever answered: the answerer is silent and the pauser only records, so the board
    // model never speaks.
    backend->setAnswerer([](std::uint8_t) { return std::string(); });
    linkOptions.makePauser = [this] { return backend->pauser(); };
    openEditor();
    put("led1", 0);
    play();
    harness.stepFrames(3);

    const std::string message =
        "ボードから へんじが ありません。ケーブルと ボードの スイッチを みてください。";
    AlertView* notice = editor->shownNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->messageLabel->getString(), message);
    EXPECT_NE(notice->picture, nullptr) << "the board and its cable";
    ASSERT_NE(editor->panels().outcomeLabel, nullptr);
    EXPECT_EQ(editor->panels().outcomeLabel->getString(), message);
    const std::string bytes = backend->bytes();
    // Searches every byte written, so no NEW may appear anywhere in the send.
    EXPECT_EQ(bytes.find("NEW"), std::string::npos) << "nothing typed after the question";
}

}  // namespace
