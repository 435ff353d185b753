/*
 * Builds two bitmap fonts over the same characters, each saved as a PNG page and a text
 * description. One is rasterised from a TrueType file with a dark outline, the other drawn from
 * pixel glyphs, which also stand in when the TrueType file cannot be used. Both builders fill a
 * BitmapFont with separate glyph images. packFont() must come next, since fntText() prints the
 * positions and page size it sets.
 */
#include "FontGen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "Files.h"
#include "Palette.h"
#include "PixelFont.h"

namespace gen {

namespace {

constexpr int kFirstChar = 32;
// Both ends are included: printable ASCII from space to tilde, 95 glyphs.
constexpr int kLastChar = 126;

bool readBytes(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as unreadable, so the font parser never gets an empty buffer.
  return !out.empty();
}

bool writeText(const std::string& path, const std::string& text) {
  return writeFile(path, text.data(), text.size());
}

}  // namespace

bool buildTrueTypeFont(const std::string& ttfPath, int pixelHeight, int outline, BitmapFont& out) {
  std::vector<unsigned char> ttf;
  if (!readBytes(ttfPath, ttf)) {
    std::fprintf(stderr, "assetgen: cannot read the font %s\n", ttfPath.c_str());
    return false;
  }
  stbtt_fontinfo info;
  // stb_truetype keeps a pointer to these bytes, not a copy, so ttf must live until the last glyph
  // is drawn.
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    std::fprintf(stderr, "assetgen: %s is not a usable TrueType font\n", ttfPath.c_str());
    return false;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, float(pixelHeight));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  out.face = "DejaVu Sans Bold";
  out.size = pixelHeight;
  out.bold = true;
  out.outline = outline;
  out.base = int(std::lround(ascent * scale)) + outline;
  // descent is negative below the baseline, so subtracting it adds height. The outline counts at
  // top and bottom: 3 pixels of it add 6.
  out.lineHeight = int(std::lround((ascent - descent + lineGap) * scale)) + 2 * outline;
  out.glyphs.clear();

  const int R = outline;
  for (int c = kFirstChar; c <= kLastChar; ++c) {
    FontGlyph g;
    g.id = c;
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, c, &advance, &lsb);
    g.xadvance = int(std::lround(advance * scale)) + std::max(0, R - 1);  // room for the outline
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, c, scale, scale, &x0, &y0, &x1, &y1);
    const int bw = x1 - x0, bh = y1 - y0;
    // A blank glyph keeps its advance but gets no image; packFont() passes over it by its zero
    // width.
    if (bw <= 0 || bh <= 0) {  // space and other blank glyphs
      out.glyphs.push_back(g);
      continue;
    }
    std::vector<unsigned char> cover(size_t(bw) * bh, 0);
    stbtt_MakeCodepointBitmap(&info, cover.data(), bw, bh, bw, scale, scale, c);
    // Composite: white coverage over a dark outline made by dilating it R pixels.
    const int W = bw + 2 * R, H = bh + 2 * R;
    // Coverage at a position in the outlined image, shifted back by R. Outside the glyph's box it
    // is 0, so the dilation can reach past the edges.
    auto at = [&](int x, int y) -> float {
      x -= R;
      y -= R;
      if (x < 0 || y < 0 || x >= bw || y >= bh) return 0.0f;
      return cover[size_t(y) * bw + x] / 255.0f;
    };
    g.image = Image(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        float o = 0.0f;
        for (int dy = -R; dy <= R; ++dy)
          for (int dx = -R; dx <= R; ++dx) {
            const float d = std::sqrt(float(dx * dx + dy * dy));
            if (d > R + 0.5f) continue;
            // Full weight up to distance R, then a soft rim. With R = 3, offset (3,1) lies 3.16
            // away and weighs about 0.84, while (3,2) at 3.61 is skipped.
            const float w = std::min(1.0f, R + 0.5f - d + 0.5f);
            o = std::max(o, at(x + dx, y + dy) * w);
          }
        const float a = at(x, y);
        // The outline shows only where white coverage is partial. The colours below are divided by
        // alpha, so they are stored unpremultiplied, and zero alpha has to be skipped first.
        const float alpha = a + o * (1.0f - a);
        if (alpha <= 0.0f) continue;
        const Color ink = pal::kInk;
        auto ch = [&](float white, float dark) {
          return uint8_t(std::clamp((white * a + dark * o * (1.0f - a)) / alpha, 0.0f, 255.0f) + 0.5f);
        };
        g.image.set(x, y, Color(ch(255, ink.r), ch(255, ink.g), ch(255, ink.b), uint8_t(alpha * 255.0f + 0.5f)));
      }
    g.width = W;
    g.height = H;
    g.xoffset = x0 - R;
    // y0 counts from the baseline and is negative above it: with base 48, y0 -35 and R 3, the
    // image starts 10 pixels below the line's top.
    g.yoffset = out.base + y0 - R;
    out.glyphs.push_back(std::move(g));
  }
  return true;
}

BitmapFont buildPixelFont(int scale) {
  BitmapFont f;
  f.face = "Rubble Pixel";
  f.size = (kPixelGlyphAscent + kPixelGlyphDescent) * scale;
  f.base = (kPixelGlyphAscent + 1) * scale;
  f.lineHeight = (kPixelGlyphAscent + kPixelGlyphDescent + 2) * scale;
  for (int c = kFirstChar; c <= kLastChar; ++c) {
    FontGlyph g;
    g.id = c;
    const PixelGlyph& pg = pixelGlyph(char(c));
    // One empty column, scaled like the glyph, separates the characters.
    g.xadvance = (pg.width + 1) * scale;
    if (c != ' ') {
      g.image = Image(pg.width * scale, pg.rows * scale);
      drawPixelText(g.image, 0, 0, std::string(1, char(c)), scale, Color(255, 255, 255));
      g.width = g.image.width();
      g.height = g.image.height();
      g.yoffset = scale;  // one empty row above the capitals
    }
    f.glyphs.push_back(std::move(g));
  }
  return f;
}

bool packFont(BitmapFont& font) {
  const int pad = 2;
  // Square pages, doubled until the glyphs fit. Glyphs go in list order, not by height, and each
  // try overwrites the positions of the one before.
  for (int size = 128; size <= 2048; size *= 2) {
    int x = pad, y = pad, shelf = 0;
    bool fits = true;
    for (FontGlyph& g : font.glyphs) {
      if (g.width == 0) {
        g.x = g.y = 0;
        continue;
      }
      if (x + g.width + pad > size) {
        x = pad;
        y += shelf + pad;
        shelf = 0;
      }
      // Tested after the wrap, so a glyph too wide for an empty row also rules out this size.
      if (y + g.height + pad > size || g.width + 2 * pad > size) {
        fits = false;
        break;
      }
      g.x = x;
      g.y = y;
      x += g.width + pad;
      shelf = std::max(shelf, g.height);
    }
    if (!fits) continue;
    font.page = Image(size, size);
    for (const FontGlyph& g : font.glyphs)
      if (g.width) font.page.blit(g.image, g.x, g.y, false);
    return true;
  }
  std::fprintf(stderr, "assetgen: the glyphs of %s do not fit a 2048 page\n", font.face.c_str());
  return false;
}

std::string fntText(const BitmapFont& f) {
  std::ostringstream s;
  s << "info face=\"" << f.face << "\" size=" << f.size << " bold=" << (f.bold ? 1 : 0)
    << " italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline="
    << f.outline << "\n";
  s << "common lineHeight=" << f.lineHeight << " base=" << f.base << " scaleW=" << f.page.width()
    << " scaleH=" << f.page.height() << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
  s << "page id=0 file=\"" << f.pageFile << "\"\n";
  s << "chars count=" << f.glyphs.size() << "\n";
  for (const FontGlyph& g : f.glyphs)
    s << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
      << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
      << " page=0 chnl=15\n";
  s << "kernings count=0\n";
  return s.str();
}

bool writeFonts(const std::string& outDir) {
  bool ok = true;
  BitmapFont bold;
  if (!buildTrueTypeFont(kBoldFontPath, 48, 3, bold)) {
    // Falling back is no failure: ok stays true here, and only packing or writing can clear it.
    std::fprintf(stderr, "assetgen: font.fnt falls back to the pixel face\n");
    bold = buildPixelFont(5);
    bold.face = "Rubble Pixel Large";
  }
  bold.pageFile = "font.png";
  if (packFont(bold)) {
    // The save stands before "&& ok" so that it runs whatever happened earlier, while a past
    // failure is still kept.
    ok = bold.page.savePng(outDir + "/" + bold.pageFile) && ok;
    ok = writeText(outDir + "/font.fnt", fntText(bold)) && ok;
  } else {
    ok = false;
  }

  BitmapFont pixel = buildPixelFont(3);
  pixel.pageFile = "pxl_white.png";
  if (packFont(pixel)) {
    ok = pixel.page.savePng(outDir + "/" + pixel.pageFile) && ok;
    ok = writeText(outDir + "/pxl_white.fnt", fntText(pixel)) && ok;
  } else {
    ok = false;
  }
  return ok;
}

}  // namespace gen
