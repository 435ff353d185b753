#include "2d/BMFont.h"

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
        if (!key.empty()) kv[key] = value;
    }
}

int intOf(const std::map<std::string, std::string>& kv, const char* key, int fallback = 0) {
    auto it = kv.find(key);
    if (it == kv.end() || it->second.empty()) return fallback;
    return (int)std::strtol(it->second.c_str(), nullptr, 10);
}

}  // namespace

const BMFont* BMFont::get(const std::string& fntFile) {
    // Fonts live for the process; a failed name is remembered as null so it is logged once.
    static std::map<std::string, std::unique_ptr<BMFont>> cache;
    auto it = cache.find(fntFile);
    if (it != cache.end()) return it->second.get();
    std::string text = FileUtils::getInstance().getStringFromFile(fntFile);
    std::unique_ptr<BMFont> font(new BMFont());
    if (text.empty()) {
        log("bitmap font \"%s\" not found", fntFile.c_str());
        font.reset();
    } else if (!font->parse(text, fntFile)) {
        font.reset();
    } else {
        font->directory = FileUtils::directoryOf(fntFile);
    }
    const BMFont* result = font.get();
    cache[fntFile] = std::move(font);
    return result;
}

bool BMFont::parse(const std::string& text, const std::string& nameForLog) {
    std::istringstream in(text);
    std::string line, tag;
    std::map<std::string, std::string> kv;
    bool haveCommon = false;
    while (std::getline(in, line)) {
        splitLine(line, tag, kv);
        if (tag == "common") {
            lineHeight = intOf(kv, "lineHeight");
            base = intOf(kv, "base");
            pageWidth = intOf(kv, "scaleW", 1);
            pageHeight = intOf(kv, "scaleH", 1);
            if (pageWidth <= 0) pageWidth = 1;
            if (pageHeight <= 0) pageHeight = 1;
            haveCommon = true;
        } else if (tag == "page") {
            int id = intOf(kv, "id");
            if (id < 0 || id > 64) continue;
            if ((int)pages.size() <= id) pages.resize(id + 1);
            pages[id] = kv["file"];
        } else if (tag == "char") {
            int id = intOf(kv, "id", -1);
            if (id < 0) continue;
            BMFontGlyph g;
            g.x = intOf(kv, "x");
            g.y = intOf(kv, "y");
            g.width = intOf(kv, "width");
            g.height = intOf(kv, "height");
            g.xOffset = intOf(kv, "xoffset");
            g.yOffset = intOf(kv, "yoffset");
            g.xAdvance = intOf(kv, "xadvance");
            g.page = intOf(kv, "page");
            if (g.width < 0 || g.height < 0 || g.page < 0) continue;
            glyphs[(uint32_t)id] = g;
        } else if (tag == "kerning") {
            uint64_t key = ((uint64_t)(uint32_t)intOf(kv, "first") << 32) | (uint32_t)intOf(kv, "second");
            kernings[key] = intOf(kv, "amount");
        }
    }
    if (!haveCommon || glyphs.empty() || pages.empty()) {
        log("bitmap font \"%s\": no usable common/page/char lines", nameForLog.c_str());
        return false;
    }
    if (lineHeight <= 0) lineHeight = base > 0 ? base : 1;
    // A glyph on a page that was never declared is dropped rather than drawn from nothing.
    for (auto it = glyphs.begin(); it != glyphs.end();) {
        if (it->second.page >= (int)pages.size() || pages[it->second.page].empty()) it = glyphs.erase(it);
        else ++it;
    }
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
