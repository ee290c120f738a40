// A send that listens to the board: the modelled board at the far end of an
// in-memory port, in the test's own time.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "board/JamFirmware.h"
#include "cards/CardCatalogue.h"
#include "cards/CodeTarget.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "link/BoardPace.h"
#include "link/BoardTransfer.h"
#include "link/ProgramTextGenerator.h"
#include "link/TransferErrors.h"
#include "link/testing/RecordingSerialBackend.h"
#include "simulator/ModelBoardPort.h"

namespace {

// Cards that take no value keep the empty default.
struct Card {
    const char* name;
    const char* value = "";
};

// A name missing from the catalogue fails the expectation and leaves its row unset, so the cards
// after it still land on their own row numbers.
ProgramRows rowsOf(const std::vector<Card>& cards) {
    ProgramRows rows;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        auto ref = CardCatalogue::findCard(cards[i].name);
        EXPECT_TRUE(ref) << cards[i].name;
        if (ref) {
            rows.setCard(i, {ref->cardSet, ref->index, cards[i].value});
        }
    }
    return rows;
}

// A 40-row program on the BASIC board: a blink with beeps and outputs, every row used.
ProgramRows fortyRows() {
    // The pattern holds eight cards, and the loop repeats it five times to make 40 rows: row i
    // gets pattern[i % 8].
    std::vector<Card> cards;
    const std::vector<Card> pattern = {{"led1"}, {"wait_any", "0.5"}, {"led0"},     {"out1_on"},
                                       {"beep"}, {"wait_any", "0.2"}, {"out1_off"}, {"led1"}};
    for (std::size_t i = 0; cards.size() < 40; ++i) {
        cards.push_back(pattern[i % pattern.size()]);
    }
    return rowsOf(cards);
}

// The generator's lines end with a carriage return, which the board's listing does not keep, so
// each line is cut at the first '\r'. A line with no '\r' is kept whole, because find then returns
// npos.
std::vector<std::string> expectedListing(const ProgramRows& rows) {
    int depth = 0;
    std::vector<std::string> lines;
    for (const TextItem& item : ProgramTextGenerator::generateProgramLines(rows, depth)) {
        lines.push_back(item.text.substr(0, item.text.find('\r')));
    }
    return lines;
}

std::vector<SerialPortInfo> usbPort() {
    return {SerialPortInfo{"/dev/ttyUSB0", "USB serial"}};
}

// Progress keeps one (typed, total) pair per report, and boardText keeps the board's lines that
// the listener passed on as text.
struct Outcome {
    bool done = false;
    FennickAppsError error;
    std::vector<ProgramProblem> problems;
    std::vector<std::string> boardText;
    std::vector<std::pair<std::size_t, std::size_t>> progress;
};

class HeardTransferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DeviceManager::getInstance()->init();
        LocalizedResources::getInstance()->setLanguage(0);
    }
    void TearDown() override {
        DeviceManager::getInstance()->init();
        LocalizedResources::getInstance()->setLanguage(LocalizedResources::languageFromEnvironment());
    }

    // All three listeners are set. When answered is given, it is filled after runSend with whether
    // the transfer heard the board.
    Outcome send(SerialBackend& port, const std::string& name, Pauser pause, const ProgramRows& rows,
                 bool* answered = nullptr) {
        Outcome outcome;
        std::atomic<bool> stop{false};
        BoardTransfer transfer(port, name, std::move(pause), nullptr, stop);
        transfer.setListener(
            {[&](std::size_t typed, std::size_t total) { outcome.progress.emplace_back(typed, total); },
             [&](const std::vector<ProgramProblem>& problems) { outcome.problems = problems; },
             [&](const std::string& line) { outcome.boardText.push_back(line); }});
        int depth = 0;
        transfer.runSend(
            rows, depth, [&](FennickAppsError error) { outcome.error = error; },
            [&] { outcome.done = true; });
        if (answered) {
            *answered = transfer.answered();
        }
        return outcome;
    }
    // The port's own pauser is used, so each pause adds to pausedMs and moves the board's clock by
    // the same amount.
    Outcome sendToModel(ModelBoardPort& port, const ProgramRows& rows, bool* answered = nullptr) {
        return send(port, ModelBoardPort::name, port.pauser(), rows, answered);
    }
};

// The dynamic_cast to a reference throws std::bad_cast if the board's firmware is not a
// JamFirmware.
const JamFirmware& jam(const Board& board) {
    return dynamic_cast<const JamFirmware&>(board.firmware());
}

// A port that does not answer makes the transfer keep its fixed pauses, and that send gives the
// baseline time. The answering send must come in at 40 % of it or less, and it must put in the
// same listing.
TEST_F(HeardTransferTest, FortyRowsGoInAtTheBoardsPaceVerifiedAndInAtMostFortyPercentOfTheFixedPauses) {
    const ProgramRows rows = fortyRows();
    ModelBoardPort fixed(BoardTarget::jam);
    fixed.answers = false;
    Outcome slow = sendToModel(fixed, rows);
    ASSERT_TRUE(slow.done);

    ModelBoardPort heard(BoardTarget::jam);
    bool answered = false;
    Outcome fast = sendToModel(heard, rows, &answered);
    ASSERT_TRUE(fast.done) << fast.error.message;
    EXPECT_TRUE(answered);
    // One more second on the board's clock before its state is checked.
    heard.board.advance(1.0);

    EXPECT_EQ(heard.board.lostBytes(), 0u);
    EXPECT_EQ(jam(heard.board).program().listing(), expectedListing(rows));
    EXPECT_EQ(jam(heard.board).program().listing(), jam(fixed.board).program().listing());
    EXPECT_NE(heard.board.timeline().text().find("Saved"), std::string::npos) << "stored";
    EXPECT_NE(heard.wire.find("LIST\r\n"), std::string::npos) << "verified by the listing";
    EXPECT_TRUE(heard.board.runningLine().has_value()) << "the program was started";
    EXPECT_TRUE(fast.problems.empty());
    // Progress is reported once per row, so 40 rows give 40 reports, the last being (40, 40).
    ASSERT_EQ(fast.progress.size(), 40u);
    EXPECT_EQ(fast.progress.back(), std::make_pair(std::size_t{40}, std::size_t{40}));
    // The time the sender spends waiting, in the model's clock.
    EXPECT_LE(heard.pausedMs * 100, fixed.pausedMs * 40)
        << heard.pausedMs << " ms against " << fixed.pausedMs;
}

TEST_F(HeardTransferTest, ACardTheBoardRefusesIsNamedWithTheBoardsMessage) {
    // A repeat count of 0: the board refuses FOR I = 1 TO 0 when it runs.
    struct Case {
        std::vector<Card> cards;
        std::size_t row;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{"led1"}, {"loop_any_start", "0"}, {"beep"}, {"loop_any_end"}},
         1,
         "The board cannot use this number"},
        {{{"loop_3_end"}, {"led1"}}, 0, "This loop end has no start"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh port and board, so no state carries over from one case to the
        // next.
        ModelBoardPort port(BoardTarget::jam);
        Outcome outcome = sendToModel(port, rowsOf(c.cards));
        EXPECT_TRUE(outcome.done) << "the program itself went in";
        ASSERT_EQ(outcome.problems.size(), 1u) << c.message;
        EXPECT_EQ(outcome.problems[0].row, c.row);
        EXPECT_EQ(outcome.problems[0].kind, ProgramProblem::Kind::boardRefused);
        EXPECT_EQ(outcome.problems[0].english, c.message);
        // A refusal comes back as a problem and not as board text. front() is only evaluated when
        // the expectation fails, and the list is then non-empty.
        EXPECT_TRUE(outcome.boardText.empty()) << outcome.boardText.front();
    }
}

TEST_F(HeardTransferTest, LinesNoCardMadeAreGivenAsText) {
    // The board prints, once the program runs, an error about a line the
    // rows did not make and a line of its own.
    class Chatty : public ModelBoardPort {
      public:
        using ModelBoardPort::ModelBoardPort;
        // Once the wire ends with "RUN\r\n", three extra lines are added to the board's output,
        // and only once. The size check comes first because compare throws when the position is
        // past the end.
        std::string readAvailable() override {
            std::string said = ModelBoardPort::readAvailable();
            if (!told && wire.size() >= 5 && wire.compare(wire.size() - 5, 5, "RUN\r\n") == 0) {
                told = true;
                said += "Syntax error in 500\r\n500 PRINT\r\nIchigoJam BASIC\r\n";
            }
            return said;
        }
        bool told = false;
    } port(BoardTarget::jam);
    Outcome outcome = sendToModel(port, rowsOf({{"led1"}, {"wait1"}}));
    EXPECT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.problems.empty());
    // Only two of the three added lines are expected as text, in this order; "500 PRINT" is not
    // among them.
    EXPECT_EQ(outcome.boardText, (std::vector<std::string>{"IchigoJam BASIC", "Syntax error in 500"}));
}

TEST_F(HeardTransferTest, ALineGarbledOnTheWayIsFoundByTheListingTypedAgainAndVerified) {
    const ProgramRows rows = rowsOf({{"led1"}, {"wait1"}, {"led0"}, {"wait1"}});
    // Where the program's second line begins on the wire of a clean send.
    ModelBoardPort clean(BoardTarget::jam);
    // A clean send to the same rows gives the wire offset of the second program line, from which
    // the dropped bytes are chosen.
    ASSERT_TRUE(sendToModel(clean, rows).done);
    const std::size_t secondLine = clean.wire.find("20 WAIT");
    ASSERT_NE(secondLine, std::string::npos);

    // dropAt counts writes from 1 and the wire index counts from 0, so dropAt = secondLine + k
    // loses the byte at wire[secondLine + k - 1]. In "20 WAIT 60" that is the "2" for +1, the "W"
    // for +4 and the "6" for +9.
    for (std::size_t lost : {secondLine + 1, secondLine + 4, secondLine + 9}) {
        ModelBoardPort port(BoardTarget::jam);
        port.dropAt = lost;  // 1-based: the byte after the one at lost - 1
        Outcome outcome = sendToModel(port, rows);
        ASSERT_TRUE(outcome.done) << lost << ": " << outcome.error.message;
        EXPECT_EQ(jam(port.board).program().listing(), expectedListing(rows)) << lost;
        // Asked at least twice: the last listing shows the mended program. (A
        // lost "2" makes line 0, which the board refuses; its error empties
        // the key buffer and the first LIST with it, so that is asked again.)
        std::size_t lists = 0;
        // Each search starts one byte after the last match, so every "LIST\r\n" on the wire is
        // counted once.
        for (std::size_t at = port.wire.find("LIST\r\n"); at != std::string::npos;
             at = port.wire.find("LIST\r\n", at + 1)) {
            ++lists;
        }
        EXPECT_GE(lists, 2u) << lost;
        // The send passes as long as the mended program was either started or stored.
        EXPECT_TRUE(port.board.runningLine().has_value() ||
                    port.board.timeline().text().find("Saved") != std::string::npos);
    }
}

TEST_F(HeardTransferTest, ALineThatStaysWrongIsToldAndTheProgramNeitherStoredNorStarted) {
    const ProgramRows rows = rowsOf({{"led1"}, {"wait1"}, {"led0"}});
    // After the first listing only further LIST commands reach the board:
    // the lines typed again are lost.
    class LosingAfterTheListing : public ModelBoardPort {
      public:
        using ModelBoardPort::ModelBoardPort;
        // Until a first "LIST\r\n" has been written, the port behaves as the model does. After
        // that it records every byte on the wire but passes only complete LIST commands to the
        // board, so no retyped line reaches it.
        bool writeByte(std::uint8_t byte) override {
            if (wire.find("LIST\r\n") == std::string::npos) {
                return ModelBoardPort::writeByte(byte);
            }
            ++written;
            wire.push_back(static_cast<char>(byte));
            pending.push_back(static_cast<char>(byte));
            // Bytes gather in pending, which is cleared each time its last six bytes form
            // "LIST\r\n" and are handed to the board.
            if (pending.size() >= 6 && pending.compare(pending.size() - 6, 6, "LIST\r\n") == 0) {
                board.receive("LIST\r\n");
                pending.clear();
            }
            return true;
        }
        std::string pending;
    } port(BoardTarget::jam);
    ModelBoardPort clean(BoardTarget::jam);
    ASSERT_TRUE(sendToModel(clean, rows).done);
    port.dropAt = clean.wire.find("10 LED") + 4;  // the space after the number

    Outcome outcome = sendToModel(port, rows);
    // The line cannot be mended, so the send ends with the not-verified error, and the program is
    // neither stored nor run.
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.error, TransferErrors::notVerifiedFailure());
    EXPECT_EQ(port.board.timeline().text().find("Saved"), std::string::npos) << "not stored";
    EXPECT_EQ(port.wire.find("RUN"), std::string::npos) << "not started";
}

TEST_F(HeardTransferTest, APortThatNeverAnswersIsToldWithinTheBoundAndNothingMoreIsTyped) {
    // The answerer returns nothing for every byte, so the board never says anything.
    RecordingSerialBackend silent(usbPort());
    silent.setAnswerer([](std::uint8_t) { return std::string(); });
    Outcome outcome = send(silent, "/dev/ttyUSB0", silent.pauser(), rowsOf({{"led1"}, {"wait1"}}));
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.error, TransferErrors::noAnswerFailure());
    const CardCode interrupt = DeviceManager::getInstance()->getInterruptCode();
    // Only the interrupt and the reset reach the port; the program lines are never typed.
    EXPECT_EQ(silent.bytes(), interrupt.text + DeviceManager::getInstance()->getResetCode().text)
        << "nothing typed after the question";
    // The time spent paused is bounded by the interrupt's delay plus one probe timeout and one
    // poll step.
    EXPECT_LE(silent.totalPauseMs(), interrupt.delayMs + BoardPace::probeTimeoutMs + BoardPace::pollMs);
}

TEST_F(HeardTransferTest, AnUnpluggedBoardMidSendEndsWithTheConnectionMessage) {
    ModelBoardPort port(BoardTarget::jam);
    // Every write from the 120th on fails, as if the cable were pulled, so fewer than 40 rows are
    // reported.
    port.failFrom = 120;
    Outcome outcome = sendToModel(port, fortyRows());
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.error, TransferErrors::writeFailure());
    EXPECT_LT(outcome.progress.size(), 40u);
}

TEST_F(HeardTransferTest, LatteAndAPortThatCannotBeReadKeepTheFixedPausesByteForByte) {
    const ProgramRows rows =
        rowsOf({{"led1"}, {"wait1"}, {"led0"}, {"loop_3_start"}, {"beep"}, {"loop_3_end"}});
    // The target is set on the shared device manager for each pass, and TearDown's init puts it
    // back for the next test.
    for (int target : {static_cast<int>(CodeTarget::jam), static_cast<int>(CodeTarget::latte)}) {
        DeviceManager::getInstance()->currentTarget = target;
        RecordingSerialBackend deaf(usbPort());
        ASSERT_TRUE(send(deaf, "/dev/ttyUSB0", deaf.pauser(), rows).done);
        if (target == static_cast<int>(CodeTarget::latte)) {
            // A latte board that answers still gets the fixed pauses.
            RecordingSerialBackend answering(usbPort());
            // The answerer returns "OK\r\n" after each newline it receives and nothing after any
            // other byte.
            answering.setAnswerer([](std::uint8_t byte) { return byte == '\n' ? "OK\r\n" : ""; });
            ASSERT_TRUE(send(answering, "/dev/ttyUSB0", answering.pauser(), rows).done);
            // For a latte board, answers do not change what is sent: the answering send records
            // the same wire as the deaf one.
            EXPECT_EQ(answering.wire(), deaf.wire());
        }
        // Every byte at its catalogue pause: the program lines at the target's default.
        int depth = 0;
        std::string lines;
        for (const TextItem& item : ProgramTextGenerator::generateProgramLines(rows, depth)) {
            lines += item.text;
        }
        const std::string bytes = deaf.bytes();
        // The generated program text is found as one run within the bytes sent. Each byte of that
        // run must carry exactly one pause, equal to the target's default delay.
        const std::size_t at = bytes.find(lines);
        ASSERT_NE(at, std::string::npos);
        for (std::size_t i = at; i < at + lines.size(); ++i) {
            EXPECT_EQ(deaf.wire()[i].pausesMs,
                      std::vector<std::int32_t>{DeviceManager::getInstance()->getDefaultDelayMs()});
        }
    }
}

}  // namespace
