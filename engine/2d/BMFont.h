#pragma once
// An AngelCode BMFont description (the text ".fnt" format): line metrics,
// one record per glyph, page image names and optional kerning pairs.
// Fonts are parsed once and cached by asset name for the life of the process.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

struct BMFontGlyph {
    int x = 0, y = 0;            ///< top-left of the glyph in its page, pixels
    int width = 0, height = 0;   ///< pixels
    int xOffset = 0, yOffset = 0;///< from the pen position / the line top, pixels
    int xAdvance = 0;            ///< pen step, pixels
    int page = 0;
};

class BMFont {
public:
    /// Largest page side in pixels; glyph positions, sizes, offsets and advances
    /// must lie within it (or within minus it), so layout sums stay small.
    static constexpr int MAX_PAGE_SIDE = 16384;
    /// Pages, glyphs and kerning pairs one font may hold; more is not a font.
    static constexpr int MAX_PAGES = 64;
    static constexpr size_t MAX_GLYPHS = 65536;
    static constexpr size_t MAX_KERNINGS = 65536;

    /// The cached font for an asset name; null (logged once) when missing or unreadable.
    static const BMFont* get(const std::string& fntFile);
    /// Parses ".fnt" text; false (logged) when it has no usable common line or glyph.
    /// Values out of range drop their glyph (or take their defaults), logged by count.
    bool parse(const std::string& text, const std::string& nameForLog);

    const BMFontGlyph* glyph(uint32_t codePoint) const;
    /// Kerning between two code points in pixels (0 when none).
    int kerning(uint32_t first, uint32_t second) const;

    int lineHeight = 0;  ///< pixels
    int base = 0;        ///< baseline from the line top, pixels
    int pageWidth = 1, pageHeight = 1;  ///< "scaleW" / "scaleH"
    std::vector<std::string> pages;     ///< page image file names, relative to the font file
    std::string directory;              ///< the font file's directory, for page images
    std::unordered_map<uint32_t, BMFontGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings;
};

}  // namespace eng
