/*
 * Loads sprite sheets from property lists and hands out their frames by name or alias. A sheet
 * passes through addSpriteFramesWithFile, which finds its texture, and
 * addSpriteFramesWithDictionary, which reads one of four layouts, drops unusable frames and stores
 * the rest. frames_ owns one reference per frame, aliases_ maps a second name to a frame name, and
 * framesOfFile_ records which names each sheet added, so that a sheet is read once and can be
 * removed as a unit.
 */
#include "2d/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "2d/SpriteFrame.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/Plist.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace eng {

namespace {

/// Every number of a packer string such as "{{1,2},{3,4}}", in order.
int parseNumbers(const std::string& s, float* out, int max) {
    // Braces, commas and spaces are skipped, so nesting is not checked: "{{1,2},{3,4}}" gives 1,
    // 2, 3, 4 and returns 4. Reading stops once max numbers are found, and whatever follows is
    // ignored.
    int n = 0;
    const char* p = s.c_str();
    while (*p && n < max) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot is not a number; stepping over it keeps the loop from standing
            // still.
            if (end == p) {
                ++p;
                continue;
            }
            out[n++] = v;
            p = end;
        } else {
            ++p;
        }
    }
    return n;
}

// The output is written only when four numbers were found, so on failure the caller's rectangle
// keeps its value.
bool parseRect(const Value& v, Rect& out) {
    float f[4];
    if (v.getType() != Value::Type::STRING || parseNumbers(v.asString(), f, 4) != 4) return false;
    out = Rect(f[0], f[1], f[2], f[3]);
    return true;
}

/// Largest sheet side, pixels: any texture a device can hold. Rectangles,
/// offsets and sizes outside it (or not finite) are broken data.
constexpr float kMaxSheetSide = 16384.f;
/// Frames (and aliases) one sheet may add.
constexpr size_t kMaxFramesPerSheet = 16384;

/// False for NaN as well.
bool inRange(float v, float lo, float hi) { return v >= lo && v <= hi; }

// The rectangle must have a positive size, while the original size may be zero, which the caller
// then replaces with the rectangle's size. Infinite and NaN values that strtof can produce fail
// the range tests.
bool isUsable(const Rect& rect, const Vec2& offset, const Size& original) {
    return inRange(rect.origin.x, 0.f, kMaxSheetSide) && inRange(rect.origin.y, 0.f, kMaxSheetSide) &&
           inRange(rect.size.width, 0.f, kMaxSheetSide) && rect.size.width > 0.f &&
           inRange(rect.size.height, 0.f, kMaxSheetSide) && rect.size.height > 0.f &&
           inRange(offset.x, -kMaxSheetSide, kMaxSheetSide) && inRange(offset.y, -kMaxSheetSide, kMaxSheetSide) &&
           inRange(original.width, 0.f, kMaxSheetSide) && inRange(original.height, 0.f, kMaxSheetSide);
}

// On failure a and b stay untouched. Callers rely on this by passing variables that already hold
// the default and ignoring the result.
bool parsePair(const Value& v, float& a, float& b) {
    float f[2];
    if (v.getType() != Value::Type::STRING || parseNumbers(v.asString(), f, 2) != 2) return false;
    a = f[0];
    b = f[1];
    return true;
}

}  // namespace

// Created on first use and never deleted, so cached frames stay until they are removed explicitly.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

// The entry alone counts, even when no frame name is recorded under it.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return framesOfFile_.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    ValueMap dict = readPlistFile(plist);
    // Returning before the framesOfFile_ entry is made means a later call tries the file again.
    if (dict.empty()) {
        logWarning("SpriteFrameCache: sheet %s is missing or not a property list", plist.c_str());
        return;
    }
    std::string textureName;
    const Value& meta = valueAt(dict, "metadata");
    if (meta.getType() == Value::Type::MAP) {
        // realTextureFileName wins over textureFileName; either is taken relative to the sheet's
        // own directory.
        textureName = valueAt(meta.asValueMap(), "realTextureFileName").asString();
        if (textureName.empty()) textureName = valueAt(meta.asValueMap(), "textureFileName").asString();
    }
    if (textureName.empty()) {
        // With no name given, the sheet's extension is swapped: sheets/ui.plist leads to
        // sheets/ui.png.
        textureName = plist;
        size_t dot = textureName.rfind('.');
        if (dot != std::string::npos) textureName.erase(dot);
        textureName += ".png";
    } else {
        textureName = FileUtils::directoryOf(plist) + textureName;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(textureName);
    if (!texture) logWarning("SpriteFrameCache: texture %s of %s not found; frames drawn untextured", textureName.c_str(), plist.c_str());
    // Creates an empty entry that marks the sheet as loaded, so it is not parsed again even if no
    // frame turns out to be usable.
    framesOfFile_[plist];
    std::string key = plist;
    addSpriteFramesWithDictionary(dict, texture, key);
}

// Here the caller names the texture, so the sheet's metadata is not consulted for it and no
// directory is put in front.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    ValueMap dict = readPlistFile(plist);
    if (dict.empty()) {
        logWarning("SpriteFrameCache: sheet %s is missing or not a property list", plist.c_str());
        return;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) logWarning("SpriteFrameCache: texture %s not found; frames drawn untextured", textureFile.c_str());
    framesOfFile_[plist];
    addSpriteFramesWithDictionary(dict, texture, plist);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture,
                                                     const std::string& nameForLog) {
    const Value& framesValue = valueAt(dict, "frames");
    if (framesValue.getType() != Value::Type::MAP) {
        logWarning("SpriteFrameCache: %s has no \"frames\" dictionary", nameForLog.c_str());
        return;
    }
    // A sheet without a metadata dictionary is read as format 0.
    int format = 0;
    const Value& meta = valueAt(dict, "metadata");
    if (meta.getType() == Value::Type::MAP) format = valueAt(meta.asValueMap(), "format").asInt();
    if (format < 0 || format > 3) {
        logWarning("SpriteFrameCache: %s has unsupported format %d", nameForLog.c_str(), format);
        return;
    }
    // nameForLog is more than a log label: it is the key under which the frames are recorded and
    // which removeSpriteFramesFromFile expects.
    auto& names = framesOfFile_[nameForLog];
    // Checked before the loop, so an oversized sheet adds nothing instead of a part of its frames.
    if (framesValue.asValueMap().size() > kMaxFramesPerSheet) {
        logWarning("SpriteFrameCache: %s has %zu frames, more than %zu; none added", nameForLog.c_str(),
            framesValue.asValueMap().size(), kMaxFramesPerSheet);
        return;
    }
    size_t aliasCount = 0;
    size_t skipped = 0;

    for (const auto& kv : framesValue.asValueMap()) {
        const std::string& name = kv.first;
        if (kv.second.getType() != Value::Type::MAP) {
            logWarning("SpriteFrameCache: %s: frame %s is not a dictionary", nameForLog.c_str(), name.c_str());
            continue;
        }
        const ValueMap& f = kv.second.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        bool ok = true;

        // Format 0 keeps each number under its own key and has no rotation. The original size may
        // carry a sign, so its absolute value is used: -64 becomes 64.
        if (format == 0) {
            rect = Rect(valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(), valueAt(f, "width").asFloat(),
                        valueAt(f, "height").asFloat());
            offset = Vec2(valueAt(f, "offsetX").asFloat(), valueAt(f, "offsetY").asFloat());
            original = Size(std::abs(valueAt(f, "originalWidth").asFloat()),
                            std::abs(valueAt(f, "originalHeight").asFloat()));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 pack the numbers into strings, and only format 2 can mark a frame as
            // rotated. A missing rectangle rejects the frame, while a missing offset or source
            // size just keeps its default.
            ok = parseRect(valueAt(f, "frame"), rect);
            parsePair(valueAt(f, "offset"), offset.x, offset.y);
            parsePair(valueAt(f, "sourceSize"), original.width, original.height);
            if (format == 2) rotated = valueAt(f, "rotated").asBool();
        } else {
            Rect textureRect;
            ok = parseRect(valueAt(f, "textureRect"), textureRect);
            float w = textureRect.size.width, h = textureRect.size.height;
            parsePair(valueAt(f, "spriteSize"), w, h);  // the upright size; textureRect's when absent
            // Only the origin is taken straight from textureRect. With textureRect
            // {{10,20},{30,50}} and no spriteSize the frame is 30x50 at (10, 20).
            rect = Rect(textureRect.origin, Size(w, h));
            parsePair(valueAt(f, "spriteOffset"), offset.x, offset.y);
            parsePair(valueAt(f, "spriteSourceSize"), original.width, original.height);
            rotated = valueAt(f, "textureRotated").asBool();
            const Value& aliases = valueAt(f, "aliases");
            if (aliases.getType() == Value::Type::VECTOR) {
                for (const Value& a : aliases.asValueVector()) {
                    if (a.asString().empty()) continue;
                    // The count runs across the whole sheet, not per frame; the break ends only
                    // this frame's alias list, and the frame itself is still added.
                    if (++aliasCount > kMaxFramesPerSheet) break;
                    aliases_[a.asString()] = name;
                }
            }
        }
        if (!ok || !isUsable(rect, offset, original)) {
            // One line for the first few, then a count: a broken sheet may hold thousands.
            if (++skipped <= 8)
                logWarning("SpriteFrameCache: %s: frame %s has no valid rectangle; skipped", nameForLog.c_str(),
                    name.c_str());
            continue;
        }
        // Sheets that leave out the original size give untrimmed frames.
        if (original.width <= 0.f || original.height <= 0.f) original = rect.size;

        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        // The new frame is autoreleased; the cache's own reference, taken in this call, is what
        // keeps it.
        addSpriteFrame(frame, name);
        names.insert(name);
    }
    if (skipped > 8) logWarning("SpriteFrameCache: %s: %zu frames skipped in all", nameForLog.c_str(), skipped);
    if (aliasCount > kMaxFramesPerSheet)
        logWarning("SpriteFrameCache: %s: more than %zu aliases; the rest ignored", nameForLog.c_str(), kMaxFramesPerSheet);
}

// Takes a reference to the frame and replaces a frame already stored under the name. Retaining
// before the release makes it harmless to add the same frame twice.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_.emplace(name, frame);
    }
    // Forgetting the earlier report lets the name be logged again if it goes missing later.
    reportedMissing_.erase(name);
}

// Real frame names come before aliases, and an alias is followed one step only. The result is
// borrowed from the cache, so a caller that keeps it past a removal must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    auto a = aliases_.find(name);
    if (a != aliases_.end()) {
        it = frames_.find(a->second);
        if (it != frames_.end()) return it->second;
    }
    // insert reports true only the first time, so a name looked up every frame is logged once.
    if (reportedMissing_.insert(name).second) logWarning("SpriteFrameCache: unknown sprite frame %s", name.c_str());
    return nullptr;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) != 0 || aliases_.count(name) != 0;
}

// Works on real frame names only: an alias is not resolved, and aliases that point to the removed
// frame are left in place.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfFile_.find(plist);
    if (it == framesOfFile_.end()) return;
    for (const std::string& name : it->second) removeSpriteFrameByName(name);
    // Aliases of the removed frames go with them.
    for (auto a = aliases_.begin(); a != aliases_.end();) {
        // An alias is dropped only if its target belonged to this sheet and is really gone, which
        // is why the frames are removed before this loop.
        if (it->second.count(a->second) && !frames_.count(a->second))
            a = aliases_.erase(a);
        else
            ++a;
    }
    // Erased last because the loops above read its name set; from here on the sheet counts as not
    // loaded and can be added again.
    framesOfFile_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    // The cache's references must be given back before clear, since the map holds plain pointers.
    for (auto& kv : frames_) kv.second->release();
    frames_.clear();
    aliases_.clear();
    framesOfFile_.clear();
    reportedMissing_.clear();
}

}  // namespace eng
