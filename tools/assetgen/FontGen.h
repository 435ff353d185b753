#pragma once
// Bitmap fonts in the AngelCode BMFont text format (info, common, page, chars
// and one char line per glyph), each with one PNG page:
//  - "font.fnt": a bold sans face rasterised from DejaVu Sans Bold, white
//    glyphs with a dark outline, about 48 pixels high;
//  - "pxl_white.fnt": the game's own pixel face, white, cells of 3 pixels.
#include <string>
#include <vector>

#include "Image.h"

namespace gen {

struct FontGlyph {
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int xoffset = 0, yoffset = 0, xadvance = 0;
  Image image;
};

struct BitmapFont {
  std::string face;
  int size = 0;
  bool bold = false;
  int lineHeight = 0;
  int base = 0;
  int outline = 0;
  std::string pageFile;
  std::vector<FontGlyph> glyphs;  // ascending id
  Image page;
};

/// Where the bold face is read from.
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/// Rasterises a TrueType face (false with a log line when the file is missing or unusable).
bool buildTrueTypeFont(const std::string& ttfPath, int pixelHeight, int outline, BitmapFont& out);
/// The pixel face, each font pixel `scale` pixels.
BitmapFont buildPixelFont(int scale);
/// Packs the glyphs onto the page (sets x, y and page).
bool packFont(BitmapFont& font);
/// The .fnt text of a packed font.
std::string fntText(const BitmapFont& font);

/// Writes font.fnt/font.png and pxl_white.fnt/pxl_white.png into outDir.
/// When the TrueType face is missing, "font.fnt" falls back to a larger pixel face.
bool writeFonts(const std::string& outDir);

}  // namespace gen
