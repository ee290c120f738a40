#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "link/SerialPortInfo.h"

// Port paths named outside the system's own listing, such as a virtual board
// on a pseudo-terminal: the listing never shows those, so a person names them
// in FENNICK_EXTRA_PORTS, separated as PATH is. Each one is offered while its path
// exists, after the system's ports and never twice.
class ExtraSerialPorts {
  public:
    static constexpr const char* variableName = "FENNICK_EXTRA_PORTS";
    static constexpr const char* description = "Virtual board";
    // Windows paths hold colons ("C:\\", "\\\\.\\COM10"), so the list splits on ';' there.
#ifdef _WIN32
    static constexpr char separator = ';';
#else
    static constexpr char separator = ':';
#endif

    using ExistsCheck = std::function<bool(const std::string& path)>;

    // Appends to ports the paths of list that exist and are not listed yet.
    static void append(std::vector<SerialPortInfo>& ports, std::string_view list, const ExistsCheck& exists);
    // The same with the environment's list and the file system.
    static void appendFromEnvironment(std::vector<SerialPortInfo>& ports);
};
