#pragma once
// Text texture atlas (the libgdx layout): one or more pages, each a picture
// file followed by its regions.
//
//   elements.png                 page: picture file, relative to the atlas file
//   size: 1024,512               page size in pixels (optional; else the texture's)
//   format: RGBA8888             read and ignored
//   filter: Nearest,Nearest      Nearest or Linear (min, mag); the mag value is used
//   repeat: none                 read and ignored
//   sprinta/torso                region name
//     rotate: false              true (or 90) = stored turned 90 degrees clockwise
//     xy: 2, 2                   top-left corner in the page, pixels
//     size: 20, 30               region size in pixels, as drawn (not as stored)
//     orig: 20, 30               untrimmed size (defaults to size)
//     offset: 0, 0               trimmed rectangle's offset from the untrimmed
//                                bottom-left corner (defaults to 0, 0)
//     index: -1                  frame index of a sequence (-1: none)
//
// A blank line ends a page. Unknown keys are skipped. A page whose picture
// cannot be loaded keeps its regions (so lookups still work) with a null
// texture; nothing of it is drawn.
//
// Refused as malformed (null, one log line): a control character on any line,
// a page name that is not a safe asset name with a picture extension (.png,
// .jpg, ...), page sizes outside 1..65536, region xy or size outside
// 0..65536, numbers that are not whole decimal ints. An "orig" or "offset"
// out of range is ignored.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Types.h"

namespace eng {
class Texture2D;
}

namespace skel {

struct AtlasPage {
    std::string name;  ///< picture file as written in the atlas
    std::string path;  ///< asset path of the picture (atlas directory + name)
    int width = 0, height = 0;  ///< pixels
    bool nearest = false;       ///< filter: Nearest
    eng::Texture2D* texture = nullptr;  ///< retained; null when the picture is missing
};

struct AtlasRegion {
    std::string name;
    int page = 0;  ///< index into Atlas::getPages()
    int x = 0, y = 0;  ///< top-left in the page, pixels
    int width = 0, height = 0;  ///< size as drawn, pixels
    int originalWidth = 0, originalHeight = 0;  ///< untrimmed size, pixels
    float offsetX = 0.f, offsetY = 0.f;  ///< trimmed rect's offset from the untrimmed bottom-left, pixels
    bool rotate = false;  ///< stored turned 90 degrees clockwise (occupies height x width in the page)
    int index = -1;
    /// Texture coordinates (0..1, v down) of the drawn picture's corners.
    float u0 = 0.f, v0 = 0.f;  ///< top-left
    float u1 = 0.f, v1 = 0.f;  ///< bottom-right (of the stored rectangle)
    eng::Texture2D* texture = nullptr;  ///< the page's texture (not retained by the region)

    /// The region's rectangle in the page in pixels (origin top-left), as stored.
    eng::Rect getPageRect() const {
        return rotate ? eng::Rect((float)x, (float)y, (float)height, (float)width)
                      : eng::Rect((float)x, (float)y, (float)width, (float)height);
    }
    /// UV of a picture corner: cx, cy in {0, 1}, (0, 0) = top-left of the drawn picture.
    void cornerUV(int cx, int cy, float& u, float& v) const;
};

/// Loads the picture of a page; returns a texture with one reference owned by
/// the caller (retained), or null. The default goes through the texture cache.
using TextureLoader = std::function<eng::Texture2D*(const std::string& assetPath)>;

class Atlas {
public:
    Atlas() = default;
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    /// Reads an atlas asset through the file utilities and loads its pages.
    /// Null (and one log line) when the file is missing or holds no page.
    static std::shared_ptr<Atlas> createFromFile(const std::string& atlasFile, const TextureLoader& loader = {});
    /// Parses atlas text; picture names are resolved against `directory`
    /// ("" or ending in '/'). Null (and a log line naming `label`) when malformed.
    static std::shared_ptr<Atlas> createFromText(const std::string& text, const std::string& directory,
                                                 const TextureLoader& loader = {}, const std::string& label = "atlas");

    const std::vector<AtlasPage>& getPages() const { return pages_; }
    const std::vector<AtlasRegion>& getRegions() const { return regions_; }
    /// Region by exact name (a hash lookup; the first of equal names); null when there is none.
    const AtlasRegion* findRegion(const std::string& name) const;

    /// The loader used when none is given: the engine's texture cache.
    static TextureLoader defaultLoader();

private:
    bool parse(const std::string& text, const std::string& directory, std::string& error);
    void loadPages(const TextureLoader& loader, const std::string& label);

    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, size_t> regionIndex_;  ///< name -> position in regions_
};

}  // namespace skel
