/*
 * Looks up members of a JSON object by key and converts them only when the stored type matches the
 * requested one. The read functions report failure and leave the output untouched; the numeric get
 * functions build on them by presetting -1. Keyed lookups share one helper, so a value that is not
 * an object behaves like an object without the key. parseLeadingInt works on plain text instead,
 * for names that begin with a number.
 */
#include "data/JsonHelper.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>

namespace {

// The object test must come first, because FindMember may only be called on an object. The result
// points into the caller's JSON value and is valid only while that stays unchanged.
const rapidjson::Value* member(const rapidjson::Value& value, const char* key) {
    if (!value.IsObject() || key == nullptr) return nullptr;
    auto it = value.FindMember(key);
    if (it == value.MemberEnd()) return nullptr;
    return &it->value;
}

}  // namespace

std::string JsonHelper::getString(const rapidjson::Value& value) {
    if (!value.IsString()) return "";
    return std::string(value.GetString(), value.GetStringLength());
}

std::string JsonHelper::getString(const rapidjson::Value& value, const char* key) {
    const rapidjson::Value* m = member(value, key);
    return m != nullptr ? getString(*m) : std::string();
}

int JsonHelper::getInt(const rapidjson::Value& value, const char* key) {
    int out = -1;
    readInt(value, key, out);
    return out;
}

float JsonHelper::getFloat(const rapidjson::Value& value, const char* key) {
    float out = -1.f;
    readFloat(value, key, out);
    return out;
}

bool JsonHelper::readInt(const rapidjson::Value& value, const char* key, int& out) {
    const rapidjson::Value* m = member(value, key);
    if (m == nullptr || !m->IsInt()) return false;
    out = m->GetInt();
    return true;
}

bool JsonHelper::readFloat(const rapidjson::Value& value, const char* key, float& out) {
    const rapidjson::Value* m = member(value, key);
    // IsDouble holds only for numbers written with a fraction or an exponent.
    if (m == nullptr || !m->IsDouble()) return false;
    // A real beyond the float range has no float value: read as mistyped.
    const double v = m->GetDouble();
    // Written as a negated range test so that NaN fails too; 1e39 is refused because FLT_MAX is
    // about 3.4e38.
    if (!(v >= -FLT_MAX && v <= FLT_MAX)) return false;
    out = static_cast<float>(v);
    return true;
}

bool JsonHelper::readString(const rapidjson::Value& value, const char* key, std::string& out) {
    const rapidjson::Value* m = member(value, key);
    if (m == nullptr || !m->IsString()) return false;
    out.assign(m->GetString(), m->GetStringLength());
    return true;
}

bool JsonHelper::readIntFlag(const rapidjson::Value& value, const char* key, bool& out) {
    int v = 0;
    // JSON true and false are not integers, so they leave the flag unchanged.
    if (!readInt(value, key, v)) return false;
    out = v != 0;
    return true;
}

int JsonHelper::parseLeadingInt(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    // strtol leaves end at begin when it finds no digits, so "abc" gives 0, while "12_x" stops at
    // the underscore and gives 12.
    if (end == begin) return 0;
    // Needed where long is wider than int: 3000000000 then arrives intact and becomes INT_MAX.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}
