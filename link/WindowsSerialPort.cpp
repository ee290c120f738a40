#include "link/WindowsSerialPort.h"

#include <libserialport.h>
#include <windows.h>

#include <algorithm>

namespace {

// Why CreateFile refused the port, as libserialport leaves it in the
// thread's last error.
SerialOpenStatus statusFromLastError() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return SerialOpenStatus::notFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            // A COM port another program holds answers "access denied".
            return SerialOpenStatus::busy;
        default:
            return SerialOpenStatus::failed;
    }
}

bool applyLineSettings(sp_port* port) {
    return sp_set_baudrate(port, 115200) == SP_OK && sp_set_bits(port, 8) == SP_OK &&
           sp_set_parity(port, SP_PARITY_NONE) == SP_OK && sp_set_stopbits(port, 1) == SP_OK &&
           sp_set_flowcontrol(port, SP_FLOWCONTROL_NONE) == SP_OK;
}

}  // namespace

WindowsSerialPort::WindowsSerialPort(std::chrono::milliseconds writeTimeout) : writeTimeout_(writeTimeout) {}

WindowsSerialPort::~WindowsSerialPort() {
    close();
}

SerialOpenStatus WindowsSerialPort::open(const std::string& name) {
    std::lock_guard lock(mutex_);
    closeLocked();
    if (name.empty()) {
        return SerialOpenStatus::notFound;
    }
    sp_port* port = nullptr;
    if (sp_get_port_by_name(name.c_str(), &port) != SP_OK) {
        return SerialOpenStatus::notFound;
    }
    if (sp_open(port, SP_MODE_READ_WRITE) != SP_OK) {
        const SerialOpenStatus status = statusFromLastError();
        sp_free_port(port);
        return status;
    }
    if (!applyLineSettings(port)) {
        sp_close(port);
        sp_free_port(port);
        return SerialOpenStatus::failed;
    }
    // USB adapters want DTR and RTS raised; a port that cannot set them still
    // carries the bytes.
    sp_set_dtr(port, SP_DTR_ON);
    sp_set_rts(port, SP_RTS_ON);
    port_ = port;
    return SerialOpenStatus::opened;
}

bool WindowsSerialPort::writeByte(std::uint8_t byte) {
    std::lock_guard lock(mutex_);
    if (!port_) {
        return false;
    }
    // Blocking: the byte is handed to the driver before the next pause
    // starts, as a write() on a terminal does; a port that stops taking bytes
    // fails the write after writeTimeout instead of holding the transfer.
    const auto timeout =
        static_cast<unsigned int>(std::max<std::chrono::milliseconds::rep>(writeTimeout_.count(), 1));
    return sp_blocking_write(port_, &byte, 1, timeout) == 1;
}

std::string WindowsSerialPort::readAvailable() {
    std::lock_guard lock(mutex_);
    std::string received;
    if (!port_) {
        return received;
    }
    char buffer[256];
    // Only what the driver already holds is read, so the read returns at once
    // (libserialport's non-blocking read can report a read still in flight
    // as a failure). Bounded, so a device that floods the line cannot keep
    // the lock.
    for (int round = 0; round < 64; ++round) {
        const int waiting = sp_input_waiting(port_);
        if (waiting <= 0) {
            break;
        }
        const std::size_t wanted = std::min(sizeof buffer, static_cast<std::size_t>(waiting));
        const int count = sp_blocking_read(port_, buffer, wanted, 100);
        if (count <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(count));
    }
    return received;
}

void WindowsSerialPort::close() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

bool WindowsSerialPort::isOpen() const {
    std::lock_guard lock(mutex_);
    return port_ != nullptr;
}

bool WindowsSerialPort::exists(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    // QueryDosDevice knows every COM name, USB or not, without opening it.
    wchar_t target[512];
    std::wstring wide(name.begin(), name.end());
    return QueryDosDeviceW(wide.c_str(), target, sizeof target / sizeof target[0]) != 0;
}

void WindowsSerialPort::closeLocked() {
    if (port_) {
        sp_close(port_);
        sp_free_port(port_);
        port_ = nullptr;
    }
}
