/*
 * Checks BoardTransfer writing a card program byte by byte to a serial board through a recording
 * backend. It covers the exact bytes, the pause after each and which are echoed for each code
 * target, and the early ends on a refused write or a stop request. It also covers ports that
 * cannot be opened, a catalogue failure mid-send, and the localized error records handed to the
 * error callback. Segment lists describe the expected traffic and are expanded by wireOf and
 * echoOf for comparison. The fixture saves and restores the shared device target and language
 * around each test.
 */
#include "link/BoardTransfer.h"

#include <gtest/gtest.h>

#include "cards/CardSet.h"
#include "cards/CodeTarget.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "link/TransferErrors.h"
#include "link/testing/RecordingSerialBackend.h"

namespace {

constexpr const char* portName = "/dev/ttyUSB0";

// One text as it should reach the board: every byte followed by pauseMs (no
// pause when 0), and shown on the panel when echo is set.
struct Segment {
    std::string text;
    std::int32_t pauseMs;
    bool echo;
};

// Expands segments to one WireByte per character, each holding a single pause when pauseMs is
// positive; a segment with pause 0 gives bytes with empty pause lists.
std::vector<WireByte> wireOf(const std::vector<Segment>& segments) {
    std::vector<WireByte> wire;
    for (const Segment& segment : segments) {
        for (char byte : segment.text) {
            WireByte wireByte{static_cast<std::uint8_t>(byte), {}};
            if (segment.pauseMs > 0) {
                wireByte.pausesMs.push_back(segment.pauseMs);
            }
            wire.push_back(wireByte);
        }
    }
    return wire;
}

// Joins, in order, the texts of echoed segments only; this is what the echo callback must have
// received.
std::string echoOf(const std::vector<Segment>& segments) {
    std::string echoed;
    for (const Segment& segment : segments) {
        if (segment.echo) {
            echoed += segment.text;
        }
    }
    return echoed;
}

// The set is stored as its numeric value; value is the card's optional parameter text.
StatementCard card(CardSet set, std::uint32_t index, std::string value = "") {
    return {static_cast<std::uint32_t>(set), index, std::move(value)};
}

ProgramRows rowsOf(const std::vector<std::pair<std::size_t, StatementCard>>& cards) {
    ProgramRows rows;
    for (const auto& [row, statement] : cards) {
        rows.setCard(row, statement);
    }
    return rows;
}

// The commands of both targets around the program lines, as the board must see them.
const std::vector<Segment> jamBefore = {
    {"\x1b", 500, false},
    {"\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n", 50, false},
    {"\n\n\n\n\nNEW\r\n", 50, true},
};
const std::vector<Segment> jamAfter = {
    {"SAVE 0", 60, true},
    {"\n", 1000, true},
    {"RUN\r\n", 50, true},
};
const std::vector<Segment> latteBefore = {
    {" ", 20, false},
    {"ms\nled(0)\nout(0)\nexit()\n", 5, false},
    {"cat uart > .\n", 5, false},
    {"var i=0;var o=0;\n", 5, true},
};
const std::vector<Segment> latteAfter = {
    {"while(uart()!=-1){led(0);out(0);}\n", 5, false},
    {"\x04\n", 2000, false},
    {"ms .\n", 5, false},
};

// before is taken by value, so the shared command lists stay unchanged.
std::vector<Segment> around(std::vector<Segment> before, const std::vector<Segment>& lines,
                            const std::vector<Segment>& after) {
    before.insert(before.end(), lines.begin(), lines.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

struct Outcome {
    int errors = 0;
    int dones = 0;
    // Keeps only the last error passed, so when errors is above 1 the earlier ones are lost.
    FennickAppsError error;
};

class BoardTransferTest : public testing::Test {
  protected:
    // Target and language live in shared singletons, so they are saved here and put back in
    // TearDown. Language 0 gives the English messages the tests compare.
    void SetUp() override {
        savedTarget = device->currentTarget;
        savedLanguage = LocalizedResources::getInstance()->language;
        LocalizedResources::getInstance()->setLanguage(0);
    }
    void TearDown() override {
        device->currentTarget = savedTarget;
        LocalizedResources::getInstance()->setLanguage(savedLanguage);
    }

    void useTarget(CodeTarget target) { device->currentTarget = static_cast<std::int32_t>(target); }

    // Each echoed byte also records how many bytes the port had been written at that moment;
    // expectEchoesPrecedeTheirBytes uses this to check ordering.
    BoardTransfer makeTransfer(Pauser pause) {
        return BoardTransfer(
            port, portName, std::move(pause),
            [this](const std::string& byte) {
                echoed += byte;
                bytesWrittenAtEcho.push_back(port.wire().size());
            },
            stopRequested);
    }

    // Without a pauser of its own, the send uses the port's recording one, whose pauses are
    // compared in port.wire() alongside the bytes.
    Outcome send(const ProgramRowsView& rows, Pauser pause = nullptr) {
        Outcome outcome;
        BoardTransfer transfer = makeTransfer(pause ? std::move(pause) : port.pauser());
        transfer.runSend(
            rows, braceDepth,
            [&](FennickAppsError e) {
                ++outcome.errors;
                outcome.error = std::move(e);
            },
            [&] { ++outcome.dones; });
        return outcome;
    }

    Outcome stop() {
        Outcome outcome;
        BoardTransfer transfer = makeTransfer(port.pauser());
        transfer.runStop(
            [&](FennickAppsError e) {
                ++outcome.errors;
                outcome.error = std::move(e);
            },
            [&] { ++outcome.dones; });
        return outcome;
    }

    // Every echo must be asked for before its byte is written.
    void expectEchoesPrecedeTheirBytes() {
        // For echo i, the byte at the recorded write count is the next to go out, so it must equal
        // the echoed character, and the counts must never decrease. A count equal to the total
        // means that byte was not written yet, so only the bound is checked then.
        std::string all = port.bytes();
        std::size_t searchFrom = 0;
        for (std::size_t i = 0; i < echoed.size(); ++i) {
            std::size_t at = bytesWrittenAtEcho[i];
            ASSERT_LE(at, all.size());
            if (at < all.size()) {
                EXPECT_EQ(all[at], echoed[i]) << "echo " << i;
            }
            EXPECT_GE(at, searchFrom);
            searchFrom = at;
        }
    }

    DeviceManager* device = DeviceManager::getInstance();
    std::int32_t savedTarget = 0;
    int savedLanguage = 0;
    RecordingSerialBackend port{std::vector<SerialPortInfo>{{portName, "board"}}};
    // Shared with each transfer; setting it asks a running send to end.
    std::atomic<bool> stopRequested{false};
    int braceDepth = 7;  // left over from an earlier send; every send starts again from 0
    std::string echoed;
    std::vector<std::size_t> bytesWrittenAtEcho;
};

struct WireCase {
    const char* name;
    CodeTarget target;
    ProgramRows rows;
    std::vector<Segment> expected;
};

std::vector<WireCase> sendCases() {
    return {
        {"jam, empty field", CodeTarget::jam, ProgramRows(), around(jamBefore, {}, jamAfter)},
        {"jam, small program", CodeTarget::jam,
         rowsOf(
             {{0, card(CardSet::basic, 0)}, {1, card(CardSet::full, 2, "2")}, {3, card(CardSet::basic, 5)}}),
         around(jamBefore,
                {{"10 LED 1\r\n", 50, true}, {"20 WAIT 120\r\n", 50, true}, {"40 GOTO @LOOP\r\n", 50, true}},
                jamAfter)},
        {"latte, empty field", CodeTarget::latte, ProgramRows(), around(latteBefore, {}, latteAfter)},
        {"latte, small program", CodeTarget::latte,
         rowsOf({{0, card(CardSet::full, 4)},
                 {1, card(CardSet::basic, 0)},
                 {2, card(CardSet::basic, 2)},
                 {3, card(CardSet::full, 5)}}),
         around(latteBefore,
                {{"i=0;\nwhile(i<3){\n", 5, true},
                 {"  led(1);\n", 5, true},
                 {"  sleep(1000);\n", 5, true},
                 {"i=i+1;\n}\n", 5, true}},
                latteAfter)},
    };
}

TEST_F(BoardTransferTest, SendWritesEveryByteWithItsPauseAndEchoesOnlyEchoedTexts) {
    for (const WireCase& c : sendCases()) {
        SCOPED_TRACE(c.name);
        port.clearRecord();
        echoed.clear();
        bytesWrittenAtEcho.clear();
        // Set back to the same leftover for each case, so each send must show it starts from 0
        // again.
        braceDepth = 7;
        useTarget(c.target);

        Outcome outcome = send(c.rows);

        EXPECT_EQ(outcome.dones, 1);
        EXPECT_EQ(outcome.errors, 0);
        EXPECT_EQ(port.openedPorts(), std::vector<std::string>{portName});
        EXPECT_EQ(port.wire(), wireOf(c.expected));
        EXPECT_EQ(echoed, echoOf(c.expected));
        // No pause is taken before the first byte goes out.
        EXPECT_TRUE(port.pausesBeforeFirstByte().empty());
        expectEchoesPrecedeTheirBytes();
    }
}

// After the interrupt's own pause, the reset goes out with no pauses, and a stop echoes nothing.
TEST_F(BoardTransferTest, StopWritesTheInterruptWithItsPauseThenTheResetWithoutPauses) {
    struct Case {
        CodeTarget target;
        std::vector<Segment> expected;
    };
    const Case cases[] = {
        {CodeTarget::jam,
         {{"\x1b", 500, false}, {"\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n", 0, false}}},
        {CodeTarget::latte, {{" ", 20, false}, {"ms\nled(0)\nout(0)\nexit()\n", 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.target));
        port.clearRecord();
        useTarget(c.target);
        Outcome outcome = stop();
        EXPECT_EQ(outcome.dones, 1);
        EXPECT_EQ(outcome.errors, 0);
        EXPECT_EQ(port.wire(), wireOf(c.expected));
        EXPECT_EQ(echoed, "");
    }
}

TEST_F(BoardTransferTest, AByteRefusedEndsTheSendThereWithConnectionFailed) {
    useTarget(CodeTarget::jam);
    ProgramRows rows = rowsOf({{0, card(CardSet::basic, 0)}, {2, card(CardSet::basic, 1)}});
    const std::vector<WireByte> full =
        wireOf(around(jamBefore, {{"10 LED 1\r\n", 50, true}, {"30 LED 0\r\n", 50, true}}, jamAfter));
    // The interrupt, the reset, the header, a program line, the last byte.
    for (std::size_t failing :
         {std::size_t{1}, std::size_t{2}, std::size_t{55}, std::size_t{65}, full.size()}) {
        // failFromWrite(n) makes the n-th write fail: n - 1 bytes reach the wire and n attempts
        // are made. One writeFailure record is reported, with no done.
        SCOPED_TRACE(failing);
        port.clearRecord();
        port.failFromWrite(failing);
        Outcome outcome = send(rows);

        EXPECT_EQ(outcome.errors, 1);
        EXPECT_EQ(outcome.dones, 0);
        EXPECT_EQ(outcome.error, (FennickAppsError{"Failed", "Connection failed.", true, true, true}));
        EXPECT_EQ(port.writeAttempts(), failing) << "nothing is tried after the refused byte";
        EXPECT_EQ(port.wire(),
                  std::vector<WireByte>(full.begin(), full.begin() + static_cast<long>(failing - 1)));
    }
}

TEST_F(BoardTransferTest, AStopRequestEndsTheSendRightAfterTheNextByteWithoutAMessage) {
    useTarget(CodeTarget::jam);
    const std::vector<WireByte> full = wireOf(around(jamBefore, {}, jamAfter));
    // The request arrives during the pause after byte k; byte k + 1 still goes out.
    for (std::size_t k : {std::size_t{1}, std::size_t{9}, std::size_t{20}}) {
        // With the request set during the k-th pause, byte k + 1 is still written. The send then
        // ends before that byte's pause, and the error callback gets a default-constructed record
        // instead of a message.
        SCOPED_TRACE(k);
        port.clearRecord();
        stopRequested = false;
        Pauser recording = port.pauser();
        std::size_t pauses = 0;
        Outcome outcome = send(ProgramRows(), [&](std::int32_t ms) {
            recording(ms);
            if (++pauses == k) {
                stopRequested = true;
            }
        });

        EXPECT_EQ(outcome.errors, 1);
        EXPECT_EQ(outcome.dones, 0);
        EXPECT_EQ(outcome.error, FennickAppsError{});
        std::vector<WireByte> expected(full.begin(), full.begin() + static_cast<long>(k + 1));
        expected.back().pausesMs.clear();  // it ends before the pause of the last byte
        EXPECT_EQ(port.wire(), expected);
        EXPECT_EQ(port.writeAttempts(), k + 1);
    }
}

TEST_F(BoardTransferTest, AStopRequestedBeforeTheFirstByteStillEndsAfterOneByte) {
    useTarget(CodeTarget::latte);
    // The flag is only acted on after a byte, so latte's first byte still goes out.
    stopRequested = true;
    Outcome outcome = send(ProgramRows());
    EXPECT_EQ(outcome.error, FennickAppsError{});
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(port.bytes(), " ");
}

TEST_F(BoardTransferTest, APortThatCannotBeOpenedWritesNothingAndSaysWhy) {
    struct Case {
        SerialOpenStatus status;
        std::string message;
    };
    // Every open failure gives the same record, and permission denied adds the hint; neither send
    // nor stop writes a byte.
    const Case cases[] = {
        {SerialOpenStatus::notFound, "Please connect again."},
        {SerialOpenStatus::busy, "Please connect again."},
        {SerialOpenStatus::failed, "Please connect again."},
        {SerialOpenStatus::permissionDenied, "Please connect again.\n" + TransferErrors::permissionHint()},
    };
    useTarget(CodeTarget::jam);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        port.setOpenStatus(c.status);
        port.clearRecord();
        const FennickAppsError expected{"Failed", c.message, true, true, true};
        Outcome sent = send(ProgramRows());
        EXPECT_EQ(sent.errors, 1);
        EXPECT_EQ(sent.dones, 0);
        EXPECT_EQ(sent.error, expected);
        Outcome stopped = stop();
        EXPECT_EQ(stopped.errors, 1);
        EXPECT_EQ(stopped.dones, 0);
        EXPECT_EQ(stopped.error, expected);
        EXPECT_EQ(port.writeAttempts(), 0u);
    }
}

TEST_F(BoardTransferTest, ABoardUnpluggedBeforePlayIsNotFound) {
    useTarget(CodeTarget::jam);
    // With no ports listed, the board counts as not found.
    port.setPorts({});
    Outcome outcome = send(ProgramRows());
    EXPECT_EQ(outcome.error.message, "Please connect again.");
    EXPECT_TRUE(outcome.error.searchAgain) << "the board may come back under another name";
    EXPECT_EQ(port.writeAttempts(), 0u);
}

TEST_F(BoardTransferTest, ACatalogueFailureMidSendIsReportedOnceAndNotThrown) {
    useTarget(CodeTarget::jam);
    // A saved program naming a card set that does not exist.
    ProgramRows rows = rowsOf({{0, card(CardSet::basic, 0)}, {1, {9, 0, ""}}});
    Outcome outcome = send(rows);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.dones, 0);
    EXPECT_EQ(outcome.error.message, "Connection failed.");
    EXPECT_EQ(port.bytes().substr(port.bytes().size() - 10), "10 LED 1\r\n") << "stops before the bad row";

    // Target 5 is not one the stop knows, so the stop fails as well.
    device->currentTarget = 5;
    Outcome stopped = stop();
    EXPECT_EQ(stopped.errors, 1);
    EXPECT_EQ(stopped.dones, 0);
}

// Empty text writes nothing and succeeds, and the zero byte ends the text, so C is never written.
// Pauses of 0 and -1 record none, echo is off for D, and error is left as given.
TEST_F(BoardTransferTest, WriteTextStopsAtAZeroByteAndWritesNothingForEmptyText) {
    ASSERT_EQ(port.openPort(portName), SerialOpenStatus::opened);
    BoardTransfer transfer = makeTransfer(port.pauser());
    FennickAppsError error{"untouched", "", true, false, false};
    EXPECT_TRUE(transfer.writeText(50, true, error, ""));
    EXPECT_TRUE(transfer.writeText(0, true, error, std::string("AB\0C", 4)));
    EXPECT_TRUE(transfer.writeText(-1, false, error, "D"));
    EXPECT_EQ(port.wire(), (std::vector<WireByte>{{'A', {}}, {'B', {}}, {'D', {}}}));
    EXPECT_EQ(echoed, "AB");
    EXPECT_EQ(error.messageTitle, "untouched");
}

TEST_F(BoardTransferTest, MessagesInJapaneseAndEnglish) {
    struct Case {
        int language;
        FennickAppsError openFailure;
        FennickAppsError writeFailure;
        std::string permissionDeniedMessage;
    };
    const Case cases[] = {
        {LocalizedResources::japanese,
         {"しっぱい", "せつぞくしなおしてください。", true, true, true},
         {"しっぱい", "せつぞくにしっぱいしました。", true, true, true},
         "せつぞくしなおしてください。\nLinux では、ターミナルで「sudo usermod -aG dialout $USER」を "
         "じっこうして、ログインしなおしてください。"},
        {0,
         {"Failed", "Please connect again.", true, true, true},
         {"Failed", "Connection failed.", true, true, true},
         "Please connect again.\nOn Linux, run \"sudo usermod -aG dialout $USER\" in a terminal, then log "
         "out "
         "and in again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Each language's texts must match both the TransferErrors records and the one a failed
        // transfer reports.
        LocalizedResources::getInstance()->setLanguage(c.language);
        EXPECT_EQ(TransferErrors::openFailure(SerialOpenStatus::notFound), c.openFailure);
        EXPECT_EQ(TransferErrors::openFailure(SerialOpenStatus::busy), c.openFailure);
        EXPECT_EQ(TransferErrors::writeFailure(), c.writeFailure);
        EXPECT_EQ(TransferErrors::openFailure(SerialOpenStatus::permissionDenied).message,
                  c.permissionDeniedMessage);

        // The records a transfer hands over carry the same texts.
        port.clearRecord();
        port.failFromWrite(1);
        useTarget(CodeTarget::jam);
        EXPECT_EQ(send(ProgramRows()).error, c.writeFailure);
        // Set back to 0 before the next language's round.
        port.failFromWrite(0);
    }
}

}  // namespace
