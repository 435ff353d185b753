#pragma once
// Typed reads of members of a parsed JSON object, with fallbacks.
//
// The types are strict: an integer member (2) is not a real (2.0) and the
// other way round, exactly as the JSON text wrote it. Every section reader of
// the game uses these functions or the same direct checks.
#include <string>

#include <rapidjson/document.h>

class JsonHelper {
public:
    /// The string if `value` is a JSON string, else "".
    static std::string getString(const rapidjson::Value& value);
    /// The member's string if `value` is an object with that string member, else "".
    static std::string getString(const rapidjson::Value& value, const char* key);
    /// The member's value if it is stored as an integer that fits an int, else -1.
    static int getInt(const rapidjson::Value& value, const char* key);
    /// The member's value if it is stored as a real (written with a fraction or
    /// an exponent) within the float range, else -1.0.
    static float getFloat(const rapidjson::Value& value, const char* key);

    // Direct reads used by the section readers: assign `out` only when the
    // member exists with the stated type; return whether it did.
    static bool readInt(const rapidjson::Value& value, const char* key, int& out);
    static bool readFloat(const rapidjson::Value& value, const char* key, float& out);
    static bool readString(const rapidjson::Value& value, const char* key, std::string& out);
    /// An integer member read as a flag (non-zero = true).
    static bool readIntFlag(const rapidjson::Value& value, const char* key, bool& out);

    /// The decimal integer at the start of `text` (leading white space and a
    /// sign allowed, as stream extraction reads it); 0 when it does not start
    /// with a number. Values beyond the int range are clamped.
    static int parseLeadingInt(const std::string& text);
};
