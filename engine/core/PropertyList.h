#pragma once

#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace engine {

// Conversion between property-list values and the standard XML property-list
// text, through libplist. Parsing never fails loudly: anything that is not a
// well-formed XML property list with the expected root, or that nests deeper
// than maxDepth, gives nullopt.
class PropertyList {
  public:
    static constexpr int maxDepth = 64;

    static std::string toXml(const Value& root);
    static std::optional<ValueMap> parseMap(const std::string& xml);
    static std::optional<ValueVector> parseVector(const std::string& xml);
    // The root value of any type, or nullopt when the text cannot be read.
    static std::optional<Value> parse(const std::string& xml);
};

}  // namespace engine
