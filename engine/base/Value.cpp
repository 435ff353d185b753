/*
 * Holds one value of a changing type and converts it when it is read. `type_` decides which
 * storage counts: `num_`, `str_`, `vec_` or `map_`. The readers switch on it, sending text through
 * `parseNumber` and doubles through `toIntSaturated` or `formatDouble`. Each value owns its
 * containers, so a copy is deep, while a move takes them over and leaves the source null. The
 * invariant to keep is that a VECTOR has a `vec_` and a MAP has a `map_`, since editing and
 * comparing dereference them unchecked.
 */
#include "base/Value.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

// Allocated once and not freed, so references handed out stay valid while the process exits.
const ValueVector& emptyVector() {
    static const ValueVector* v = new ValueVector();
    return *v;
}
const ValueMap& emptyMap() {
    static const ValueMap* m = new ValueMap();
    return *m;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/// The string without surrounding white space.
std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Only `a` is lowered, and only for ASCII letters, so `b` must be given in lower case.
bool equalsNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

/// Parses a whole string as a number (white space around allowed). "true" /
/// "false" count as 1 / 0. False for anything else ("12abc", "", "abc").
bool parseNumber(const std::string& raw, double& out) {
    std::string s = trimmed(raw);
    if (s.empty()) return false;
    if (equalsNoCase(s, "true")) { out = 1.0; return true; }
    if (equalsNoCase(s, "false")) { out = 0.0; return true; }
    // Integers first so that big values keep their exact digits.
    errno = 0;
    char* end = nullptr;
    long long ll = std::strtoll(s.c_str(), &end, 10);
    // Succeeds only if the whole text was used and nothing overflowed. "2.5" stops at the point
    // and "99999999999999999999" sets errno, so both go on to `strtod`.
    if (end && *end == '\0' && errno == 0) { out = static_cast<double>(ll); return true; }
    errno = 0;
    end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // Exponents and infinities are accepted here: "1e3" reads as 1000. The text "nan" is refused.
    if (!end || *end != '\0' || std::isnan(d)) return false;
    out = d;
    return true;
}

/// A double cut towards zero into int, saturating at the int range; NaN is 0.
int toIntSaturated(double d) {
    if (std::isnan(d)) return 0;
    // The limits are tested before the cast, because casting a double outside the int range is
    // undefined behaviour. Inside it, 2.9 gives 2 and -2.9 gives -2.
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

/// Shortest text that reads back as the same double ("0.1", not "0.10000000000000001").
std::string formatDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    // Whole numbers print in full ("10000000000", not "1e+10").
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return buf;
    }
    // A value that came from a float reads best at float precision (0.1f -> "0.1").
    float f = static_cast<float>(d);
    // True when the double is exactly a float. 0.1f is held as about 0.100000001490116, yet one
    // digit already reads back as the same float, so the loop stops at "0.1". Nine digits are
    // enough for every float.
    if (static_cast<double>(f) == d) {
        for (int precision = 1; precision <= 9; ++precision) {
            std::snprintf(buf, sizeof buf, "%.*g", precision, d);
            if (std::strtof(buf, nullptr) == f) return buf;
        }
    }
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        // Seventeen digits identify every double, so the loop ends with text that reads back the
        // same.
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

}  // namespace

Value::Value(int v) : type_(Type::INTEGER) { num_.i = v; }
Value::Value(float v) : type_(Type::FLOAT) { num_.f = v; }
Value::Value(double v) : type_(Type::FLOAT) { num_.f = v; }
Value::Value(bool v) : type_(Type::BOOLEAN) { num_.b = v; }
// Without this overload a string literal would convert to bool, which C++ prefers to building a
// `std::string`. A null pointer becomes an empty string.
Value::Value(const char* v) : type_(Type::STRING), str_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::STRING), str_(std::move(v)) {}
Value::Value(ValueVector v) : type_(Type::VECTOR), vec_(new ValueVector(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::MAP), map_(new ValueMap(std::move(v))) {}

Value::Value(const Value& o) : type_(o.type_), num_(o.num_), str_(o.str_) {
    // Copies the whole tree below this value, so later edits to one side do not show in the other.
    if (o.vec_) vec_.reset(new ValueVector(*o.vec_));
    if (o.map_) map_.reset(new ValueMap(*o.map_));
}

Value::Value(Value&& o) noexcept
    : type_(o.type_), num_(o.num_), str_(std::move(o.str_)), vec_(std::move(o.vec_)), map_(std::move(o.map_)) {
    // The source has lost its containers, so it must not keep a VECTOR or MAP tag.
    o.type_ = Type::NONE;
    o.num_ = {};
}

Value& Value::operator=(const Value& o) {
    if (this == &o) return *this;
    Value copy(o);  // copy first: `o` may live inside this value's vector or map
    *this = std::move(copy);
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this == &o) return *this;
    // Move out of `o` before dropping our own contents, which may own `o`.
    Type t = o.type_;
    auto n = o.num_;
    std::string s = std::move(o.str_);
    std::unique_ptr<ValueVector> v = std::move(o.vec_);
    std::unique_ptr<ValueMap> m = std::move(o.map_);
    o.type_ = Type::NONE;
    o.num_ = {};
    // From here on `o` must not be touched. In `v = std::move(v.asValueVector()[0])` it is an
    // element of our own vector, which is destroyed when `vec_` is replaced below.
    type_ = t;
    num_ = n;
    str_ = std::move(s);
    vec_ = std::move(v);
    map_ = std::move(m);
    return *this;
}

Value::~Value() = default;

void Value::reset() {
    type_ = Type::NONE;
    num_ = {};
    str_.clear();
    vec_.reset();
    map_.reset();
}

int Value::asInt() const {
    switch (type_) {
        case Type::INTEGER: return num_.i;
        case Type::FLOAT: return toIntSaturated(num_.f);
        case Type::BOOLEAN: return num_.b ? 1 : 0;
        case Type::STRING: {
            double d = 0.0;
            return parseNumber(str_, d) ? toIntSaturated(d) : 0;
        }
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::INTEGER: return num_.i;
        case Type::FLOAT: return num_.f;
        case Type::BOOLEAN: return num_.b ? 1.0 : 0.0;
        case Type::STRING: {
            double d = 0.0;
            return parseNumber(str_, d) ? d : 0.0;
        }
        default: return 0.0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (type_) {
        case Type::INTEGER: return num_.i != 0;
        // NaN differs from 0 but reads as false.
        case Type::FLOAT: return num_.f != 0.0 && !std::isnan(num_.f);
        case Type::BOOLEAN: return num_.b;
        case Type::STRING: {
            std::string s = trimmed(str_);
            // `parseNumber` does not know "yes", so it is tested here. Other words, such as "no",
            // fail to parse and give false, as "0.0" does by its value.
            if (equalsNoCase(s, "yes")) return true;
            double d = 0.0;
            return parseNumber(s, d) && d != 0.0;
        }
        default: return false;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::INTEGER: return std::to_string(num_.i);
        case Type::FLOAT: return formatDouble(num_.f);
        case Type::BOOLEAN: return num_.b ? "true" : "false";
        case Type::STRING: return str_;
        default: return std::string();
    }
}

const ValueVector& Value::asValueVector() const { return vec_ ? *vec_ : emptyVector(); }
const ValueMap& Value::asValueMap() const { return map_ ? *map_ : emptyMap(); }

ValueVector& Value::asValueVector() {
    // Switching type throws the old contents away, so references into a former map or string die
    // here.
    if (type_ != Type::VECTOR) {
        reset();
        type_ = Type::VECTOR;
        vec_.reset(new ValueVector());
    }
    return *vec_;
}

ValueMap& Value::asValueMap() {
    if (type_ != Type::MAP) {
        reset();
        type_ = Type::MAP;
        map_.reset(new ValueMap());
    }
    return *map_;
}

bool Value::operator==(const Value& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::NONE: return true;
        case Type::INTEGER: return num_.i == o.num_.i;
        case Type::FLOAT: return num_.f == o.num_.f;
        case Type::BOOLEAN: return num_.b == o.num_.b;
        case Type::STRING: return str_ == o.str_;
        // Compares element by element through this same operator, so the types must match at every
        // depth.
        case Type::VECTOR: return *vec_ == *o.vec_;
        case Type::MAP: return *map_ == *o.map_;
    }
    return false;
}

const Value& valueAt(const ValueMap& map, const std::string& key) {
    static const Value* null = new Value();
    // `find` does not insert a missing key as `operator[]` would. Every miss returns the same
    // shared null value.
    auto it = map.find(key);
    return it == map.end() ? *null : it->second;
}

}  // namespace eng
