#include "link/SystemSerialBackend.h"

#include <libserialport.h>

#include "link/ExtraSerialPorts.h"

namespace {

std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}

// The USB product string is what is printed on the adapter's box; the
// manufacturer and libserialport's own description are fall-backs, and a
// port with none of them is still offered under its own name.
std::string describe(const sp_port* port, const std::string& name) {
    for (const std::string& candidate :
         {text(sp_get_port_usb_product(port)), text(sp_get_port_usb_manufacturer(port)),
          text(sp_get_port_description(port))}) {
        if (!candidate.empty()) {
            return candidate;
        }
    }
    return name;
}

}  // namespace

SystemSerialBackend::SystemSerialBackend(std::chrono::milliseconds writeTimeout) : port_(writeTimeout) {}

std::optional<std::vector<SerialPortInfo>> SystemSerialBackend::listPorts() {
    sp_port** list = nullptr;
    if (sp_list_ports(&list) != SP_OK) {
        return std::nullopt;
    }
    std::vector<SerialPortInfo> ports;
    for (sp_port** entry = list; entry && *entry; ++entry) {
        // The board only ever comes through a USB adapter; the legacy on-board
        // /dev/ttyS* consoles would only be noise in the list.
        if (sp_get_port_transport(*entry) != SP_TRANSPORT_USB) {
            continue;
        }
        std::string name = text(sp_get_port_name(*entry));
        if (name.empty()) {
            continue;
        }
        ports.push_back({name, describe(*entry, name)});
    }
    sp_free_port_list(list);
    ExtraSerialPorts::appendFromEnvironment(ports);
    return ports;
}

SerialOpenStatus SystemSerialBackend::openPort(const std::string& portName) {
    return port_.open(portName);
}

bool SystemSerialBackend::writeByte(std::uint8_t byte) {
    return port_.writeByte(byte);
}

bool SystemSerialBackend::canRead() {
    return port_.isOpen();
}

std::string SystemSerialBackend::readAvailable() {
    return port_.readAvailable();
}
