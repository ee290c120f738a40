#include "link/ExtraSerialPorts.h"

#include <sys/stat.h>

#ifdef _WIN32
#include "link/WindowsSerialPort.h"
#endif

#include <algorithm>
#include <cstdlib>

void ExtraSerialPorts::append(std::vector<SerialPortInfo>& ports, std::string_view list,
                              const ExistsCheck& exists) {
    while (!list.empty()) {
        const std::size_t colon = list.find(separator);
        const std::string path(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        if (path.empty()) {
            continue;
        }
        const bool listed = std::any_of(ports.begin(), ports.end(),
                                        [&](const SerialPortInfo& port) { return port.name == path; });
        // A board that has gone away leaves its path behind in the variable:
        // offering it would only produce an open failure.
        if (!listed && exists(path)) {
            ports.push_back({path, description});
        }
    }
}

void ExtraSerialPorts::appendFromEnvironment(std::vector<SerialPortInfo>& ports) {
    const char* list = std::getenv(variableName);
    if (list == nullptr) {
        return;
    }
    append(ports, list, [](const std::string& path) {
#ifdef _WIN32
        return WindowsSerialPort::exists(path);
#endif
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    });
}
