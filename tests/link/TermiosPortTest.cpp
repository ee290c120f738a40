#include "link/TermiosPort.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "link/SystemSerialBackend.h"
#include "link/testing/PseudoTerminal.h"

namespace {

TEST(TermiosPortTest, OpensAPseudoTerminalAt115200EightNoneOneRaw) {
    PseudoTerminal board;
    ASSERT_TRUE(board.isOpen());
    SystemSerialBackend backend;
    ASSERT_EQ(backend.openPort(board.slavePath()), SerialOpenStatus::opened);

    auto settings = board.slaveSettings();
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(cfgetospeed(&*settings), static_cast<speed_t>(B115200));
    EXPECT_EQ(cfgetispeed(&*settings), static_cast<speed_t>(B115200));
    EXPECT_EQ(settings->c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings->c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(settings->c_cflag & CLOCAL, 0u);
    EXPECT_EQ(settings->c_iflag & (IXON | IXOFF | INPCK | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(settings->c_oflag & OPOST, 0u) << "line feeds must not become CR LF";
    EXPECT_EQ(settings->c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

TEST(TermiosPortTest, ChangesCookedSettingsLeftByAnotherProgram) {
    PseudoTerminal board;
    ASSERT_TRUE(board.isOpen());
    {
        // Another program leaves the line at 9600 7E2 with output processing on.
        int fd = ::open(board.slavePath().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios settings{};
        ASSERT_EQ(tcgetattr(fd, &settings), 0);
        settings.c_cflag = (settings.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB;
        settings.c_oflag |= OPOST | ONLCR;
        cfsetospeed(&settings, B9600);
        cfsetispeed(&settings, B9600);
        ASSERT_EQ(tcsetattr(fd, TCSANOW, &settings), 0);
        ::close(fd);
    }
    TermiosPort port;
    ASSERT_EQ(port.open(board.slavePath()), SerialOpenStatus::opened);
    termios settings = *board.slaveSettings();
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B115200));
    EXPECT_EQ(settings.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);

    // With output processing off a line feed arrives as one byte.
    ASSERT_TRUE(port.writeByte('\n'));
    EXPECT_EQ(board.read(1), "\n");
}

TEST(TermiosPortTest, BytesArriveInOrderAndAClosedFarEndFailsTheNextWrite) {
    PseudoTerminal board;
    ASSERT_TRUE(board.isOpen());
    SystemSerialBackend backend;
    ASSERT_EQ(backend.openPort(board.slavePath()), SerialOpenStatus::opened);

    std::string sent;
    for (int value = 0; value < 256; ++value) {
        sent.push_back(static_cast<char>(value));
    }
    for (char byte : sent) {
        ASSERT_TRUE(backend.writeByte(static_cast<std::uint8_t>(byte)));
    }
    EXPECT_EQ(board.read(sent.size()), sent);

    board.closeMaster();
    EXPECT_FALSE(backend.writeByte('A'));
    EXPECT_FALSE(backend.writeByte('B'));
}

TEST(TermiosPortTest, APortThatStopsTakingBytesFailsTheWriteWithinTheBound) {
    PseudoTerminal board;  // nobody reads the master end: the line fills up
    ASSERT_TRUE(board.isOpen());
    SystemSerialBackend backend(std::chrono::milliseconds(30));
    ASSERT_EQ(backend.openPort(board.slavePath()), SerialOpenStatus::opened);
    // On a worker, so that a write that blocks for good fails the test instead of hanging it.
    auto filling = std::async(std::launch::async, [&backend] {
        std::size_t taken = 0;
        while (taken < (1u << 22) && backend.writeByte('x')) {
            ++taken;
        }
        return taken;
    });
    if (filling.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        board.closeMaster();  // pulls the blocked write out
        filling.wait();
        FAIL() << "a write blocked while the port took nothing";
    }
    std::size_t taken = filling.get();
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, 1u << 22) << "the line never filled";
    EXPECT_FALSE(backend.writeByte('y')) << "still full";

    // Once the board reads again the port takes bytes again.
    EXPECT_EQ(board.read(taken).size(), taken);
    EXPECT_TRUE(backend.writeByte('z'));
    EXPECT_EQ(board.read(1), "z");
}

TEST(TermiosPortTest, WritesFailWithoutAnOpenPortAndAfterAFailedReopen) {
    TermiosPort port;
    EXPECT_FALSE(port.writeByte('x'));

    PseudoTerminal board;
    ASSERT_EQ(port.open(board.slavePath()), SerialOpenStatus::opened);
    ASSERT_TRUE(port.writeByte('x'));
    // Every open closes what was open before, also when the new open fails.
    EXPECT_EQ(port.open("/dev/fennick-no-such-port"), SerialOpenStatus::notFound);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.writeByte('y'));
    EXPECT_EQ(board.read(1), "x");
}

TEST(TermiosPortTest, OpenFailuresAreToldApart) {
    struct Case {
        const char* path;
        SerialOpenStatus expected;
    };
    const Case cases[] = {
        {"/dev/fennick-no-such-port", SerialOpenStatus::notFound},
        {"", SerialOpenStatus::notFound},
        {"/dev/null", SerialOpenStatus::failed},  // exists, but is no terminal
    };
    for (const Case& c : cases) {
        TermiosPort port;
        EXPECT_EQ(port.open(c.path), c.expected) << c.path;
        EXPECT_FALSE(port.isOpen()) << c.path;
    }
}

TEST(TermiosPortTest, APortHeldByAnotherProgramIsBusyUntilReleased) {
    PseudoTerminal board;
    TermiosPort holder;
    ASSERT_EQ(holder.open(board.slavePath()), SerialOpenStatus::opened);

    TermiosPort second;
    EXPECT_EQ(second.open(board.slavePath()), SerialOpenStatus::busy);
    EXPECT_FALSE(second.writeByte('x'));

    // The holder's next open (of any port) lets go of this one.
    holder.open("/dev/fennick-no-such-port");
    EXPECT_EQ(second.open(board.slavePath()), SerialOpenStatus::opened);
}

TEST(TermiosPortTest, APortWithoutPermissionIsReportedAsSuch) {
    PseudoTerminal board;
    ASSERT_EQ(chmod(board.slavePath().c_str(), 0), 0);
    // The check runs in a child so that root can give up its privileges there
    // (root may open any device).
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(100);
        }
        TermiosPort port;
        _exit(static_cast<int>(port.open(board.slavePath())));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "could not drop privileges";
    EXPECT_EQ(static_cast<SerialOpenStatus>(WEXITSTATUS(status)), SerialOpenStatus::permissionDenied);
}

TEST(SystemSerialBackendTest, ListsUsbPortsWithDescriptionsAndNoLegacyConsoles) {
    SystemSerialBackend backend;
    auto ports = backend.listPorts();
    // A machine without any serial port lists nothing, which is no failure.
    ASSERT_TRUE(ports.has_value());
    for (const SerialPortInfo& port : *ports) {
        EXPECT_FALSE(port.name.empty());
        EXPECT_FALSE(port.description.empty()) << port.name;
        EXPECT_EQ(port.name.rfind("/dev/ttyS", 0), std::string::npos) << port.name;
    }
}

}  // namespace
