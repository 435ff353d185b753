#pragma once
// Reader of skeleton JSON files (the common Spine 3.x JSON layout).
//
// What is read (anything else in the file is skipped):
//   "skeleton": { "width", "height" }                       optional
//   "bones":  [ { "name", "parent", "length", "x", "y", "rotation", "scaleX", "scaleY" } ]
//             every bone but the first names a parent listed before it
//   "slots":  [ { "name", "bone", "color": "RRGGBBAA", "attachment" } ]   in draw order
//   "skins":  { skin: { slot: { attachment: { ... } } } }    (3.x object form) or
//             [ { "name": skin, "attachments": { slot: { attachment: { ... } } } } ]
//      attachment: { "type": "region" (default), "name", "path", "x", "y", "rotation",
//                    "scaleX", "scaleY", "width", "height", "color" }
//      The atlas region is "path", else "name", else the attachment's key.
//      Other attachment types (mesh, bounding box, ...) are skipped.
//   "animations": { name: {
//       "bones": { bone: { "rotate":    [ { "time", "angle", "curve" } ],
//                          "translate": [ { "time", "x", "y", "curve" } ],
//                          "scale":     [ { "time", "x", "y", "curve" } ] } },
//       "slots": { slot: { "attachment": [ { "time", "name" } ],      name null = none
//                          "color":      [ { "time", "color", "curve" } ] } } } }
//   Curves: "stepped" holds a key's value until the next key; anything else
//   (including Bezier arrays) interpolates linearly. Rotations take the short
//   way round. Keys must be in time order (they are sorted if not).
//
// Scale multiplies every length: bone positions and lengths, translations,
// attachment positions and sizes. Angles and scales are not affected.
#include <memory>
#include <string>

namespace skel {

class Atlas;
class SkeletonData;

/// Parses skeleton JSON text. On failure returns null and sets `error` (a text
/// that does not parse: "parse error <source>: <what> at line L column C").
/// Attachments whose region the atlas lacks are kept (drawn as nothing); the
/// count of such, of timelines naming unknown bones or slots, and of numbers
/// out of their range (replaced by their defaults) goes into `warning` (""
/// when none). Names are found through hash maps, so reading is linear in the
/// size of the file. `scale` must be above 0 and at most 1000.
///
/// Ranges, in the file's units: positions and lengths within ±1e6 (lengths,
/// sizes 0 or more), angles within ±1e6 degrees, scales within ±1000, key
/// times from 0 to 1e5 s.
std::shared_ptr<SkeletonData> readSkeletonJson(const std::string& text, const std::shared_ptr<Atlas>& atlas,
                                               float scale, std::string& error, std::string* warning = nullptr,
                                               const std::string& source = "skeleton JSON");

/// Reads a skeleton JSON asset through the file utilities; logs one line
/// naming the file and returns null when it is missing or malformed.
std::shared_ptr<SkeletonData> readSkeletonJsonFile(const std::string& jsonFile, const std::shared_ptr<Atlas>& atlas,
                                                   float scale);

}  // namespace skel
