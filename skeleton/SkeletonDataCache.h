#pragma once
// Parsed skeletons and atlases, shared: twenty soldiers built from
// "ennemi.json" share one SkeletonData and every skeleton of the game shares
// one "elements.atlas". A file that failed to load is remembered as failed
// (logged once), so asking again costs nothing and logs nothing.
#include <map>
#include <memory>
#include <string>

#include "Atlas.h"

namespace skel {

class SkeletonData;

class SkeletonDataCache {
public:
    /// Created on first use, never destroyed.
    static SkeletonDataCache& getInstance();

    std::shared_ptr<Atlas> getAtlas(const std::string& atlasFile);
    /// The skeleton of `jsonFile` with the regions of `atlasFile`, lengths × scale; null when it cannot be loaded.
    std::shared_ptr<SkeletonData> getSkeletonData(const std::string& jsonFile, const std::string& atlasFile,
                                                  float scale);

    /// Forgets everything (skeletons in use stay alive through their own references).
    void clear();
    /// How page pictures are loaded (tests install one that needs no image files); empty = the texture cache.
    void setTextureLoader(TextureLoader loader) { loader_ = std::move(loader); }

private:
    SkeletonDataCache() = default;
    std::map<std::string, std::shared_ptr<Atlas>> atlases_;
    std::map<std::string, std::shared_ptr<SkeletonData>> skeletons_;
    TextureLoader loader_;
};

}  // namespace skel
