#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
// Ordered by key so that a written property list is the same every time.
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

// A property-list value: nothing, a boolean, an integer, a real, a string, an
// array or a dictionary. The as...() readers never fail: a missing or
// mismatched value reads as 0, "" or an empty container, so data read from
// disk can be looked at without checking every type first.
class Value {
  public:
    enum class Type { none, boolean, integer, real, string, vector, map };

    Value() = default;
    Value(bool value);
    Value(int value);
    Value(int64_t value);
    Value(uint64_t value);
    Value(float value);
    Value(double value);
    Value(const char* value);
    Value(std::string value);
    Value(ValueVector value);
    Value(ValueMap value);

    Value(const Value& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::none; }

    // Numbers convert between each other (a real is truncated towards zero and
    // clamped to the int range); a string is read only when it is a complete
    // decimal number in the C locale.
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    // Moves the container out (empty when of another type); the value is left empty.
    ValueVector takeValueVector();
    ValueMap takeValueMap();

    bool operator==(const Value& other) const;

  private:
    Type type_ = Type::none;
    bool boolean_ = false;
    int64_t integer_ = 0;
    double real_ = 0;
    std::string string_;
    std::unique_ptr<ValueVector> vector_;
    std::unique_ptr<ValueMap> map_;
};

}  // namespace engine
