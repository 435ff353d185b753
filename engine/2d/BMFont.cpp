/*
 * Turns the text of a font description into lookup tables for glyphs and kerning, and keeps each
 * result by file name. A request that misses the cache reads the file and hands it to the parser,
 * which splits each line into a tag and its pairs, range-checks the numbers and stores them.
 * Checks that need the whole file, such as whether a glyph's page was declared, wait until the
 * last line is read. The lookups afterwards just read the finished tables.
 */
#include "2d/BMFont.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include "base/Log.h"
#include "io/FileUtils.h"

namespace eng {

namespace {

/// Splits one line into its tag and key=value pairs (values may be quoted).
void splitLine(const std::string& line, std::string& tag, std::map<std::string, std::string>& kv) {
    // The caller reuses one map for all lines, so pairs left from the line before must go first.
    kv.clear();
    size_t i = 0, n = line.size();
    auto skipSpace = [&] { while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i; };
    skipSpace();
    size_t s = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    tag = line.substr(s, i - s);
    while (i < n) {
        skipSpace();
        s = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(s, i - s);
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                // A quoted value may hold spaces: file="my font.png" gives my font.png. Without a
                // closing quote the value runs to the end of the line.
                size_t e = line.find('"', i + 1);
                if (e == std::string::npos) e = n;
                value = line.substr(i + 1, e - i - 1);
                i = e < n ? e + 1 : n;
            } else {
                s = i;
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
                value = line.substr(s, i - s);
            }
        }
        // Trailing blanks produce an empty key, which is dropped. A key without '=' is stored with
        // an empty value, which intOf treats like an absent one.
        if (!key.empty()) kv[key] = value;
    }
}

/// The whole number under `key`: `fallback` when absent or empty. Out of
/// [lo, hi], or not a number, sets `bad` (and gives the fallback), so that no
/// value from the file reaches arithmetic unchecked.
int intOf(const std::map<std::string, std::string>& kv, const char* key, int fallback, long lo, long hi,
          bool& bad) {
    auto it = kv.find(key);
    // The fallback itself is not range-checked and does not set the flag, so a caller can pass an
    // impossible value, as parse does with -1 for a glyph's id, to recognise a missing key.
    if (it == kv.end() || it->second.empty()) return fallback;
    const char* s = it->second.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s || errno == ERANGE || v < lo || v > hi) {
        // The flag is set here but not reset, so one variable can collect the outcome of all the
        // fields of a line.
        bad = true;
        return fallback;
    }
    return static_cast<int>(v);
}

}  // namespace

const BMFont* BMFont::get(const std::string& fntFile) {
    // Fonts live for the process; a failed name is remembered as null so it is logged once.
    static std::map<std::string, std::unique_ptr<BMFont>> cache;
    auto it = cache.find(fntFile);
    if (it != cache.end()) return it->second.get();
    std::string text = FileUtils::getInstance().getStringFromFile(fntFile);
    std::unique_ptr<BMFont> font(new BMFont());
    // A missing file and an empty one are treated alike.
    if (text.empty()) {
        logWarning("bitmap font \"%s\" not found", fntFile.c_str());
        font.reset();
    } else if (!font->parse(text, fntFile)) {
        font.reset();
    } else {
        font->directory = FileUtils::directoryOf(fntFile);
    }
    // Taken before the move empties the local pointer. The font itself does not move, so the
    // address stays good while the cache holds it.
    const BMFont* result = font.get();
    cache[fntFile] = std::move(font);
    return result;
}

// Adds to whatever the object already holds, so it expects a freshly made font. Lines with other
// tags are skipped.
bool BMFont::parse(const std::string& text, const std::string& nameForLog) {
    const char* label = nameForLog.c_str();
    std::istringstream in(text);
    std::string line, tag;
    std::map<std::string, std::string> kv;
    bool haveCommon = false;
    size_t badGlyphs = 0, extraGlyphs = 0, extraKernings = 0;
    const long side = MAX_PAGE_SIDE;
    while (std::getline(in, line)) {
        splitLine(line, tag, kv);
        bool bad = false;
        if (tag == "common") {
            lineHeight = intOf(kv, "lineHeight", 0, 0, side, bad);
            base = intOf(kv, "base", 0, -side, side, bad);
            pageWidth = intOf(kv, "scaleW", 1, 1, side, bad);
            pageHeight = intOf(kv, "scaleH", 1, 1, side, bad);
            if (bad) logWarning("bitmap font \"%s\": common line out of range; defaults used where it is", label);
            haveCommon = true;
        } else if (tag == "page") {
            int id = intOf(kv, "id", 0, 0, MAX_PAGES - 1, bad);
            if (bad) {
                logWarning("bitmap font \"%s\": page id \"%s\" out of range 0..%d; ignored", label, kv["id"].substr(0, 16).c_str(),
                    MAX_PAGES - 1);
                continue;
            }
            // Pages may come in any order. If id 2 comes first, the list grows to three entries,
            // and 0 and 1 keep empty names until their own lines fill them.
            if ((int)pages.size() <= id) pages.resize((size_t)id + 1);
            pages[(size_t)id] = kv["file"];
        } else if (tag == "char") {
            BMFontGlyph g;
            int id = intOf(kv, "id", -1, 0, 0x10FFFF, bad);
            // Page coordinates and sizes within the largest page; offsets and advances
            // within one page width either way, so that sums of them never overflow.
            g.x = intOf(kv, "x", 0, 0, side, bad);
            g.y = intOf(kv, "y", 0, 0, side, bad);
            g.width = intOf(kv, "width", 0, 0, side, bad);
            g.height = intOf(kv, "height", 0, 0, side, bad);
            g.xOffset = intOf(kv, "xoffset", 0, -side, side, bad);
            g.yOffset = intOf(kv, "yoffset", 0, -side, side, bad);
            g.xAdvance = intOf(kv, "xadvance", 0, -side, side, bad);
            g.page = intOf(kv, "page", 0, 0, MAX_PAGES - 1, bad);
            // An absent id arrives as -1 without setting the flag, hence the second test.
            if (bad || id < 0) {
                ++badGlyphs;
                continue;
            }
            // The limit holds back new code points only; a repeated one still replaces its earlier
            // record when the table is full.
            if (glyphs.size() >= MAX_GLYPHS && !glyphs.count((uint32_t)id)) {
                ++extraGlyphs;
                continue;
            }
            glyphs[(uint32_t)id] = g;
        } else if (tag == "kerning") {
            int first = intOf(kv, "first", 0, 0, 0x10FFFF, bad);
            int second = intOf(kv, "second", 0, 0, 0x10FFFF, bad);
            int amount = intOf(kv, "amount", 0, -side, side, bad);
            if (bad) continue;
            // The first code point fills the upper 32 bits and the second the lower: 65 and 86
            // give 65 * 2^32 + 86. kerning() must build the same key. The cast comes before the
            // shift because a 32-bit value cannot be shifted by 32.
            uint64_t key = ((uint64_t)(uint32_t)first << 32) | (uint32_t)second;
            if (kernings.size() >= MAX_KERNINGS && !kernings.count(key)) {
                ++extraKernings;
                continue;
            }
            kernings[key] = amount;
        }
    }
    if (badGlyphs) logWarning("bitmap font \"%s\": %zu glyphs with values out of range dropped", label, badGlyphs);
    if (extraGlyphs) logWarning("bitmap font \"%s\": more than %zu glyphs; %zu dropped", label, MAX_GLYPHS, extraGlyphs);
    if (extraKernings)
        logWarning("bitmap font \"%s\": more than %zu kerning pairs; %zu dropped", label, MAX_KERNINGS, extraKernings);
    if (!haveCommon || glyphs.empty() || pages.empty()) {
        logWarning("bitmap font \"%s\": no usable common/page/char lines", label);
        return false;
    }
    // Keeps the line height above zero: with none given and a base of 26 it becomes 26, and
    // without a positive base it becomes 1.
    if (lineHeight <= 0) lineHeight = base > 0 ? base : 1;
    // A glyph on a page that was never declared is dropped rather than drawn from nothing.
    for (auto it = glyphs.begin(); it != glyphs.end();) {
        // The size test guards the indexing after it. An empty name marks a gap left by the resize
        // above or a page line without a file. erase returns the next element, so the iterator
        // advances in just one of the two branches.
        if (it->second.page >= (int)pages.size() || pages[(size_t)it->second.page].empty()) it = glyphs.erase(it);
        else ++it;
    }
    if (glyphs.empty()) logWarning("bitmap font \"%s\": no glyph on a declared page", label);
    return !glyphs.empty();
}

const BMFontGlyph* BMFont::glyph(uint32_t codePoint) const {
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

int BMFont::kerning(uint32_t first, uint32_t second) const {
    if (kernings.empty()) return 0;
    auto it = kernings.find(((uint64_t)first << 32) | second);
    return it == kernings.end() ? 0 : it->second;
}

}  // namespace eng
