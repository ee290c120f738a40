#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/SerialBackend.h"
#include "link/VirtualWire.h"

// The machine's ports plus one more, always listed last: the board drawn in
// the editor. Opening it closes nothing real; the bytes a transfer then
// writes go onto a wire in memory, stamped with the moment they were written,
// for the main thread to feed to the modelled board. The send code is the
// same for both, so the board on screen gets the same bytes at the same pace
// as a real one.
class VirtualBoardPort : public SerialBackend {
  public:
    static constexpr const char* portName = "virtual-board";
    // Microseconds on a steady clock; tests give one that their pauser moves.
    using Clock = std::function<std::int64_t()>;
    using TargetSource = std::function<int()>;

    // target: the code target a transfer is for, read when the port opens;
    // empty takes the target service's current one.
    explicit VirtualBoardPort(std::shared_ptr<SerialBackend> machine, Clock clock = {},
                              TargetSource target = {});

    static bool isVirtual(const std::string& name) { return name == portName; }
    // "バーチャルボード" or "Virtual board", for the system's language.
    static std::string description();
    // The port list's rule: when the board on screen was chosen and a search
    // finds a real port that the list did not hold before (a board plugged
    // in), the real one is chosen; a real port the child left for the board
    // on screen does not take the choice back. Returns the index to choose.
    static std::size_t preferNewRealPort(const std::vector<std::string>& before,
                                         const std::vector<std::string>& after, std::size_t chosen);

    std::optional<std::vector<SerialPortInfo>> listPorts() override;
    SerialOpenStatus openPort(const std::string& name) override;
    bool writeByte(std::uint8_t byte) override;
    bool canRead() override;
    std::string readAvailable() override;

    const std::shared_ptr<VirtualWire>& wire() const { return wire_; }
    SerialBackend& machine() { return *machine_; }

  private:
    std::shared_ptr<SerialBackend> machine_;
    Clock clock_;
    TargetSource target_;
    std::shared_ptr<VirtualWire> wire_ = std::make_shared<VirtualWire>();
    std::atomic<bool> virtualOpen_{false};
};
