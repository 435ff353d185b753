/*
 * Pins down how a Value converts, copies, moves and compares, and how log lines reach an installed
 * sink. Conversions that make no sense are expected to give a quiet default such as 0, false or
 * empty text. The Value tests build what they need locally, while the log tests work through a
 * sink shared by the whole process, so the order of installing, logging and clearing matters
 * there.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "base/Value.h"
#include "IoTestSupport.h"

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

TEST(Value, ReadsAcrossTypes) {
    struct Case {
        Value v;
        int asInt;
        double asDouble;
        bool asBool;
        const char* asString;
    };
    // Fractions are cut toward zero (-2.75 gives -2) and numbers beyond int stop at its limits.
    // Text counts as a number only when all of it parses, blanks around it aside: " 2.5 " gives
    // 2.5 but "12abc" gives 0. "yes" is true as a word even though it reads as 0.
    const Case cases[] = {
        {Value(), 0, 0.0, false, ""},
        {Value(12), 12, 12.0, true, "12"},
        {Value(-7), -7, -7.0, true, "-7"},
        {Value(0), 0, 0.0, false, "0"},
        {Value(2.75), 2, 2.75, true, "2.75"},
        {Value(-2.75), -2, -2.75, true, "-2.75"},
        {Value(0.1f), 0, static_cast<double>(0.1f), true, "0.1"},
        {Value(1e10), INT_MAX, 1e10, true, "10000000000"},
        {Value(-1e10), INT_MIN, -1e10, true, "-10000000000"},
        {Value(true), 1, 1.0, true, "true"},
        {Value(false), 0, 0.0, false, "false"},
        {Value("12"), 12, 12.0, true, "12"},
        {Value(" 2.5 "), 2, 2.5, true, " 2.5 "},
        {Value("12abc"), 0, 0.0, false, "12abc"},
        {Value("abc"), 0, 0.0, false, "abc"},
        {Value(""), 0, 0.0, false, ""},
        {Value("true"), 1, 1.0, true, "true"},
        {Value("FALSE"), 0, 0.0, false, "FALSE"},
        {Value("yes"), 0, 0.0, true, "yes"},
        {Value("0"), 0, 0.0, false, "0"},
        {Value("99999999999"), INT_MAX, 99999999999.0, true, "99999999999"},
        {Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
        {Value(ValueMap{{"a", Value(1)}}), 0, 0.0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.v.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.asDouble);
        EXPECT_FLOAT_EQ(c.v.asFloat(), static_cast<float>(c.asDouble));
        EXPECT_EQ(c.v.asBool(), c.asBool);
        EXPECT_EQ(c.v.asString(), c.asString);
    }
}

TEST(Value, NanNeverBecomesANumber) {
    Value nan(std::nan(""));
    EXPECT_EQ(nan.asInt(), 0);
    // NaN compares unequal to zero, so a bare `!= 0` test would give true here.
    EXPECT_FALSE(nan.asBool());
    // The C library's strtod accepts "nan", so text needs its own check.
    EXPECT_EQ(Value("nan").asInt(), 0);
    EXPECT_EQ(Value("nan").asDouble(), 0.0);
}

TEST(Value, CopiesAreDeepAndIndependent) {
    ValueMap inner{{"k", Value("v")}};
    Value a(ValueVector{Value(1), Value(inner)});
    Value b = a;
    // Edits two levels down, where a copy sharing its inner map would change `a` too.
    b.asValueVector()[1].asValueMap()["k"] = Value(5);
    EXPECT_EQ(a.asValueVector()[1].asValueMap().at("k").asString(), "v");
    EXPECT_EQ(b.asValueVector()[1].asValueMap().at("k").asInt(), 5);
    EXPECT_NE(a, b);

    Value moved = std::move(b);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(moved.asValueVector().size(), 2u);
}

TEST(Value, AssigningAChildToItsParentIsSafe) {
    Value v(ValueVector{Value(ValueVector{Value(7)})});
    // [[7]] becomes [7]. Freeing the old contents before taking the source would read a destroyed
    // element.
    v = v.asValueVector()[0];  // the source lives inside the target
    ASSERT_EQ(v.getType(), Value::Type::VECTOR);
    ASSERT_EQ(v.asValueVector().size(), 1u);
    EXPECT_EQ(v.asValueVector()[0].asInt(), 7);

    Value w(ValueMap{{"m", Value(ValueMap{{"x", Value(3)}})}});
    w = std::move(w.asValueMap()["m"]);
    EXPECT_EQ(eng::valueAt(w.asValueMap(), "x").asInt(), 3);
}

TEST(Value, ContainersOfOtherTypesReadEmpty) {
    // Const matters: the non-const map access below changes the value's type.
    const Value s("text");
    EXPECT_TRUE(s.asValueVector().empty());
    EXPECT_TRUE(s.asValueMap().empty());
    Value editable(3);
    editable.asValueMap()["a"] = Value(1);  // turns into a map for editing
    EXPECT_EQ(editable.getType(), Value::Type::MAP);
    EXPECT_EQ(eng::valueAt(editable.asValueMap(), "a").asInt(), 1);
}

TEST(Value, EqualityNeedsTheSameType) {
    EXPECT_EQ(Value(1), Value(1));
    // Both read as 1 through asInt, yet equality does not convert.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(true), Value(1));
    EXPECT_EQ(Value(), Value());
    EXPECT_EQ(Value(ValueMap{{"a", Value(1)}}), Value(ValueMap{{"a", Value(1)}}));
}

TEST(Value, ValueAtGivesNullForMissingKeys) {
    ValueMap m{{"a", Value(1)}};
    EXPECT_EQ(eng::valueAt(m, "a").asInt(), 1);
    EXPECT_TRUE(eng::valueAt(m, "b").isNull());
}

TEST(Log, SinkGetsFormattedLinesWithoutNewline) {
    iotest::LogCapture cap;
    eng::log("value %d of %s\n", 3, "x");
    std::string longText(3000, 'a');
    eng::log("%s", longText.c_str());
    ASSERT_EQ(cap.lines.size(), 2u);
    EXPECT_EQ(cap.lines[0], "value 3 of x");
    EXPECT_EQ(cap.lines[1], longText);  // longer than any stack buffer
}

TEST(Log, SinkThatLogsDoesNotRecurse) {
    int calls = 0;
    // The sink holds a reference to the local `calls`, so it must be cleared before this test
    // returns.
    eng::setLogSink(
        [&](const std::string&) {
            ++calls;
            eng::log("from inside the sink");
        },
        true);
    // One outer line gives one call; the nested log does not re-enter the sink.
    eng::log("outer");
    eng::clearLogSink();
    EXPECT_EQ(calls, 1);
}
