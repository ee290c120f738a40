#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Board.h"
#include "link/Pauser.h"
#include "link/SerialBackend.h"

// A port with the modelled board at its far end, in the test's own time: a
// byte written reaches the board at once, a pause moves the board's clock,
// and what the board prints can be read back. It can lose one byte on the
// way (a garbled line) and fail from a write on (the cable pulled).
class ModelBoardPort : public SerialBackend {
  public:
    explicit ModelBoardPort(BoardTarget target) : board(target) {}

    std::optional<std::vector<SerialPortInfo>> listPorts() override { return {{{name, "IchigoJam"}}}; }
    SerialOpenStatus openPort(const std::string& portName) override {
        open = portName == name;
        return open ? SerialOpenStatus::opened : SerialOpenStatus::notFound;
    }
    bool writeByte(std::uint8_t byte) override {
        ++written;
        if (!open || (failFrom != 0 && written >= failFrom)) {
            return false;
        }
        wire.push_back(static_cast<char>(byte));
        if (written != dropAt) {
            board.receive(byte);
        }
        return true;
    }
    bool canRead() override { return open && answers; }
    std::string readAvailable() override { return answers ? board.takeOutput() : std::string(); }

    Pauser pauser() {
        return [this](std::int32_t ms) {
            pausedMs += ms;
            board.advance(ms / 1000.0);
        };
    }

    static constexpr const char* name = "/dev/ttyMODEL";
    Board board;
    bool open = false;
    bool answers = true;
    // 1-based number of the write that is lost on the way; 0: none.
    std::size_t dropAt = 0;
    std::size_t failFrom = 0;
    std::size_t written = 0;
    std::int64_t pausedMs = 0;
    std::string wire;
};
