#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "link/Pauser.h"
#include "link/SerialBackend.h"
#include "link/testing/WireByte.h"

// A port backend in memory for tests: lists the ports it is given, opens or
// refuses as told, can fail from the n-th write on (a cable pulled mid-send),
// and records every byte taken together with the pauses that followed it
// (through pauser()).
class RecordingSerialBackend : public SerialBackend {
  public:
    explicit RecordingSerialBackend(std::vector<SerialPortInfo> ports = {});

    void setPorts(std::vector<SerialPortInfo> ports);
    void setListingFails(bool fails);
    // What every following open answers when the port is listed; an unlisted
    // port is always notFound.
    void setOpenStatus(SerialOpenStatus status);
    // The write attempt with this 1-based number and every later one fail.
    void failFromWrite(std::size_t attempt);
    // Makes the port one that can be read: answer gets every byte taken and
    // returns what the far end sends back for it (often nothing). Without
    // one, the port cannot be read, as a backend without reading.
    using Answerer = std::function<std::string(std::uint8_t byte)>;
    void setAnswerer(Answerer answer);
    // Bytes the far end sends now, not in answer to one byte (a board's clock moved).
    void answer(const std::string& bytes);

    std::optional<std::vector<SerialPortInfo>> listPorts() override;
    SerialOpenStatus openPort(const std::string& portName) override;
    bool writeByte(std::uint8_t byte) override;
    bool canRead() override;
    std::string readAvailable() override;

    // A pauser that records into this backend instead of sleeping.
    Pauser pauser();

    std::vector<WireByte> wire() const;
    std::string bytes() const;
    std::vector<std::string> openedPorts() const;
    std::size_t writeAttempts() const;
    // Pauses asked for before any byte was written (a transfer should ask for none).
    std::vector<std::int32_t> pausesBeforeFirstByte() const;
    std::int64_t totalPauseMs() const;
    void clearRecord();

  private:
    mutable std::mutex mutex_;
    std::vector<SerialPortInfo> ports_;
    bool listingFails_ = false;
    SerialOpenStatus openStatus_ = SerialOpenStatus::opened;
    std::size_t failFromWrite_ = 0;
    bool open_ = false;
    std::size_t writeAttempts_ = 0;
    std::vector<WireByte> wire_;
    std::vector<std::int32_t> pausesBeforeFirstByte_;
    std::vector<std::string> openedPorts_;
    Answerer answer_;
    std::string unread_;
};
