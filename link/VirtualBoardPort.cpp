#include "link/VirtualBoardPort.h"

#include <algorithm>
#include <chrono>

#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"

namespace {

std::int64_t steadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

VirtualBoardPort::VirtualBoardPort(std::shared_ptr<SerialBackend> machine, Clock clock, TargetSource target)
    : machine_(std::move(machine)),
      clock_(clock ? std::move(clock) : Clock(steadyMicros)),
      target_(target ? std::move(target)
                     : TargetSource([] { return DeviceManager::getInstance()->currentTarget; })) {}

std::string VirtualBoardPort::description() {
    return LocalizedResources::getInstance()->pick("バーチャルボード", "Virtual board");
}

std::size_t VirtualBoardPort::preferNewRealPort(const std::vector<std::string>& before,
                                                const std::vector<std::string>& after, std::size_t chosen) {
    if (chosen >= after.size() || !isVirtual(after[chosen])) {
        return chosen;
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (!isVirtual(after[i]) && std::find(before.begin(), before.end(), after[i]) == before.end()) {
            return i;
        }
    }
    return chosen;
}

std::optional<std::vector<SerialPortInfo>> VirtualBoardPort::listPorts() {
    // A failed listing of the machine's ports still offers the board on screen.
    std::vector<SerialPortInfo> ports = machine_->listPorts().value_or(std::vector<SerialPortInfo>{});
    ports.erase(std::remove_if(ports.begin(), ports.end(),
                               [](const SerialPortInfo& port) { return isVirtual(port.name); }),
                ports.end());
    ports.push_back({portName, description()});
    return ports;
}

SerialOpenStatus VirtualBoardPort::openPort(const std::string& name) {
    if (!isVirtual(name)) {
        virtualOpen_ = false;
        return machine_->openPort(name);
    }
    virtualOpen_ = true;
    wire_->takeReplies();  // answers to an earlier transfer are not for this one
    wire_->push({VirtualWire::Kind::opened, 0, clock_(), target_()});
    return SerialOpenStatus::opened;
}

bool VirtualBoardPort::writeByte(std::uint8_t byte) {
    if (!virtualOpen_) {
        return machine_->writeByte(byte);
    }
    wire_->push({VirtualWire::Kind::byte, byte, clock_(), 0});
    return true;
}

bool VirtualBoardPort::canRead() {
    return virtualOpen_ ? wire_->answering() : machine_->canRead();
}

std::string VirtualBoardPort::readAvailable() {
    return virtualOpen_ ? wire_->takeReplies() : machine_->readAvailable();
}
