/*
 * Turns atlas text into pages and regions, then gives each region its texture and normalised
 * coordinates. Both create functions end in the same two steps: `parse` fills the pages, the
 * regions and the name index, and `loadPages` then loads the pictures and computes the UVs. The
 * order matters because malformed text is refused before a picture is loaded, and because the UVs
 * divide by page sizes that may come from the loaded texture. A page owns one reference to its
 * texture and its regions borrow the pointer, so a region must not be used after its atlas is
 * gone.
 */
#include "Atlas.h"

#include "AssetText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace skel {

namespace {

// Stripping '\r' lets files with CRLF line ends parse like the others. A string of blanks only
// ends with b == e and gives "".
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// "key: a, b" -> key and up to 4 comma-separated values. False when the line has no ':'.
bool splitEntry(const std::string& line, std::string& key, std::vector<std::string>& values) {
    // The first colon splits the line, so a picture or region name cannot contain one. On false,
    // key and values keep what the previous line left in them.
    size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    key = trim(line.substr(0, colon));
    values.clear();
    std::string rest = line.substr(colon + 1);
    size_t start = 0;
    while (true) {
        size_t comma = rest.find(',', start);
        // Runs at least once, so values is never empty after a true result and callers may read
        // values[0] or values.back() unchecked. "xy: 2, 30" gives {"2", "30"}, and "xy:" gives one
        // empty string.
        values.push_back(trim(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

/// A whole decimal integer that fits an int.
bool toInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // refuse a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // The test on *end refuses trailing text such as "12px" or "1.5", and also "abc", where
    // nothing was consumed. The INT bounds matter where long is wider than int. On failure out is
    // left untouched.
    if (!end || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = (int)v;
    return true;
}

// Values after the second are ignored. a may already be written when b fails, so use the pair only
// on true.
bool twoInts(const std::vector<std::string>& values, int& a, int& b) {
    return values.size() >= 2 && toInt(values[0], a) && toInt(values[1], b);
}

/// Largest page side and region coordinate, pixels: far beyond any texture a
/// GPU takes, small enough that no sum or product of them overflows.
constexpr int kMaxPixels = 65536;

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

/// Control characters (tab and carriage return aside) never belong in an
/// atlas: their presence means the file is something else.
bool hasControlCharacter(const std::string& line) {
    // The bytes must be read as unsigned: with a signed char, UTF-8 bytes of a non-ASCII name
    // would be negative, fall below 0x20 and refuse the file.
    for (unsigned char c : line)
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) return true;
    return false;
}

/// A page is a picture file: a safe asset name ending in a picture extension.
bool isPictureName(const std::string& name) {
    static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".webp", ".bmp", ".tga", ".pvr", ".ktx"};
    if (!eng::FileUtils::isSafeAssetName(name)) return false;
    for (const char* ext : kExtensions) {
        size_t n = std::strlen(ext);
        // A name must be longer than the extension, so a bare ".png" does not count as a picture.
        if (name.size() <= n) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i) {
            // Compares the tail of the name in ASCII lower case: for "a.PNG" (5 characters, n = 4)
            // it starts at index 1 and matches ".png".
            char c = name[name.size() - n + i];
            if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
            same = c == ext[i];
        }
        if (same) return true;
    }
    return false;
}

}  // namespace

void AtlasRegion::cornerUV(int cx, int cy, float& u, float& v) const {
    if (!rotate) {
        u = cx ? u1 : u0;
        v = cy ? v1 : v0;
        return;
    }
    // Turned clockwise: the picture's top edge runs down the stored rectangle's right side.
    u = cy ? u0 : u1;
    // Worked example with u 0.1..0.4 and v 0.2..0.8: the drawn top-left (0, 0) maps to (0.4, 0.2),
    // the stored top-right corner, and the drawn top-right (1, 0) maps to (0.4, 0.8), the stored
    // bottom-right.
    v = cx ? v1 : v0;
}

TextureLoader Atlas::defaultLoader() {
    return [](const std::string& path) -> eng::Texture2D* {
        eng::Texture2D* t = eng::TextureCache::getInstance()->addImage(path);
        // The atlas needs a reference of its own besides the cache's, because `~Atlas` releases
        // one per page. A custom loader has to hand over a reference in the same way.
        if (t) t->retain();
        return t;
    };
}

Atlas::~Atlas() {
    for (AtlasPage& p : pages_) {
        if (p.texture) p.texture->release();
        p.texture = nullptr;
    }
}

std::shared_ptr<Atlas> Atlas::createFromFile(const std::string& atlasFile, const TextureLoader& loader) {
    std::string text;
    // `readAssetText` has already logged the reason, so a second message here would break the rule
    // of one log line per failure.
    if (!readAssetText(atlasFile, "atlas", text)) return nullptr;
    return createFromText(text, eng::FileUtils::directoryOf(atlasFile), loader, atlasFile);
}

std::shared_ptr<Atlas> Atlas::createFromText(const std::string& text, const std::string& directory,
                                             const TextureLoader& loader, const std::string& label) {
    std::shared_ptr<Atlas> atlas(new Atlas());
    std::string error;
    if (!atlas->parse(text, directory, error)) {
        eng::logWarning("skeleton: atlas '%s' malformed: %s", label.c_str(), error.c_str());
        return nullptr;
    }
    atlas->loadPages(loader ? loader : defaultLoader(), label);
    return atlas;
}

// The result points into regions_, which no longer grows once `parse` has returned, so it stays
// valid as long as the atlas does.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = regionIndex_.find(name);
    return it == regionIndex_.end() ? nullptr : &regions_[it->second];
}

// Works as a small state machine: with no page open, a line must be a picture name; with a page
// but no region, entries belong to the page header; after a region name, they belong to that
// region. On false the atlas is half filled and has to be thrown away.
bool Atlas::parse(const std::string& text, const std::string& directory, std::string& error) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets text ending in a newline yield one last empty line, and empty text a single one,
    // which then fails below as "no page".
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }

    // Both point into vectors that may reallocate as they grow, so each is set again from back()
    // right after an emplace_back.
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    std::string key;
    std::vector<std::string> values;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = trim(lines[i]);
        if (line.empty()) {  // a blank line closes the page
            page = nullptr;
            region = nullptr;
            continue;
        }
        if (hasControlCharacter(line)) {
            error = "line " + std::to_string(i + 1) + ": control character";
            return false;
        }
        bool entry = splitEntry(line, key, values);
        if (!page) {
            if (entry) {
                error = "line " + std::to_string(i + 1) + ": expected a page picture name";
                return false;
            }
            if (!isPictureName(line)) {
                error = "line " + std::to_string(i + 1) + ": page '" + line.substr(0, 80) + "' is not a picture file";
                return false;
            }
            pages_.emplace_back();
            page = &pages_.back();
            page->name = line;
            // Plain concatenation: a directory without its trailing '/' would run into the file
            // name.
            page->path = directory + line;
            continue;
        }
        if (!entry) {  // a region name
            regions_.emplace_back();
            region = &regions_.back();
            region->name = line;
            // An index is kept instead of a pointer, since adding a later page can move the pages.
            region->page = (int)pages_.size() - 1;
            continue;
        }
        int a = 0, b = 0;
        if (!region) {  // page header
            if (key == "size") {
                // Zero is refused here because a width or height of 0 stands for "not given" and
                // makes `loadPages` ask the texture.
                if (!twoInts(values, a, b) || !inRange(a, 1, kMaxPixels) || !inRange(b, 1, kMaxPixels)) {
                    error = "line " + std::to_string(i + 1) + ": bad page size";
                    return false;
                }
                page->width = a;
                page->height = b;
            } else if (key == "filter") {
                // With "Nearest,Linear" the last value wins and the page is drawn linear; a single
                // value also works.
                page->nearest = values.back() == "Nearest";
            }
            continue;
        }
        if (key == "rotate") {
            region->rotate = values[0] == "true" || values[0] == "90";
        } else if (key == "xy") {
            if (!twoInts(values, a, b) || !inRange(a, 0, kMaxPixels) || !inRange(b, 0, kMaxPixels)) {
                error = "line " + std::to_string(i + 1) + ": bad xy of '" + region->name + "'";
                return false;
            }
            region->x = a;
            region->y = b;
        } else if (key == "size") {
            if (!twoInts(values, a, b) || !inRange(a, 0, kMaxPixels) || !inRange(b, 0, kMaxPixels)) {
                error = "line " + std::to_string(i + 1) + ": bad size of '" + region->name + "'";
                return false;
            }
            region->width = a;
            region->height = b;
        } else if (key == "orig") {
            // Optional: a value out of range is left out (the drawn size is used).
            if (twoInts(values, a, b) && inRange(a, 0, kMaxPixels) && inRange(b, 0, kMaxPixels)) {
                region->originalWidth = a;
                region->originalHeight = b;
            }
        } else if (key == "offset") {
            if (twoInts(values, a, b) && inRange(a, -kMaxPixels, kMaxPixels) && inRange(b, -kMaxPixels, kMaxPixels)) {
                region->offsetX = (float)a;
                region->offsetY = (float)b;
            }
        } else if (key == "index") {
            // A value that is not an int leaves the index at -1.
            if (toInt(values[0], a)) region->index = a;
        }
    }
    if (pages_.empty()) {
        error = "no page";
        return false;
    }
    for (size_t i = 0; i < regions_.size(); ++i) {
        AtlasRegion& r = regions_[i];
        // Done after the whole text is read, because "orig" may come before "size". Both values
        // are replaced together: size 20,30 with orig 0,40 becomes 20,30.
        if (r.originalWidth <= 0 || r.originalHeight <= 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        regionIndex_.emplace(r.name, i);  // the first of equal names is the one found
    }
    return true;
}

void Atlas::loadPages(const TextureLoader& loader, const std::string& label) {
    for (AtlasPage& p : pages_) {
        p.texture = loader ? loader(p.path) : nullptr;
        if (!p.texture) {
            eng::logWarning("skeleton: atlas '%s': page picture '%s' not found", label.c_str(), p.path.c_str());
        } else {
            // A size given in the atlas wins over the texture's, so UVs stay right even if the
            // picture was loaded at another resolution.
            if (p.width <= 0 || p.height <= 0) {
                p.width = p.texture->getPixelsWide();
                p.height = p.texture->getPixelsHigh();
            }
            p.texture->setFilter(p.nearest ? eng::Texture2D::Filter::NEAREST : eng::Texture2D::Filter::LINEAR);
        }
    }
    // Needs the finished page loop above, which may have just filled in the page size used as
    // divisor.
    for (AtlasRegion& r : regions_) {
        const AtlasPage& p = pages_[(size_t)r.page];
        r.texture = p.texture;
        // A page with neither a size nor a picture divides by 1 instead of 0, which keeps the UVs
        // finite.
        float w = p.width > 0 ? (float)p.width : 1.f;
        float h = p.height > 0 ? (float)p.height : 1.f;
        eng::Rect pr = r.getPageRect();
        // On a 1024x512 page, xy 2,2 and size 20,30 give u1 = 22/1024 and v1 = 32/512. If the
        // region is rotated, the page rectangle is 30x20, so u1 = 32/1024 and v1 = 22/512.
        r.u0 = pr.getMinX() / w;
        r.v0 = pr.getMinY() / h;
        r.u1 = pr.getMaxX() / w;
        r.v1 = pr.getMaxY() / h;
    }
}

}  // namespace skel
