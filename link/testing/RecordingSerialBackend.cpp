/*
 * Every member is guarded by one mutex, so a test can send from one thread and check from another.
 * The setters decide how listing, opening and writing answer. openPort and writeByte record what
 * was asked, pauser() attaches each pause to the last byte written, and the getters return copies.
 * clearRecord() empties the record but keeps the setup, the open state and any unread answer.
 */
#include "link/testing/RecordingSerialBackend.h"

#include <algorithm>
#include <utility>

RecordingSerialBackend::RecordingSerialBackend(std::vector<SerialPortInfo> ports)
    : ports_(std::move(ports)) {}

void RecordingSerialBackend::setPorts(std::vector<SerialPortInfo> ports) {
    std::lock_guard lock(mutex_);
    ports_ = std::move(ports);
}

void RecordingSerialBackend::setListingFails(bool fails) {
    std::lock_guard lock(mutex_);
    listingFails_ = fails;
}

void RecordingSerialBackend::setOpenStatus(SerialOpenStatus status) {
    std::lock_guard lock(mutex_);
    openStatus_ = status;
}

void RecordingSerialBackend::failFromWrite(std::size_t attempt) {
    std::lock_guard lock(mutex_);
    failFromWrite_ = attempt;
}

std::optional<std::vector<SerialPortInfo>> RecordingSerialBackend::listPorts() {
    std::lock_guard lock(mutex_);
    if (listingFails_) {
        return std::nullopt;
    }
    return ports_;
}

SerialOpenStatus RecordingSerialBackend::openPort(const std::string& portName) {
    std::lock_guard lock(mutex_);
    openedPorts_.push_back(portName);
    bool listed = std::any_of(ports_.begin(), ports_.end(),
                              [&](const SerialPortInfo& port) { return port.name == portName; });
    // A name missing from ports_ is notFound whatever setOpenStatus chose, and open_ follows only
    // the latest open, so a failed reopen stops later writes.
    SerialOpenStatus status = listed ? openStatus_ : SerialOpenStatus::notFound;
    open_ = status == SerialOpenStatus::opened;
    return status;
}

bool RecordingSerialBackend::writeByte(std::uint8_t byte) {
    std::lock_guard lock(mutex_);
    // Counted before the checks, so refused writes count too: after failFromWrite(3), attempts 1
    // and 2 go through and attempt 3 onward fail; 0 means never fail.
    ++writeAttempts_;
    // Like a real port, nothing goes out before a successful open.
    if (!open_ || (failFromWrite_ != 0 && writeAttempts_ >= failFromWrite_)) {
        return false;
    }
    wire_.push_back({byte, {}});
    if (answer_) {
        // The answerer runs while the lock is held, so it must not call back into this backend.
        unread_ += answer_(byte);
    }
    return true;
}

void RecordingSerialBackend::setAnswerer(Answerer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

void RecordingSerialBackend::answer(const std::string& bytes) {
    std::lock_guard lock(mutex_);
    unread_ += bytes;
}

bool RecordingSerialBackend::canRead() {
    std::lock_guard lock(mutex_);
    return open_ && answer_ != nullptr;
}

std::string RecordingSerialBackend::readAvailable() {
    std::lock_guard lock(mutex_);
    // Hands over everything unread and leaves the buffer empty, so each answered byte is read
    // exactly once.
    return std::exchange(unread_, std::string());
}

Pauser RecordingSerialBackend::pauser() {
    return [this](std::int32_t milliseconds) {
        std::lock_guard lock(mutex_);
        // A pause asked for before any byte was taken has no byte to attach to, so it goes to its
        // own list.
        if (wire_.empty()) {
            pausesBeforeFirstByte_.push_back(milliseconds);
        } else {
            wire_.back().pausesMs.push_back(milliseconds);
        }
    };
}

std::vector<WireByte> RecordingSerialBackend::wire() const {
    std::lock_guard lock(mutex_);
    return wire_;
}

std::string RecordingSerialBackend::bytes() const {
    std::lock_guard lock(mutex_);
    std::string result;
    for (const WireByte& wireByte : wire_) {
        result.push_back(static_cast<char>(wireByte.byte));
    }
    return result;
}

std::vector<std::string> RecordingSerialBackend::openedPorts() const {
    std::lock_guard lock(mutex_);
    return openedPorts_;
}

std::size_t RecordingSerialBackend::writeAttempts() const {
    std::lock_guard lock(mutex_);
    return writeAttempts_;
}

std::vector<std::int32_t> RecordingSerialBackend::pausesBeforeFirstByte() const {
    std::lock_guard lock(mutex_);
    return pausesBeforeFirstByte_;
}

std::int64_t RecordingSerialBackend::totalPauseMs() const {
    std::lock_guard lock(mutex_);
    std::int64_t total = 0;
    for (const WireByte& wireByte : wire_) {
        for (std::int32_t pause : wireByte.pausesMs) {
            total += pause;
        }
    }
    return total;
}

void RecordingSerialBackend::clearRecord() {
    std::lock_guard lock(mutex_);
    writeAttempts_ = 0;
    wire_.clear();
    pausesBeforeFirstByte_.clear();
    openedPorts_.clear();
}
