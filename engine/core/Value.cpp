/*
 * Conversions behind Value's never-failing readers. Every payload field exists side by side and
 * type_ chooses which one is read; containers sit behind unique_ptr, so copies deep-copy them.
 * Integer and real readers go through asInt64 and asDouble, strings through parseNumber, and
 * results outside a target range are clamped, never wrapped.
 */
#include "engine/core/Value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace engine {
namespace {

// Returned by reference when a value holds no container, so the reference stays valid for the
// whole program.
const ValueVector emptyVector;
const ValueMap emptyMap;

// Reads a whole string as a decimal number, independent of the locale.
std::optional<double> parseNumber(const std::string& text) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // Leading spaces and tabs are skipped but trailing ones are not: " 2.5" reads 2.5, "2.5 " does
    // not.
    while (begin < end && (*begin == ' ' || *begin == '\t')) {
        ++begin;
    }
    // from_chars rejects a plus sign, so one is skipped here.
    if (begin < end && *begin == '+') {
        ++begin;
    }
    double result = 0;
    auto [stop, error] = std::from_chars(begin, end, result, std::chars_format::general);
    // Also rejects overflow such as "1e400" and the infinity and NaN spellings that from_chars
    // accepts.
    if (error != std::errc() || stop != end || !std::isfinite(result)) {
        return std::nullopt;
    }
    return result;
}

// Saturates at the int64 limits; 9.2e18 sits just under the maximum, so every value between the
// bounds fits when truncated. Example: -3.7 gives -3, 1e19 gives the maximum, NaN gives 0.
int64_t clampToInt64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9.2e18) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value <= -9.2e18) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

}  // namespace

Value::Value(bool value) : type_(Type::boolean), boolean_(value) {}
Value::Value(int value) : type_(Type::integer), integer_(value) {}
Value::Value(int64_t value) : type_(Type::integer), integer_(value) {}
// Values above the int64 maximum saturate to it, so 2^63 reads as the maximum rather than a
// negative.
Value::Value(uint64_t value)
    : type_(Type::integer),
      integer_(value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(value)) {}
Value::Value(float value) : type_(Type::real), real_(value) {}
Value::Value(double value) : type_(Type::real), real_(value) {}
// A null pointer gives an empty string.
Value::Value(const char* value) : type_(Type::string), string_(value ? value : "") {}
Value::Value(std::string value) : type_(Type::string), string_(std::move(value)) {}
Value::Value(ValueVector value)
    : type_(Type::vector), vector_(std::make_unique<ValueVector>(std::move(value))) {}
Value::Value(ValueMap value) : type_(Type::map), map_(std::make_unique<ValueMap>(std::move(value))) {}

// Every field is copied, the unused ones included; containers get fresh copies so the two values
// share nothing.
Value::Value(const Value& other)
    : type_(other.type_),
      boolean_(other.boolean_),
      integer_(other.integer_),
      real_(other.real_),
      string_(other.string_),
      vector_(other.vector_ ? std::make_unique<ValueVector>(*other.vector_) : nullptr),
      map_(other.map_ ? std::make_unique<ValueMap>(*other.map_) : nullptr) {}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copy first and move in after, so a copy that throws leaves this value unchanged.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value::~Value() = default;

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::boolean:
            return boolean_ ? 1 : 0;
        case Type::integer:
            return integer_;
        case Type::real:
            return clampToInt64(real_);
        case Type::string: {
            auto number = parseNumber(string_);
            return number ? clampToInt64(*number) : 0;
        }
        default:
            return 0;
    }
}

int Value::asInt() const {
    // Clamps the 64-bit result: 3e9 from any source reads as INT_MAX.
    int64_t wide = asInt64();
    if (wide > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (wide < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(wide);
}

double Value::asDouble() const {
    switch (type_) {
        case Type::boolean:
            return boolean_ ? 1 : 0;
        case Type::integer:
            return static_cast<double>(integer_);
        case Type::real:
            return real_;
        case Type::string:
            return parseNumber(string_).value_or(0);
        default:
            return 0;
    }
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (type_) {
        case Type::boolean:
            return boolean_;
        case Type::integer:
            return integer_ != 0;
        case Type::real:
            return real_ != 0;
        case Type::string:
            // Only exact lowercase words count: "yes" and "0.5" are true, "YES", "no" and "abc"
            // false.
            return string_ == "true" || string_ == "yes" || parseNumber(string_).value_or(0) != 0;
        default:
            return false;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::boolean:
            return boolean_ ? "true" : "false";
        case Type::integer:
            return std::to_string(integer_);
        case Type::real: {
            char buffer[64];
            // to_chars without a format writes the shortest text that reads back as the same
            // double, e.g. 0.1 as "0.1", independent of the locale.
            auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, real_);
            return error == std::errc() ? std::string(buffer, end) : std::string();
        }
        case Type::string:
            return string_;
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    return vector_ ? *vector_ : emptyVector;
}

const ValueMap& Value::asValueMap() const {
    return map_ ? *map_ : emptyMap;
}

ValueVector Value::takeValueVector() {
    // The value is reset afterwards so no moved-from container stays behind; it reads as none.
    ValueVector taken = vector_ ? std::move(*vector_) : ValueVector();
    *this = Value();
    return taken;
}

ValueMap Value::takeValueMap() {
    ValueMap taken = map_ ? std::move(*map_) : ValueMap();
    *this = Value();
    return taken;
}

bool Value::operator==(const Value& other) const {
    // Types must match first, so integer 1 and real 1.0 differ; reals use ==, so NaN never equals
    // itself.
    if (type_ != other.type_) {
        return false;
    }
    switch (type_) {
        case Type::none:
            return true;
        case Type::boolean:
            return boolean_ == other.boolean_;
        case Type::integer:
            return integer_ == other.integer_;
        case Type::real:
            return real_ == other.real_;
        case Type::string:
            return string_ == other.string_;
        case Type::vector:
            return *vector_ == *other.vector_;
        case Type::map:
            return *map_ == *other.map_;
    }
    return false;
}

}  // namespace engine
