#pragma once
// Reads a text asset for the skeleton runtime with exactly one log line when
// it cannot: a missing file is reported here, a refused name (absolute, "..")
// by the file utilities themselves.
#include <string>

#include "base/Log.h"
#include "io/FileUtils.h"

namespace skel {

inline bool readAssetText(const std::string& name, const char* what, std::string& out) {
    out.clear();
    eng::FileUtils& fu = eng::FileUtils::getInstance();
    if (!eng::FileUtils::isSafeAssetName(name)) {
        fu.fullPathForFilename(name);  // logs the refusal
        return false;
    }
    if (fu.fullPathForFilename(name).empty()) {
        eng::logWarning("skeleton: %s '%s' not found", what, name.c_str());
        return false;
    }
    out = fu.getStringFromFile(name);
    if (out.empty()) {
        eng::logWarning("skeleton: %s '%s' is empty", what, name.c_str());
        return false;
    }
    return true;
}

}  // namespace skel
