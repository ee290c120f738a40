#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "link/FennickCardSerialData.h"
#include "link/SerialBackend.h"
#include "link/SerialCallType.h"

// The serial ports of the machine, the one the user chose, and the link's
// port operations. The list and the choice belong to the main thread; the
// port operations (listing, opening, writing) may run on any thread.
class FennickCardSerialManager : public engine::Ref {
  public:
    // Created on first use, from any thread, and kept until the process ends.
    static FennickCardSerialManager* getInstance();

    bool init();

    // Lists the ports and takes the result as the new list (main thread);
    // done gets whether the listing worked, which is also returned.
    bool searchPorts(const std::function<void(bool)>& done);
    // The listing half of a search, for a worker thread.
    std::optional<std::vector<SerialPortInfo>> listPorts();
    // The main-thread half: the list becomes exactly the ports found, each
    // name once, in the order found; the chosen port stays chosen while it is
    // listed (else the first port is chosen) and is the one marked connected.
    void applyPortList(const std::vector<SerialPortInfo>& found);
    // The user picked the port at index: it becomes the chosen and connected
    // one, so that sends and stops go to it. An index outside the list changes nothing.
    void choosePort(std::int32_t index);

    // The chosen port when a send or stop may use it: listed and connected.
    std::optional<std::string> usablePortName() const;
    SerialOpenStatus openSelectedPort();
    SerialOpenStatus openPort(const std::string& portName);
    bool writeByte(std::uint8_t byte);
    // Acts once per process: the first call completes with true, later calls
    // do not complete at all. Always returns true.
    bool prepareLink(const std::function<void(bool)>& done);

    void setBackend(std::shared_ptr<SerialBackend> backend);
    std::shared_ptr<SerialBackend> backend() const;

    engine::Vector<FennickCardSerialData*> ports;
    std::int32_t selectedIndex = 0;
    // Entry points for outside requests, filled while an editor is open.
    std::function<void(SerialCallType)> serialCallHandler;
    std::array<std::function<void()>, 2> searchHandlers;
    // Who filled the slots, so that a closing editor does not empty the slots
    // a newer one filled.
    const void* slotsOwner = nullptr;

  private:
    FennickCardSerialManager() = default;
    void markChosenConnected();

    mutable std::mutex backendMutex_;
    std::shared_ptr<SerialBackend> backend_;
    std::atomic<bool> linkPrepared_{false};
};
