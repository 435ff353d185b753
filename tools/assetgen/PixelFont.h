#pragma once
// The game's own pixel typeface: 5 x 7 glyphs (lower-case descenders reach
// two rows below the baseline) for ASCII 32 to 126, defined as bitmaps here.
// Used for the "pxl_white" bitmap font and for lettering inside pictures.
#include <string>

#include "Image.h"

namespace gen {

constexpr int kPixelGlyphW = 5;
constexpr int kPixelGlyphAscent = 7;   // rows above the baseline
constexpr int kPixelGlyphDescent = 2;  // rows below it

struct PixelGlyph {
  int width = 0;     // columns used (1..5), the advance is width + 1
  int rows = 0;      // 7, or 9 with a descender
  const char* bits;  // rows separated by '/', 'X' set
};

/// The glyph of an ASCII character, or of '?' when it has none.
const PixelGlyph& pixelGlyph(char c);
/// True when the character is one of the defined glyphs.
bool hasPixelGlyph(char c);

/// Width in cells of `text` (advance of every glyph, without the last gap).
int pixelTextWidth(const std::string& text);
/// Draws `text` with its top-left at (x, y); each glyph cell is `scale` pixels.
/// With `outline` set, a one-cell outline is drawn around the letters first.
void drawPixelText(Image& img, int x, int y, const std::string& text, int scale, Color color,
                   Color outline = kClear);

}  // namespace gen
