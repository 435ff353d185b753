#pragma once
// A small dynamic value: what property lists, tile-map object properties and
// similar key-value data hold. Reading a value as another type converts where
// it makes sense and otherwise gives 0 / "" / false:
//  - a string reads as a number only when the whole text (white space around
//    allowed) is a number: "12" -> 12, " 2.5 " -> 2.5, "12abc" -> 0; "true" /
//    "false" read as 1 / 0;
//  - a float reads as int cut towards zero and saturated at the int range;
//  - as bool: non-zero numbers, "true", "yes" and non-zero numeric text are true;
//  - as string: ints in decimal, floats in the shortest text that reads back
//    the same, bools as "true" / "false"; vectors and maps as "".
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, INTEGER, FLOAT, BOOLEAN, STRING, VECTOR, MAP };

    Value() = default;
    Value(int v);
    Value(float v);
    Value(double v);
    Value(bool v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    /// The vector / map held; an empty one for other types.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    /// The vector / map held, for editing; a value of another type becomes an empty one first.
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    /// Same type and same contents: Value(1) != Value(1.0) != Value("1").
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    void reset();
    Type type_ = Type::NONE;
    union {
        int i;
        double f;
        bool b;
    } num_{};
    std::string str_;
    std::unique_ptr<ValueVector> vec_;
    std::unique_ptr<ValueMap> map_;
};

/// Looks `key` up in `map`; a null Value when absent.
const Value& valueAt(const ValueMap& map, const std::string& key);

}  // namespace eng
