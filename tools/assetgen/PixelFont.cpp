/*
 * Holds a small pixel typeface as text patterns and draws strings with it onto an Image. The
 * patterns are measured once, on first use, into a table indexed by character code, and measuring
 * and drawing both fetch glyphs through pixelGlyph, so they agree on widths and on the substitute
 * for unknown characters. Widths are counted in font cells; only drawing applies the scale. Text
 * is a single row of bytes: there is no line breaking, and each byte takes one glyph.
 */
#include "PixelFont.h"

#include <cstring>
#include <vector>

namespace gen {

namespace {

// One source entry, listing a character and its pattern. The Table constructor derives width and
// row count from the pattern, so a glyph can be edited here without updating any numbers.
struct GlyphDef {
  char c;
  const char* bits;
};

// Each glyph: rows from the top separated by '/'; 'X' marks a set cell. Seven
// rows sit on the baseline; a glyph with nine rows hangs two below it.
const GlyphDef kGlyphs[] = {
    {' ', ".../.../.../.../.../.../..."},
    {'!', "X/X/X/X/X/./X"},
    {'"', "X.X/X.X/.../.../.../.../..."},
    {'#', ".X.X./XXXXX/.X.X./.X.X./.X.X./XXXXX/.X.X."},
    {'$', "..X../.XXXX/X.X../.XXX./..X.X/XXXX./..X.."},
    {'%', "XX..X/XX.X./...X./..X../.X.../.X.XX/X..XX"},
    {'&', ".XX../X..X./X.X../.X.../X.X.X/X..X./.XX.X"},
    {'\'', "X/X/./././././."},
    {'(', "..X/.X./X../X../X../.X./..X"},
    {')', "X../.X./..X/..X/..X/.X./X.."},
    {'*', "...../..X../X.X.X/.XXX./X.X.X/..X../....."},
    {'+', "...../..X../..X../XXXXX/..X../..X../....."},
    {',', "../../../../../.X/X."},
    {'-', "...../...../...../XXXXX/...../...../....."},
    {'.', "./././././X/X"},
    {'/', "....X/...X./...X./..X../.X.../.X.../X...."},
    {'0', ".XXX./X...X/X..XX/X.X.X/XX..X/X...X/.XXX."},
    {'1', "..X../.XX../..X../..X../..X../..X../.XXX."},
    {'2', ".XXX./X...X/....X/...X./..X../.X.../XXXXX"},
    {'3', "XXXX./....X/....X/.XXX./....X/....X/XXXX."},
    {'4', "...X./..XX./.X.X./X..X./XXXXX/...X./...X."},
    {'5', "XXXXX/X..../XXXX./....X/....X/X...X/.XXX."},
    {'6', ".XXX./X..../X..../XXXX./X...X/X...X/.XXX."},
    {'7', "XXXXX/....X/...X./..X../.X.../.X.../.X..."},
    {'8', ".XXX./X...X/X...X/.XXX./X...X/X...X/.XXX."},
    {'9', ".XXX./X...X/X...X/.XXXX/....X/....X/.XXX."},
    {':', "./././X/./X/."},
    {';', "../../../.X/../.X/X."},
    {'<', "...X/..X./.X../X.../.X../..X./...X"},
    {'=', "...../...../XXXXX/...../XXXXX/...../....."},
    {'>', "X.../.X../..X./...X/..X./.X../X..."},
    {'?', ".XXX./X...X/....X/...X./..X../...../..X.."},
    {'@', ".XXX./X...X/X.XXX/X.X.X/X.XXX/X..../.XXXX"},
    {'A', ".XXX./X...X/X...X/XXXXX/X...X/X...X/X...X"},
    {'B', "XXXX./X...X/X...X/XXXX./X...X/X...X/XXXX."},
    {'C', ".XXX./X...X/X..../X..../X..../X...X/.XXX."},
    {'D', "XXXX./X...X/X...X/X...X/X...X/X...X/XXXX."},
    {'E', "XXXXX/X..../X..../XXXX./X..../X..../XXXXX"},
    {'F', "XXXXX/X..../X..../XXXX./X..../X..../X...."},
    {'G', ".XXX./X...X/X..../X.XXX/X...X/X...X/.XXXX"},
    {'H', "X...X/X...X/X...X/XXXXX/X...X/X...X/X...X"},
    {'I', "XXX/.X./.X./.X./.X./.X./XXX"},
    {'J', "..XXX/...X./...X./...X./...X./X..X./.XX.."},
    {'K', "X...X/X..X./X.X../XX.../X.X../X..X./X...X"},
    {'L', "X..../X..../X..../X..../X..../X..../XXXXX"},
    {'M', "X...X/XX.XX/X.X.X/X.X.X/X...X/X...X/X...X"},
    {'N', "X...X/XX..X/X.X.X/X..XX/X...X/X...X/X...X"},
    {'O', ".XXX./X...X/X...X/X...X/X...X/X...X/.XXX."},
    {'P', "XXXX./X...X/X...X/XXXX./X..../X..../X...."},
    {'Q', ".XXX./X...X/X...X/X...X/X.X.X/X..X./.XX.X"},
    {'R', "XXXX./X...X/X...X/XXXX./X.X../X..X./X...X"},
    {'S', ".XXXX/X..../X..../.XXX./....X/....X/XXXX."},
    {'T', "XXXXX/..X../..X../..X../..X../..X../..X.."},
    {'U', "X...X/X...X/X...X/X...X/X...X/X...X/.XXX."},
    {'V', "X...X/X...X/X...X/X...X/X...X/.X.X./..X.."},
    {'W', "X...X/X...X/X...X/X.X.X/X.X.X/X.X.X/.X.X."},
    {'X', "X...X/X...X/.X.X./..X../.X.X./X...X/X...X"},
    {'Y', "X...X/X...X/.X.X./..X../..X../..X../..X.."},
    {'Z', "XXXXX/....X/...X./..X../.X.../X..../XXXXX"},
    {'[', "XXX/X../X../X../X../X../XXX"},
    {'\\', "X..../.X.../.X.../..X../...X./...X./....X"},
    {']', "XXX/..X/..X/..X/..X/..X/XXX"},
    {'^', "..X../.X.X./X...X/...../...../...../....."},
    {'_', "...../...../...../...../...../...../XXXXX"},
    {'`', "X./.X/../../../../.."},
    {'a', "...../...../.XXX./....X/.XXXX/X...X/.XXXX"},
    {'b', "X..../X..../XXXX./X...X/X...X/X...X/XXXX."},
    {'c', "...../...../.XXX./X..../X..../X..../.XXX."},
    {'d', "....X/....X/.XXXX/X...X/X...X/X...X/.XXXX"},
    {'e', "...../...../.XXX./X...X/XXXXX/X..../.XXX."},
    {'f', "..XX/.X../XXXX/.X../.X../.X../.X.."},
    {'g', "...../...../.XXXX/X...X/X...X/X...X/.XXXX/....X/.XXX."},
    {'h', "X..../X..../XXXX./X...X/X...X/X...X/X...X"},
    {'i', "X/./X/X/X/X/X"},
    {'j', "..X/.../..X/..X/..X/..X/..X/..X/XX."},
    {'k', "X.../X.../X..X/X.X./XX../X.X./X..X"},
    {'l', "XX/.X/.X/.X/.X/.X/.X"},
    {'m', "...../...../XX.X./X.X.X/X.X.X/X.X.X/X.X.X"},
    {'n', "...../...../XXXX./X...X/X...X/X...X/X...X"},
    {'o', "...../...../.XXX./X...X/X...X/X...X/.XXX."},
    {'p', "...../...../XXXX./X...X/X...X/X...X/XXXX./X..../X...."},
    {'q', "...../...../.XXXX/X...X/X...X/X...X/.XXXX/....X/....X"},
    {'r', "..../..../X.XX/XX../X.../X.../X..."},
    {'s', "...../...../.XXXX/X..../.XXX./....X/XXXX."},
    {'t', ".X../.X../XXXX/.X../.X../.X../..XX"},
    {'u', "...../...../X...X/X...X/X...X/X...X/.XXXX"},
    {'v', "...../...../X...X/X...X/X...X/.X.X./..X.."},
    {'w', "...../...../X...X/X...X/X.X.X/X.X.X/.X.X."},
    {'x', "...../...../X...X/.X.X./..X../.X.X./X...X"},
    {'y', "...../...../X...X/X...X/X...X/X...X/.XXXX/....X/.XXX."},
    {'z', "...../...../XXXXX/...X./..X../.X.../XXXXX"},
    {'{', "..X/.X./.X./X../.X./.X./..X"},
    {'|', "X/X/X/X/X/X/X"},
    {'}', "X../.X./.X./..X/.X./.X./X.."},
    {'~', "...../...../.X.../X.X.X/...X./...../....."},
};

// Lookup by character code, filled from kGlyphs. The constructor indexes without a range check, so
// every entry in kGlyphs must have a code below 128.
struct Table {
  PixelGlyph glyphs[128];
  // Starts all false, which is how codes without a pattern, such as control characters, are told
  // apart from real glyphs.
  bool present[128] = {};
  Table() {
    for (const GlyphDef& d : kGlyphs) {
      const unsigned char c = static_cast<unsigned char>(d.c);
      PixelGlyph g;
      // Only the pointer is kept; it stays valid because the patterns are string literals.
      g.bits = d.bits;
      // rows starts at 1 because separators stand between rows: six slashes make seven rows.
      int rows = 1, width = 0, cur = 0;
      for (const char* p = d.bits; *p; ++p) {
        if (*p == '/') {
          ++rows;
          cur = 0;
        } else {
          ++cur;
          // The width is that of the widest row, with blank cells counted: 'I' measures 3 by 7 and
          // 'g' 5 by 9.
          if (cur > width) width = cur;
        }
      }
      g.width = width;
      g.rows = rows;
      glyphs[c] = g;
      present[c] = true;
    }
  }
};

// The static is built on the first call and lives until the program ends, so references into it
// can be handed out freely. It also avoids depending on initialisation order between source files.
const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

// Tells whether a character has its own pattern, which pixelGlyph alone does not reveal because it
// substitutes '?'.
bool hasPixelGlyph(char c) {
  // Where char is signed, bytes from 128 up are negative; the cast turns them into large values
  // that the range test rejects instead of negative indices.
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 128 && table().present[u];
}

// Always returns a drawable glyph, which relies on '?' staying in kGlyphs. A UTF-8 character of
// two bytes therefore shows as two question marks, and a line feed as one.
const PixelGlyph& pixelGlyph(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 128 && table().present[u]) return table().glyphs[u];
  return table().glyphs[static_cast<unsigned char>('?')];
}

// Gives the width in font cells, so callers multiply by their scale. "Hi" is (5 + 1) + (1 + 1) - 1
// = 7 cells, as the gap after the last glyph is dropped. An outline is not included: it adds one
// cell on each side.
int pixelTextWidth(const std::string& text) {
  int w = 0;
  for (char c : text) w += pixelGlyph(c).width + 1;
  return w > 0 ? w - 1 : 0;
}

// The point (x, y) is the top left of the first glyph's cell box, and an outline reaches a further
// `scale` pixels beyond it to the left and above. Glyphs that hang below the baseline need nine
// rows of height instead of seven.
void drawPixelText(Image& img, int x, int y, const std::string& text, int scale, Color color, Color outline) {
  auto pass = [&](bool drawOutline) {
    int cx = x;
    for (char c : text) {
      const PixelGlyph& g = pixelGlyph(c);
      int row = 0, col = 0;
      for (const char* p = g.bits; *p; ++p) {
        if (*p == '/') {
          ++row;
          col = 0;
          continue;
        }
        if (*p == 'X') {
          // At scale 2 and x = 10, column 4 of an 'H' starts at pixel 18.
          const int px = cx + col * scale, py = y + row * scale;
          // The outline is a block of three by three cells centred on the set cell, so it also
          // covers diagonal neighbours. fillRect replaces pixels, so overlapping blocks do not
          // build up a translucent outline.
          if (drawOutline) img.fillRect(px - scale, py - scale, scale * 3, scale * 3, outline);
          else img.fillRect(px, py, scale, scale, color);
        }
        ++col;
      }
      // Must match the advance in pixelTextWidth, or text placed by its measured width would
      // drift. At scale 2 an 'H' moves the pen by (5 + 1) * 2 = 12 pixels.
      cx += (g.width + 1) * scale;
    }
  };
  // The whole outline goes down before any fill; drawn together, the block around one cell would
  // paint over the neighbouring cell just filled. A clear outline is skipped because fillRect
  // would otherwise erase the background around the letters.
  if (outline.a != 0) pass(true);
  pass(false);
}

}  // namespace gen
