// Starts the fennick-board command, types on its port in real time and reads
// what it reports. Every wait is a poll with a deadline.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class BoardProcess {
  public:
    explicit BoardProcess(std::vector<std::string> args) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        args.insert(args.begin(), FENNICK_BOARD_COMMAND);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, FENNICK_BOARD_COMMAND, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        out_ = pipeFds[0];
    }

    ~BoardProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) {
            ::close(out_);
        }
    }

    bool started() const { return pid_ > 0; }

    // The next whole line of output, or "" when none came by the deadline.
    std::string line(Clock::time_point deadline) {
        for (;;) {
            std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            if (!readUntil(deadline)) {
                return "";
            }
        }
    }

    // Lines up to and including the first that ends with the text.
    std::vector<std::string> linesUntil(const std::string& ending, Clock::time_point deadline) {
        std::vector<std::string> lines;
        for (std::string next = line(deadline); !next.empty(); next = line(deadline)) {
            lines.push_back(next);
            if (next.size() >= ending.size() &&
                next.compare(next.size() - ending.size(), ending.size(), ending) == 0) {
                break;
            }
        }
        return lines;
    }

    // Waits for the command to exit on its own; its status, or -1.
    int exitStatus(Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            readUntil(std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
        }
        return -1;
    }

  private:
    bool readUntil(Clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd readable{out_, POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        char chunk[256];
        ssize_t got = ::read(out_, chunk, sizeof chunk);
        if (got <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

// Writes each byte, then waits the pause by polling the port for the
// board's answer, which it collects.
std::string typeWithPauses(int port, const std::string& bytes, std::chrono::milliseconds pause) {
    std::string answer;
    for (char byte : bytes) {
        EXPECT_EQ(::write(port, &byte, 1), 1);
        Clock::time_point until = Clock::now() + pause;
        for (auto left = pause; left.count() > 0;
             left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now())) {
            pollfd readable{port, POLLIN, 0};
            if (poll(&readable, 1, static_cast<int>(left.count())) > 0) {
                char chunk[128];
                ssize_t got = ::read(port, chunk, sizeof chunk);
                if (got > 0) {
                    answer.append(chunk, static_cast<std::size_t>(got));
                }
            }
        }
    }
    return answer;
}

// Reads the port until the text ends with the ending or the deadline passes.
std::string readUntilEnding(int port, std::string text, const std::string& ending,
                            Clock::time_point deadline) {
    auto ended = [&] {
        return text.size() >= ending.size() &&
               text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
    };
    while (!ended()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd readable{port, POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        char chunk[128];
        ssize_t count = ::read(port, chunk, sizeof chunk);
        if (count <= 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return text;
}

TEST(FennickBoardCommand, RunsTheBoardOnAPseudoTerminal) {
    BoardProcess board({"--target", "jam", "--seconds", "2"});
    ASSERT_TRUE(board.started());
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);

    std::string path = board.line(deadline);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    int port = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0) << path;
    termios settings{};
    ASSERT_EQ(tcgetattr(port, &settings), 0);
    cfmakeraw(&settings);
    tcsetattr(port, TCSANOW, &settings);

    std::string answers =
        typeWithPauses(port, "LED 1\r\nBEEP 20\r\nLDE 0\r\n", std::chrono::milliseconds(20));
    std::vector<std::string> lines = board.linesUntil("prints Syntax error", deadline);
    answers = readUntilEnding(port, answers, "Syntax error\r\n", deadline);
    ::close(port);

    std::vector<std::string> events;
    double last = 0;
    for (const std::string& line : lines) {
        std::size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        double time = std::stod(line.substr(0, space));
        EXPECT_GE(time, last) << "events come out in time order";
        last = time;
        events.push_back(line.substr(space + 1));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"LED on", "prints OK", "beep tone 20 for 3 frames",
                                                "prints OK", "prints Syntax error"}));
    // 23 bytes 20 ms apart take 0.46 s to type: the board's clock follows the
    // wall clock, so the last answer cannot be stamped earlier.
    EXPECT_GT(last, 0.4);
    // The board sends its answers back on the port, and nothing of the typing.
    EXPECT_EQ(answers, "OK\r\nOK\r\nSyntax error\r\n");
    EXPECT_EQ(board.exitStatus(deadline + std::chrono::seconds(1)), 0) << "--seconds ends it";
}

TEST(FennickBoardCommand, LogsATonePlayedByManyBeepsOnceWithItsWholeLength) {
    BoardProcess board({"--target", "jam", "--seconds", "3"});
    ASSERT_TRUE(board.started());
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(3);
    std::string path = board.line(deadline);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    int port = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0) << path;

    // Thirty beeps a frame apart: one tone from the first to three frames
    // after the last.
    std::string answers =
        typeWithPauses(port, "FOR I=1 TO 30:BEEP:WAIT 1:NEXT\n", std::chrono::milliseconds(20));
    std::vector<std::string> lines = board.linesUntil("prints OK", deadline);
    answers = readUntilEnding(port, answers, "OK\r\n", deadline);
    ::close(port);
    std::vector<std::string> events;
    for (const std::string& line : lines) {
        events.push_back(line.substr(line.find(' ') + 1));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"beep tone 10 for 32 frames", "prints OK"}));
    EXPECT_EQ(answers, "OK\r\n");
}

TEST(FennickBoardCommand, RefusesUnknownOptions) {
    BoardProcess board({"--target", "pascal"});
    ASSERT_TRUE(board.started());
    EXPECT_EQ(board.exitStatus(Clock::now() + std::chrono::seconds(2)), 1);
}

}  // namespace
