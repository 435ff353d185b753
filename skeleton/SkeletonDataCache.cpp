/*
 * Loads atlases and skeletons on first request and hands out the same shared object afterwards. A
 * skeleton request fetches its atlas through the same cache, so skeletons naming one atlas file
 * share it.
 */
#include "SkeletonDataCache.h"

#include <cstdio>

#include "SkeletonData.h"
#include "SkeletonJson.h"

namespace skel {

SkeletonDataCache& SkeletonDataCache::getInstance() {
    static SkeletonDataCache* instance = new SkeletonDataCache();
    return *instance;
}

std::shared_ptr<Atlas> SkeletonDataCache::getAtlas(const std::string& atlasFile) {
    auto it = atlases_.find(atlasFile);
    if (it != atlases_.end()) return it->second;
    std::shared_ptr<Atlas> atlas = Atlas::createFromFile(atlasFile, loader_);
    atlases_[atlasFile] = atlas;
    return atlas;
}

// The result is stored without a check, so a null from a failed read is also found on the next
// request.
std::shared_ptr<SkeletonData> SkeletonDataCache::getSkeletonData(const std::string& jsonFile,
                                                                 const std::string& atlasFile, float scale) {
    char scaleText[32];
    std::snprintf(scaleText, sizeof scaleText, "%.6g", scale);
    // The scale is part of the key because lengths are scaled while reading. Scales equal to six
    // significant digits share an entry: 0.5 and 0.5000001 both give "0.5".
    std::string key = jsonFile + '\n' + atlasFile + '\n' + scaleText;
    auto it = skeletons_.find(key);
    if (it != skeletons_.end()) return it->second;
    std::shared_ptr<Atlas> atlas = getAtlas(atlasFile);
    // Without its atlas a skeleton still loads (bones, animations); it just draws nothing.
    std::shared_ptr<SkeletonData> data = readSkeletonJsonFile(jsonFile, atlas, scale);
    skeletons_[key] = data;
    return data;
}

void SkeletonDataCache::clear() {
    atlases_.clear();
    skeletons_.clear();
}

}  // namespace skel
