#pragma once
// Reader for XML property lists (Apple's plist 1.0 DTD): dict, array, string,
// integer, real, true, false, date (as string), data (as base64 string).
#include <string>

#include "base/Value.h"

namespace eng {

/// Parses plist XML text; the root dictionary, or an empty map (logged) when
/// the text is not a plist whose root is a dictionary.
ValueMap parsePlist(const std::string& xml, const std::string& nameForLog = "");
/// Reads an asset through FileUtils and parses it; empty map when missing or broken.
ValueMap readPlistFile(const std::string& assetName);

}  // namespace eng
