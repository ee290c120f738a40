#pragma once

#include <string>

#include "engine/core/Ref.h"

// One serial port found by a search.
class FennickCardSerialData : public engine::Ref {
  public:
    static FennickCardSerialData* create(const std::string& portName, const std::string& portDescription);

    FennickCardSerialData() = default;
    bool init(const std::string& name, const std::string& description);

    std::string portName;
    std::string portDescription;
    // Sends and stops go only to a port marked so: the chosen one.
    bool connected = false;
};
