// fennick-board: a virtual board on a pseudo-terminal. Prints the port path
// on its first line, then what the board does as it happens; the board's
// answers go back on the port.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "board/Board.h"
#include "board/BoardPty.h"
#include "board/BoardRunner.h"
#include "board/BoardTarget.h"

namespace {

std::atomic<bool> stopRequested{false};

void onSignal(int) {
    stopRequested.store(true);
}

int usage(std::ostream& out, int status) {
    out << "usage: fennick-board [--target jam|latte] [--seconds N]\n"
           "  Runs a virtual board on a pseudo-terminal. The first line printed is the\n"
           "  port path to open; each later line is one thing the board did, with the\n"
           "  time in seconds since start, such as \"12.345 LED on\". What the board\n"
           "  prints (\"OK\", errors, PRINT output) is sent back on the port, each line\n"
           "  ended with CR LF; typed characters are not echoed.\n"
           "  --target   the board's firmware (default jam)\n"
           "  --seconds  exit after this many seconds (default: run until interrupted)\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    BoardTarget target = BoardTarget::jam;
    std::optional<double> limit;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return usage(std::cout, EXIT_SUCCESS);
        }
        if (i + 1 >= argc) {
            return usage(std::cerr, EXIT_FAILURE);
        }
        std::string value = argv[++i];
        if (arg == "--target") {
            std::optional<BoardTarget> named = boardTargetFromName(value);
            if (!named) {
                return usage(std::cerr, EXIT_FAILURE);
            }
            target = *named;
        } else if (arg == "--seconds") {
            char* end = nullptr;
            double seconds = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || seconds < 0) {
                return usage(std::cerr, EXIT_FAILURE);
            }
            limit = seconds;
        } else {
            return usage(std::cerr, EXIT_FAILURE);
        }
    }

    BoardPty pty;
    if (std::string error = pty.open(); !error.empty()) {
        std::cerr << "fennick-board: " << error << '\n';
        return EXIT_FAILURE;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::cout << pty.path() << std::endl;

    Board board(target);
    BoardRunner runner(board, pty, std::cout);
    runner.run(limit, stopRequested);
    return EXIT_SUCCESS;
}
