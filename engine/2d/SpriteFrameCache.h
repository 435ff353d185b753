#pragma once
// Named sprite frames loaded from the property-list sheets of texture packers
// (formats 0 to 3). The texture is the sheet's metadata "textureFileName"
// (or "realTextureFileName"), relative to the plist's directory; without one,
// the plist's name with ".png". When that texture is missing the frames are
// still added (logged) and draw as untextured quads, so sprites made from them
// exist and keep their sizes.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/Value.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Adds every frame of the sheet; a frame name already known is replaced. Missing or
    /// broken sheets are logged and add nothing. Loading the same sheet again does nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    /// As above with the texture given explicitly (asset name).
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    /// From an already-parsed sheet and its texture.
    void addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture, const std::string& nameForLog);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// Null (logged once per name) when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    size_t getSpriteFrameCount() const { return frames_.size(); }

    void removeSpriteFrameByName(const std::string& name);
    /// Every frame of the sheet `plist`.
    void removeSpriteFramesFromFile(const std::string& plist);
    /// Every frame.
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;

    std::unordered_map<std::string, SpriteFrame*> frames_;  // retained
    std::unordered_map<std::string, std::string> aliases_;
    std::unordered_map<std::string, std::unordered_set<std::string>> framesOfFile_;
    mutable std::unordered_set<std::string> reportedMissing_;
};

}  // namespace eng
