/*
 * Checks engine::Value readers: how numbers, bools and strings convert to int, double and string,
 * and the defaults returned for a mismatched type. It also checks that copies of nested containers
 * are independent and compare by content.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Value.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Each row is a value and what asInt, asDouble and asString must give. Doubles truncate, and
// out-of-range numbers clamp to the int limits: 2^40 gives the int maximum and -1e300 the minimum.
// Strings convert only when the whole text is a decimal number. Empty values and containers read
// as 0 and an empty string.
TEST(ValueTest, ReadersConvertNumbersAndDefaultOnMismatch) {
    struct Case {
        Value value;
        int asInt;
        double asDouble;
        std::string asString;
    };
    const Case cases[] = {
        {Value(42), 42, 42.0, "42"},
        {Value(-20), -20, -20.0, "-20"},
        {Value(100.7), 100, 100.7, "100.7"},
        {Value(-20.3), -20, -20.3, "-20.3"},  // truncated towards zero
        {Value(true), 1, 1.0, "true"},
        {Value("17"), 17, 17.0, "17"},
        {Value("1.5"), 1, 1.5, "1.5"},
        {Value("abc"), 0, 0.0, "abc"},
        {Value("12abc"), 0, 0.0, "12abc"},  // not a complete number
        {Value("0x10"), 0, 0.0, "0x10"},
        {Value(), 0, 0.0, ""},
        {Value(ValueVector{Value(1)}), 0, 0.0, ""},
        {Value(ValueMap{{"a", Value(1)}}), 0, 0.0, ""},
        {Value(int64_t{1} << 40), std::numeric_limits<int>::max(), 1099511627776.0, "1099511627776"},
        {Value(-1e300), std::numeric_limits<int>::min(), -1e300, "-1e+300"},
    };
    for (const auto& c : cases) {
        // Labelled by the expected string, so the rows expecting an empty string share one label.
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(ValueTest, ContainersReadAsEmptyWhenTheTypeDiffers) {
    Value number(3);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asValueVector().empty());
    Value list(ValueVector{Value("x"), Value(2)});
    EXPECT_EQ(list.asValueVector().size(), 2u);
    EXPECT_TRUE(list.asValueMap().empty());
}

// Giving copy a new vector leaves original at one element. == compares nested contents, so an
// equal value built afresh matches original.
TEST(ValueTest, CopiesAreDeepAndIndependent) {
    ValueMap inner{{"tab", Value(2)}};
    Value original(ValueVector{Value(inner)});
    Value copy = original;
    ValueVector changed = copy.asValueVector();
    changed.push_back(Value(5));
    copy = Value(changed);
    EXPECT_EQ(original.asValueVector().size(), 1u);
    EXPECT_EQ(copy.asValueVector().size(), 2u);
    EXPECT_EQ(original.asValueVector()[0].asValueMap().at("tab").asInt(), 2);
    EXPECT_FALSE(original == copy);
    EXPECT_TRUE(original == Value(ValueVector{Value(inner)}));
}

}  // namespace
