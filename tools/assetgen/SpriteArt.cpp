/*
 * Draws the game's pictures on small canvases of cells, from character grids, filled shapes or
 * per-cell formulas, and enlarges them by a whole factor at the end. addSpriteFrames puts them
 * into an atlas, the fixed names first and then those the content names, skipping most names
 * already present. addBackgroundFrames does the same for scenery, asking drawBandPicture first and
 * falling back on sceneryImage. writeLooseImages saves the logo as its own PNG. Irregular detail
 * comes from hash functions fed with cell positions and fixed numbers, so no random state passes
 * between pictures.
 */
#include "SpriteArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "BandArt.h"
#include "Palette.h"
#include "PixelFont.h"

namespace gen {

namespace {

constexpr float kPi = 3.14159265f;

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Pixel art from rows of characters; '.' or ' ' is clear, other characters
// are looked up in the palette.
Image art(std::initializer_list<const char*> rows, const std::map<char, Color>& palette) {
  // The longest row sets the width, so rows may differ in length. A character the palette lacks
  // leaves its cell untouched, which is how '.' and ' ' stay clear; a mistyped letter therefore
  // shows up as a hole.
  int w = 0, h = 0;
  for (const char* r : rows) {
    w = std::max<int>(w, int(std::char_traits<char>::length(r)));
    ++h;
  }
  Image img(w, h);
  int y = 0;
  for (const char* r : rows) {
    for (int x = 0; r[x]; ++x) {
      auto it = palette.find(r[x]);
      if (it != palette.end()) img.set(x, y, it->second);
    }
    ++y;
  }
  return img;
}

// Built once and shared by every grid drawn without a palette of its own, so changing an entry
// recolours all of those. Upper case does not mean lighter: 'G' is the light gun colour, but 'R'
// is the dark red.
const std::map<char, Color>& basePalette() {
  static const std::map<char, Color> p = {
      {'k', pal::kInk},         {'K', pal::kInkSoft},     {'w', pal::kWhite},       {'g', pal::kGun},
      {'G', pal::kGunLight},    {'d', pal::kGunDark},     {'b', pal::kBrass},       {'B', pal::kBrassLight},
      {'n', pal::kBrassDark},   {'o', pal::kWood},        {'O', pal::kWoodLight},   {'q', pal::kWoodDark},
      {'r', pal::kUiRed},       {'R', pal::kUiRedDark},   {'y', pal::kFireYellow},  {'f', pal::kFireOrange},
      {'m', pal::kMetal},       {'M', pal::kMetalLight},  {'D', pal::kMetalDark},   {'s', pal::kStone},
      {'S', pal::kStoneLight},  {'l', pal::kGrass},       {'L', pal::kGrassLight},  {'e', pal::kGrassDark},
      {'u', pal::kUiBlue},      {'U', pal::kUiBlueDark},  {'c', pal::kSmoke},       {'C', pal::kSmokeLight},
      {'x', pal::kBlood},       {'X', pal::kBloodDark},   {'p', pal::kUiOrange},    {'P', pal::kUiOrangeDark},
  };
  return p;
}

Image art(std::initializer_list<const char*> rows) { return art(rows, basePalette()); }

// Rounded rectangle, corner radius in cells.
void roundRect(Image& img, int x, int y, int w, int h, int r, Color c) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // dx and dy are the distance into a corner zone, and 0 along the straight parts. With w = 16
      // and r = 3, column 0 gives 3, column 2 gives 1, columns 3 to 12 give 0 and column 15 gives
      // 3 again.
      const int dx = i < r ? r - i : (i >= w - r ? i - (w - 1 - r) : 0);
      const int dy = j < r ? r - j : (j >= h - r ? j - (h - 1 - r) : 0);
      // The extra r / 2 fills out the corners. For r = 3 the limit is 10, so each corner loses
      // three cells: (0,0), (1,0) and (0,1). For r = 2 the limit is 5 and only the corner cell
      // itself goes.
      if (dx * dx + dy * dy <= r * r + r / 2) img.set(x + i, y + j, c);
    }
}

// A chunky interface button: ink rim, face colour, light top band, dark bottom band.
Image buttonFace(int w, int h, Color face, Color dark, Color light) {
  Image img(w, h);
  roundRect(img, 0, 0, w, h, 3, pal::kInk);
  roundRect(img, 1, 1, w - 2, h - 2, 2, dark);
  // One row shorter than the dark shape under it, so the dark colour remains as the bottom band.
  // On a button 16 cells high, dark fills rows 1 to 14 and the face rows 1 to 13. The order of
  // these calls matters, as each covers part of the one before.
  roundRect(img, 1, 1, w - 2, h - 3, 2, face);
  img.fillRect(3, 2, w - 6, 1, light);
  return img;
}

// A glow overlay for blinking buttons: a soft white rim of the button's shape.
Image glowRim(int w, int h) {
  Image img(w, h);
  roundRect(img, 0, 0, w, h, 3, withAlpha(pal::kWhite, 230));
  // A mask for the middle, rounded like the button and two cells in from its edge. Cells inside it
  // are overwritten with clear, or with faint white on every fifth diagonal, which leaves a solid
  // rim two cells wide. The size passed in must equal that of the button the glow lies over.
  Image inner(w, h);
  roundRect(inner, 2, 2, w - 4, h - 4, 2, pal::kWhite);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (inner.get(x, y).a) img.set(x, y, (x + y) % 5 == 0 ? withAlpha(pal::kWhite, 90) : kClear);
  return img;
}

// `cy` is the top row of the letters, not their middle. Only the horizontal position is worked
// out, and an odd leftover cell goes to the right: text 19 cells wide on a picture of 44 starts at
// column 12.
void centreText(Image& img, const std::string& text, int cy, int scale, Color c, Color outline = pal::kInk) {
  const int w = pixelTextWidth(text) * scale;
  drawPixelText(img, (img.width() - w) / 2, cy, text, scale, c, outline);
}

// ------------------------------------------------------------------ gameplay

Image crosshair(Color ring, Color ink) {
  Image g(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The centre lies between cells 7 and 8, which keeps the figure symmetric on an even grid.
      // The gap test matches those two middle columns and rows, so the ring opens where the ticks
      // point through it.
      const float dx = x - 7.5f, dy = y - 7.5f;
      const float d = std::sqrt(dx * dx + dy * dy);
      const bool gap = std::fabs(dx) < 1.0f || std::fabs(dy) < 1.0f;
      if (d > 4.6f && d < 6.4f && !gap) g.set(x, y, ring);
    }
  // Four ticks pointing at the centre and a dot.
  g.fillRect(7, 0, 2, 4, ring);
  g.fillRect(7, 12, 2, 4, ring);
  g.fillRect(0, 7, 4, 2, ring);
  g.fillRect(12, 7, 4, 2, ring);
  g.fillRect(7, 7, 2, 2, ring);
  // The ticks touch the edge of the 16-cell grid, so it is moved onto a canvas one cell larger on
  // each side to give the outline room. The result is 72 pixels wide; hintImage relies on both the
  // 18 cells and the factor 4.
  Image out(18, 18);
  out.blit(g, 1, 1);
  out.outline(ink);
  return out.scaled(4);
}

Image predatorCrosshair() {
  // Three red dots in a triangle, the hunter's mark.
  Image g(18, 18);
  const Color red{236, 30, 30};
  // Each mark is a small triangle three rows high, 1, 3 and 5 cells wide, around (cx, cy). The
  // lowest and rightmost cells are row 13 and column 16 of 18, so the outline still fits.
  auto tri = [&](int cx, int cy) {
    g.set(cx, cy - 1, red);
    g.fillRect(cx - 1, cy, 3, 1, red);
    g.fillRect(cx - 2, cy + 1, 5, 1, red);
  };
  tri(9, 3);
  tri(4, 12);
  tri(14, 12);
  g.outline(withAlpha(pal::kInk, 200));
  return g.scaled(4);
}

Image jumpButton() {
  Image g(32, 32);
  g.fillCircle(16, 16, 16, pal::kInk);
  g.fillCircle(16, 16, 15, pal::kUiBlueDark);
  // Half a cell higher and one cell smaller than the dark disc, so the dark edge is about 0.5
  // cells at the top and 1.5 at the bottom, which makes the button look raised.
  g.fillCircle(16, 15.5f, 14, pal::kUiBlue);
  g.fillEllipse(12, 9, 6, 3, withAlpha(pal::kWhite, 90));
  // Up arrow.
  const Image arrow = art({
      "....kk....",
      "...kwwk...",
      "..kwwwwk..",
      ".kwwwwwwk.",
      "kwwwwwwwwk",
      "kkkwwwwkkk",
      "..kwwwwk..",
      "..kwwwwk..",
      "..kwwwwk..",
      "..kkkkkk..",
  });
  // The 10-cell arrow becomes 20 cells, with 6 free on the left and right, 5 above and 7 below.
  // The last scaling gives 320 x 320 pixels.
  g.blit(arrow.scaled(2), 6, 5);
  return g.scaled(10);
}

Image bulletImage() {
  return art({
             ".kkkkk.",
             "kyyywwk",
             ".kkkkk.",
         })
      .scaled(2);
}

Image shellImage() {
  return art({
             "nbB",
             "nbb",
         })
      .scaled(2);
}

Image grenadeImage() {
  // This grid brings its own palette, in which 'l' is the light grass colour; in basePalette the
  // same letter is the middle one. Without it the highlight on the body would be duller.
  return art({
             "...kk...",
             "..kGGk..",
             ".kkgkkk.",
             "kegleeek",
             "kelleeek",
             "keeleeek",
             ".keeeek.",
             "..kkkk..",
         },
         {{'k', pal::kInk}, {'G', pal::kGunLight}, {'g', pal::kGun}, {'l', pal::kGrassLight},
          {'e', pal::kGrassDark}})
      .scaled(3);
}

Image launchedGrenadeImage() {
  return art({
             ".kkkkk..",
             "kbbbmmkk",
             "kbBBmMMk",
             "kbbbmmkk",
             ".kkkkk..",
         })
      .scaled(2);
}

Image rocketImage() {
  return art({
             ".kk.........",
             "kRRkkkkkkk..",
             "kRrwwwwwwwkk",
             "kRrmmmmmmmrk",
             "kRRkkkkkkk..",
             ".kk.........",
         })
      .scaled(2);
}

// `i` runs from 0 to 3 and indexes the two tables below without a check; addSpriteFrames passes
// the number in the file name minus 1.
Image muzzleFrame(int i) {
  // Flame pointing right, growing over the four frames then breaking up.
  const int W = 16, H = 12;
  Image g(W, H);
  const float len[] = {9.0f, 14.0f, 12.0f, 7.0f};
  const float wid[] = {3.0f, 5.0f, 4.0f, 2.5f};
  const float L = len[i], R = wid[i];
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f - H / 2.0f;
      if (fx > L) continue;
      const float t = fx / L;
      // Half the flame's thickness at this column: R + 0.6 at the left, narrowing to 0.6 at the
      // tip so the point does not vanish. The widest is 5.6 cells, just under half the canvas
      // height of 12.
      const float half = R * (1.0f - t * t) + 0.6f;
      const float a = std::fabs(fy) / half;
      if (a > 1.0f) continue;
      // Hottest on the axis at the left end. In frame 1, cell (0, 6) gets about 0.89 and is white,
      // while cell (13, 6) near the tip gets about 0.15 and stays red.
      const float heat = (1.0f - a) * (1.0f - 0.7f * t);
      Color c = pal::kFireRed;
      if (heat > 0.55f) c = pal::kFireWhite;
      else if (heat > 0.35f) c = pal::kFireYellow;
      else if (heat > 0.18f) c = pal::kFireOrange;
      // Only the last frame drops cells, those whose hash is below 0.3, so the flame looks torn
      // before it ends.
      if (i == 3 && hash01(x, y, 90) < 0.3f) continue;
      g.set(x, y, c);
    }
  // Side spikes on the brightest frame.
  if (i == 1) {
    // The two lines mirror each other across the middle: row 1 against H - 2 = 10, and row 4
    // against H - 5 = 7.
    g.line(3, 1, 6, 4, pal::kFireYellow);
    g.line(3, H - 2, 6, H - 5, pal::kFireYellow);
  }
  return g.scaled(2);
}

Image explosionFrame(int i) {
  // 64 x 64 cells: a flash, a fireball of overlapping blobs, then smoke that
  // rises and thins out. t runs from 0 (first frame) to 1 (last).
  const int S = 64;
  // There are 18 frames, so the last index, 17, gives exactly 1.
  const float t = i / 17.0f;
  Image g(S, S);
  // Offset from the picture's centre and radius, in cells, before growth, spread and rise are
  // applied.
  struct Blob {
    float ox, oy, r;
  };
  Blob blobs[9];
  for (int b = 0; b < 9; ++b) {
    const float ang = b * 2.3999f;  // golden angle: blobs spread evenly
    // Blob 0 sits in the middle and fills the core; the others lie 6 to 12 cells out. The hash
    // arguments hold the blob's number but not the frame's, so the same fireball evolves through
    // all frames instead of jumping about.
    const float dist = (b == 0) ? 0.0f : 6.0f + 6.0f * hash01(b, 1, 70);
    blobs[b] = {std::sin(ang) * dist, std::cos(ang) * dist, 9.0f + 6.0f * hash01(b, 2, 70)};
  }
  // Swells quickly from 0.35 to 1 during the first quarter, then creeps to about 1.19 at the end.
  // Both branches give 1 at t = 0.25, so there is no jump in size.
  const float grow = t < 0.25f ? 0.35f + 0.65f * (t / 0.25f) : 1.0f + 0.25f * (t - 0.25f);
  const float rise = t * 10.0f;
  // Reaches zero at t of about 0.77. From frame index 14 on there is no heat left, and the colour
  // choice below can only give smoke.
  const float heatT = std::max(0.0f, 1.0f - t * 1.3f);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      float f = 0.0f;
      for (int b = 0; b < 9; ++b) {
        const float spread = 1.0f + t * 0.9f;
        const float cx = S / 2.0f + blobs[b].ox * spread;
        // y grows downwards, so taking `rise` away lifts the blobs, by up to 10 cells in the last
        // frame. The centre blob climbs at half speed and trails behind as the cloud goes up.
        const float cy = S / 2.0f + blobs[b].oy * spread - rise * (b == 0 ? 0.5f : 1.0f);
        const float r = blobs[b].r * grow * (b == 0 ? 1.2f : 1.0f);
        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        // 1 at the blob's centre, 0 at its edge and negative outside. Taking the largest value
        // over all blobs joins them into one shape, with f telling how deep a cell lies in it.
        const float v = 1.0f - std::sqrt(dx * dx + dy * dy) / r;
        f = std::max(f, v);
      }
      if (f <= 0.0f) continue;
      // Thin out towards the end with an ordered dither, so it dissolves in pixels.
      if (t > 0.55f) {
        const float fade = (t - 0.55f) / 0.45f;
        const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        const float threshold = (bayer[y % 4][x % 4] + 0.5f) / 16.0f;
        // Cells near the edge, with a low f, go first. In the last frame fade is 1: at f = 0.1 the
        // left side is 1.04, above every threshold, so the cell goes; at f = 0.5 it is 0.8, and 13
        // of the 16 pattern positions go.
        if (fade * 1.1f - f * 0.6f > threshold) continue;
      }
      // The first two frames get 0.6 extra, which turns nearly the whole shape white. This is the
      // flash.
      const float heat = f * heatT + (i < 2 ? 0.6f : 0.0f);
      Color c;
      if (heat > 0.62f) c = pal::kFireWhite;
      else if (heat > 0.45f) c = pal::kFireYellow;
      else if (heat > 0.30f) c = pal::kFireOrange;
      else if (heat > 0.18f) c = pal::kFireRed;
      else if (heat > 0.10f && t < 0.5f) c = pal::kFireDeep;
      else c = (f > 0.45f) ? pal::kSmokeLight : pal::kSmoke;
      g.set(x, y, c);
    }
  // Sparks flying out early on.
  if (i >= 1 && i <= 8) {
    // Ten sparks about a tenth of a turn apart, each nudged by a hash. Angle and offset depend
    // only on the spark's number, so each one flies straight out, 2.6 cells farther per frame.
    for (int s = 0; s < 10; ++s) {
      const float ang = s * 0.628f + hash01(s, 3, 71);
      const float d = 10.0f + i * 2.6f + 4.0f * hash01(s, 4, 71);
      const int x = int(S / 2 + std::sin(ang) * d), y = int(S / 2 + std::cos(ang) * d);
      g.set(x, y, pal::kFireYellow);
      g.set(x + 1, y, pal::kFireOrange);
    }
  }
  return g.scaled(2);
}

Image bloodSplat(int n) {
  Image g(10, 10);
  const float cx = 5, cy = 5;
  g.fillCircle(cx, cy, 3.2f, pal::kBlood);
  for (int k = 0; k < 5; ++k) {
    // `n` turns the ring of five side drops and also enters the hashes, so each splat has a
    // different outline.
    const float ang = k * 1.3f + n;
    const float d = 2.5f + 1.8f * hash01(k, n, 80);
    g.fillCircle(cx + std::sin(ang) * d, cy + std::cos(ang) * d, 1.2f + 0.8f * hash01(k, n, 81), pal::kBlood);
  }
  g.set(4, 3, pal::kBloodLight);
  g.set(3, 4, pal::kBloodLight);
  // Runs after the highlights are set and changes only cells that still have the plain blood
  // colour, so the two light cells survive the speckling.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (g.get(x, y) == pal::kBlood && hash01(x, y, 82 + n) < 0.2f) g.set(x, y, pal::kBloodDark);
  return g.scaled(2);
}

Image bloodDrop(int n) {
  // Sizes repeat in threes while the colour alternates in twos. Drops 1 to 6 measure 4, 5, 3, 4, 5
  // and 3 cells, the odd ones dark. The canvas is one cell larger, so drop 2 comes out at 12
  // pixels square.
  const int s = 3 + n % 3;
  Image g(s + 1, s + 1);
  g.fillCircle((s + 1) / 2.0f, (s + 1) / 2.0f, s / 2.0f + 0.2f, n % 2 ? pal::kBloodDark : pal::kBlood);
  g.set(s / 2, s / 2 - (s > 3 ? 1 : 0), pal::kBloodLight);
  return g.scaled(2);
}

Image coinImage() {
  // 'y' is brass in this palette, not the fire yellow that basePalette gives it.
  return art({
             "...kkkk...",
             ".kkyyyykk.",
             ".kyBByyyk.",
             "kyBynnyynk",
             "kyBynyyynk",
             "kyyynnyynk",
             "kyyyynyynk",
             ".kyynnyyk.",
             ".kknnnnkk.",
             "...kkkk...",
         },
         {{'k', pal::kInk}, {'y', pal::kBrass}, {'B', pal::kBrassLight}, {'n', pal::kBrassDark}})
      .scaled(4);
}

Image sparkImage() {
  return art({
             ".ww.",
             "wwww",
             "wwww",
             ".ww.",
         },
         {{'w', pal::kWhite}})
      .scaled(2);
}

Image smokePuff() {
  Image g(16, 16);
  const float blobs[][3] = {{8, 9, 5.5f}, {5, 7, 3.5f}, {11, 6.5f, 3.8f}, {8, 5, 3.5f}};
  // At first the discs only mark which cells are filled; the loop below then replaces their white
  // with a shade that darkens towards the bottom.
  for (const auto& b : blobs) g.fillCircle(b[0], b[1], b[2], pal::kWhite);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      Color c = g.get(x, y);
      if (!c.a) continue;
      const float shadeY = y / 16.0f;
      c = mix(pal::kWhite, Color(200, 196, 196), shadeY);
      // A filled cell with a clear neighbour on any of four sides is rim and gets a lower alpha.
      // The picture is changed while it is being read, which works because neither 120 nor 220 is
      // zero: recoloured cells still count as filled.
      const bool rim = !g.get(x - 1, y).a || !g.get(x + 1, y).a || !g.get(x, y - 1).a || !g.get(x, y + 1).a;
      g.set(x, y, withAlpha(c, rim ? 120 : 220));
    }
  return g.scaled(2);
}

Image starImage() {
  return art({
             "...w...",
             "...w...",
             "..www..",
             "wwwwwww",
             "..www..",
             "...w...",
             "...w...",
         },
         {{'w', pal::kWhite}})
      .scaled(2);
}

// Debris pieces are cut out of this picture (squares of 10 to 29 pixels), so
// it is an opaque patch of dirt at least 32 pixels wide and high.
Image sandChunk() {
  Image g(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float h = hash01(x, y, 95);
      Color c = pal::kDirt;
      // The order sets the bands: the test for 0.90 comes before the one for 0.86, so pebbles get
      // only the values between the two. Every cell is set to some colour, so no holes can end up
      // in the debris.
      if (h < 0.18f) c = pal::kDirtDark;
      else if (h > 0.90f) c = pal::kDirtLight;
      else if (h > 0.86f) c = pal::kPebble;
      g.set(x, y, c);
    }
  return g.scaled(2);
}

Image exclamationImage() {
  return art({
             "kkkk",
             "kyyk",
             "kyyk",
             "kyyk",
             "kffk",
             "kffk",
             "kffk",
             ".kk.",
             "....",
             "kkkk",
             "krrk",
             "kkkk",
         })
      .scaled(4);
}

// ------------------------------------------------------------------ weapons

Image knifeIcon() {
  return art({
             "......................",
             "kkkkkkk...............",
             "kqoqoqkkkkkkkkkkkk....",
             "kqoqoqkMMMMMMMMMMMkk..",
             "kqoqoqkmmmmmmmmmmmmMkk",
             "kkkkkkkDDDDDDDDDDDDkk.",
             "......kkkkkkkkkkkkk...",
         })
      .scaled(3);
}

Image weaponIcon(const std::string& nameIn) {
  // The first matching word decides. addSpriteFrames passes the weapon's name and icon joined
  // together, so a word in either is enough, and "rocket" wins over "grenade" when both occur.
  const std::string name = lower(nameIn);
  Image g;
  if (contains(name, "rocket") || contains(name, "bazooka")) {
    g = art({
        "..........................",
        "..kkkkkkkkkkkkkkkkkkkkk...",
        ".kRgggggggggggggggggggRk..",
        "kRrGGGGGGGGGGGGGGGGGGGrRkk",
        "kRrgggggggggggggggggggrRkk",
        ".kRggggkkgggggggggggggRk..",
        "..kkkkkkdkkkkkkkkkkkkkk...",
        "........kdk...............",
        "........kdk...............",
        ".........k................",
    });
  } else if (contains(name, "grenade")) {
    g = art({
        "......................",
        "...kkkkkkkkkkkkk......",
        "..kgggggggggggggkkkkk.",
        ".kGGGGGGGGGGGGGGGGGGGk",
        "kqqgggggggggggggkkkkk.",
        "kqqkkkkgkkkkkkkk......",
        "kqqk..kdk.............",
        "kqqk..kdk.............",
        ".kk....k..............",
    });
  } else if (contains(name, "gatl") || contains(name, "minigun")) {
    g = art({
        "..........................",
        "......kkkkkkkkkkkkkkkkkkk.",
        ".kkkkkkGGGGGGGGGGGGGGGGGGk",
        "kggggggdddddddddddddddddk.",
        "kggggggGGGGGGGGGGGGGGGGGGk",
        "kggggggdddddddddddddddddk.",
        ".kkkgkkGGGGGGGGGGGGGGGGGGk",
        "...kdk.kkkkkkkkkkkkkkkkkk.",
        "...kdk....................",
        "....k.....................",
    });
  } else if (contains(name, "pompe") || contains(name, "shotgun")) {
    g = art({
        "...........................",
        ".........kkkkkkkkkkkkkkkkk.",
        "kkkkkkkkkGGGGGGGGGGGGGGGGGk",
        "kqoooooqggggggggggggggggggk",
        ".kqqoooqgggkkkkkkOOOOOOOOk.",
        "..kkkqqkgdkk....kqqqqqqqk..",
        ".....kkkkdk......kkkkkkk...",
        "........kk.................",
    });
  } else if (contains(name, "kalash") || contains(name, "ak") || contains(name, "rifle")) {
    // "ak" is a short word that can also turn up inside longer ones, so this test comes after the
    // more telling names.
    g = art({
        "..........................",
        "........kkkkkkkkkkkkkkkk..",
        "kkkkkkkkGGGGGGGGGGGGGGGGkk",
        "kqooooqgggggggggggggggggGk",
        ".kqqooqgggkkgggkkkOOOOkk..",
        "..kkkqqkgdk.kggk.kkkkk....",
        ".....kkkkdk..kggk.........",
        "........kk....kggk........",
        "...............kkk........",
    });
  } else {
    // Any name without a known word gets this small pistol.
    g = art({
        "................",
        ".kkkkkkkkkkkkkk.",
        "kGGGGGGGGGGGGGGk",
        "kgggggggggggggk.",
        "kggkkkkkkkkkkk..",
        "kgdk.kdk........",
        "kgdkkdk.........",
        "kgdk.kk.........",
        ".kk.............",
    });
  }
  // One factor for all grids keeps the weapons in proportion: the rifle's 26 cells become 78
  // pixels, the pistol's 16 become 48.
  return g.scaled(3);
}

// ------------------------------------------------------------------ props

Image elementImage(const std::string& skinIn, int type) {
  const std::string skin = lower(skinIn);
  // Either the name or the type is enough, and the barrel is tested first, so a "mine" skin with
  // type 2 is drawn as a barrel. Callers without a real type pass 1, which matches neither number
  // and leaves the choice to the name.
  if (contains(skin, "barrel") || type == 2) {
    Image g = art({
        "..kkkkkk..",
        ".kRrrrrrk.",
        "kRrrrrrrrk",
        "kkkkkkkkkk",
        "kRrrrrrrrk",
        "kRrkkkkrrk",
        "kRrkyykrrk",
        "kRrkyykrrk",
        "kRrkkkkrrk",
        "kRrrrrrrrk",
        "kkkkkkkkkk",
        "kRrrrrrrrk",
        ".kRrrrrrk.",
        "..kkkkkk..",
    });
    return g.scaled(4);
  }
  if (contains(skin, "mine") || type == 3) {
    Image g = art({
        "....kk....",
        "...krrk...",
        ".kkkkkkkk.",
        "kDmmmmmmDk",
        "kDMMMMMMDk",
        "kkkkkkkkkk",
    });
    return g.scaled(4);
  }
  if (contains(skin, "plank") || contains(skin, "board")) {
    Image g(24, 4);
    g.fillRect(0, 0, 24, 4, pal::kWood);
    g.fillRect(0, 1, 24, 1, pal::kWoodLight);
    g.fillRect(0, 3, 24, 1, pal::kWoodDark);
    // Nail marks at columns 3, 10 and 17. The ink frame is drawn afterwards and covers the ends of
    // the bands above, so it has to stay last.
    for (int x = 3; x < 24; x += 7) g.set(x, 2, pal::kWoodDeep);
    g.strokeRect(0, 0, 24, 4, pal::kInk);
    return g.scaled(4);
  }
  const bool metal = contains(skin, "metal") || contains(skin, "steel");
  // Wooden and metal crates share the drawing below and differ in these four colours and in the
  // final detail.
  const Color face = metal ? pal::kMetal : pal::kWood, light = metal ? pal::kMetalLight : pal::kWoodLight;
  const Color dark = metal ? pal::kMetalDark : pal::kWoodDark, deep = metal ? pal::kMetalDeep : pal::kWoodDeep;
  Image g(12, 12);
  g.fillRect(0, 0, 12, 12, face);
  g.strokeRect(1, 1, 10, 10, dark);
  g.fillRect(1, 1, 10, 1, light);
  // A brace from (2, 2) to (9, 9), each light cell with a deep one to its right as its shadow.
  for (int i = 2; i < 10; ++i) {
    g.set(i, i, light);
    g.set(i + 1, i, deep);
  }
  // Wood gets board joints on rows 3, 6 and 9, drawn over the brace. Metal gets four rivets
  // instead: c = 0 to 3 gives (2,2), (9,2), (2,9) and (9,9).
  if (!metal)
    for (int y = 3; y < 10; y += 3) g.fillRect(2, y, 8, 1, dark);
  else
    for (int c = 0; c < 4; ++c) g.set(c % 2 ? 9 : 2, c / 2 ? 9 : 2, pal::kMetalLight);
  g.strokeRect(0, 0, 12, 12, pal::kInk);
  return g.scaled(4);
}

// A round badge with a small picture chosen from the name.
Image badgeIcon(const std::string& nameIn) {
  const std::string name = lower(nameIn);
  Image g(16, 16);
  g.fillCircle(8, 8, 8, pal::kInk);
  g.fillCircle(8, 8, 7, pal::kUiPanel);
  Image pic;
  // The first match wins here too, and it looks at the whole name with its folder:
  // "enemis/robot.png" contains "enem" and so gets the soldier, not the robot.
  if (contains(name, "soldier") || contains(name, "enem")) {
    pic = art({
        "..kkkk..",
        ".keeeek.",
        "keeeeeek",
        "kkkkkkkk",
        ".kOOOOk.",
        ".kOkOkk.",
        ".kOOOOk.",
        "..kkkk..",
    });
  } else if (contains(name, "walker") || contains(name, "robot") || contains(name, "drone")) {
    pic = art({
        ".kkkkkk.",
        "kmmmmmmk",
        "kmrmmrmk",
        "kmmmmmmk",
        ".kkkkkk.",
        ".kDkkDk.",
        ".kDk.kDk",
        "kkk..kkk",
    });
  } else if (contains(name, "kamikaze") || contains(name, "bomb")) {
    pic = art({
        ".....yf.",
        "....kk..",
        "..kkkkk.",
        ".kgGggdk",
        "kgGgggdk",
        "kgggggdk",
        ".kgggdk.",
        "..kkkk..",
    });
  } else if (contains(name, "metal")) {
    pic = art({
        "kkkkkkkk",
        "kMMMMMMk",
        "kMmmmmDk",
        "kMmmmmDk",
        "kMmmmmDk",
        "kMmmmmDk",
        "kDDDDDDk",
        "kkkkkkkk",
    });
  } else if (contains(name, "ground") || contains(name, "tile") || contains(name, "bloc")) {
    pic = art({
        "kkkkkkkk",
        "kLLLLLLk",
        "klllelek",
        "koeoooqk",
        "koooOoqk",
        "koOooooq",
        "kqqqqqqk",
        "kkkkkkkk",
    });
  } else {
    pic = art({
        "...kk...",
        "..kyyk..",
        "kkkyykkk",
        "kyyyyyyk",
        ".kyyyyk.",
        ".kykkyk.",
        "kyk..kyk",
        "kk....kk",
    });
  }
  // The 8 x 8 picture is centred on the disc. Its corners lie about 5.7 cells from the middle,
  // inside the panel's radius of 7, so none of it covers the ink rim.
  g.blit(pic, 4, 4);
  return g.scaled(4);
}

// ------------------------------------------------------------------ interface

Image pauseButton() {
  Image g = buttonFace(16, 16, pal::kUiGreyDark, pal::kUiPanel, pal::kUiGrey);
  g.fillRect(5, 4, 2, 7, pal::kWhite);
  g.fillRect(9, 4, 2, 7, pal::kWhite);
  return g.scaled(4);
}

Image startButton() {
  Image g = buttonFace(40, 18, pal::kUiGreen, pal::kUiGreenDark, Color(150, 226, 130));
  for (int y = 0; y < 9; ++y) {
    // Row lengths are 1, 3, 5, 7, 9, 7, 5, 3, 1 from a straight left edge, which makes a triangle
    // pointing right.
    const int len = 1 + (y < 5 ? y : 8 - y) * 2;
    g.fillRect(17, 4 + y, len, 1, pal::kWhite);
  }
  return g.scaled(4);
}

Image iconButton(Color face, Color dark, const Image& pic) {
  Image g = buttonFace(18, 18, face, dark, shade(face, 1.3f));
  // Centres pictures of any size up to the button's: the 10 x 8 podium lands at (4, 5), the 10 x
  // 10 cog at (4, 4).
  g.blit(pic, (18 - pic.width()) / 2, (18 - pic.height()) / 2);
  return g.scaled(4);
}

Image optionButton() {
  // A cog: a disc with eight teeth and a hole.
  const Image gear = art({
      "....ww....",
      ".ww.ww.ww.",
      ".wwwwwwww.",
      "..ww..ww..",
      "www....www",
      "www....www",
      "..ww..ww..",
      ".wwwwwwww.",
      ".ww.ww.ww.",
      "....ww....",
  });
  return iconButton(pal::kUiBlue, pal::kUiBlueDark, gear);
}

Image leaderboardButton() {
  Image pic = art({
      "....yy....",
      "....yy....",
      "...kkkk...",
      "...kwwk...",
      "kkkkwwkkkk",
      "kwwkwwkwwk",
      "kwwkwwkwwk",
      "kwwkwwkwwk",
  });
  return iconButton(Color(140, 90, 200), Color(90, 50, 140), pic);
}

Image returnButton() {
  Image g = buttonFace(14, 14, pal::kUiOrange, pal::kUiOrangeDark, Color(255, 190, 110));
  const Image arrow = art({
      "...w....",
      "..ww....",
      ".wwwwwww",
      "wwwwwwww",
      ".wwwwwww",
      "..ww....",
      "...w....",
  });
  g.blit(arrow, 3, 3);
  return g.scaled(4);
}

Image heartIcon() {
  return art({
             ".kkk.kkk.",
             "kRrrkrrrk",
             "kRwrrrrrk",
             "kRrrrrrrk",
             ".kRrrrrk.",
             "..kRrrk..",
             "...kRk...",
             "....k....",
         })
      .scaled(4);
}

Image gaugeBack() {
  Image g(52, 7);
  roundRect(g, 0, 0, 52, 7, 2, pal::kInk);
  // The inside is 50 x 5 cells. gaugePiece draws its parts 5 cells high to match, so the two
  // heights have to change together.
  g.fillRect(1, 1, 50, 5, pal::kUiPanel);
  g.fillRect(1, 5, 50, 1, Color(30, 26, 40));
  return g.scaled(4);
}

Image gaugePiece(int which) {
  // 01 left cap, 02 stretchable middle, 03 right cap; 5 cells high.
  const Color light = pal::kBrassLight, face = pal::kFireYellow, dark = pal::kFireOrange;
  // The middle is a single column, every row one colour, so stretching it sideways does not
  // distort anything. The caps are two wide, which leaves a column beside the rounded corners.
  const int w = which == 2 ? 1 : 2;
  Image g(w, 5);
  for (int x = 0; x < w; ++x) {
    g.set(x, 0, light);
    g.set(x, 1, face);
    g.set(x, 2, face);
    g.set(x, 3, dark);
    g.set(x, 4, dark);
  }
  if (which == 1) {
    g.set(0, 0, kClear);
    g.set(0, 4, kClear);
  } else if (which == 3) {
    g.set(1, 0, kClear);
    g.set(1, 4, kClear);
  }
  return g.scaled(4);
}

Image plainButton(Color face, Color dark, Color light) { return buttonFace(40, 16, face, dark, light).scaled(4); }

Image hintImage(bool aim) {
  Image g(44, 28);
  roundRect(g, 0, 0, 44, 28, 4, withAlpha(pal::kUiPanel, 200));
  if (aim) {
    const Image ch = crosshair(pal::kWhite, pal::kInk);  // 72 px, shrink by sampling
    Image small(18, 18);
    // crosshair returns its picture already enlarged four times, and this one is enlarged again at
    // the end. Reading one pixel out of each 4 x 4 block gets the 18 cells back: x = 17 reads
    // column 69 of 72. Another factor in crosshair would need another step here.
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x) small.set(x, y, ch.get(x * 4 + 1, y * 4 + 1));
    g.blit(small, 13, 1);
    centreText(g, "AIM", 19, 1, pal::kWhite, kClear);
  } else {
    const Image arrow = art({
        "...kk...",
        "..kwwk..",
        ".kwwwwk.",
        "kwwwwwwk",
        "kkkwwkkk",
        "..kwwk..",
        "..kwwk..",
        "..kwwk..",
        "..kkkk..",
    });
    // The arrow becomes 16 x 18 cells and ends at row 17, which leaves the word below it free from
    // row 19.
    g.blit(arrow.scaled(2), 14, 0);
    centreText(g, "JUMP", 19, 1, pal::kWhite, kClear);
  }
  return g.scaled(4);
}

Image characterButton(bool overlay) {
  // The overlay is just the glow, made with the same 24 x 24 cells as the button so that the two
  // line up. The gift and video buttons do likewise.
  if (overlay) return glowRim(24, 24).scaled(4);
  Image g = buttonFace(24, 24, pal::kUiOrange, pal::kUiOrangeDark, Color(255, 190, 110));
  const Image face = art({
      "..kkkkkk..",
      ".keeeeeek.",
      "keeeeeeeek",
      "kkkkkkkkkk",
      ".kOOOOOOk.",
      ".kOkOOkOk.",
      ".kOOOOOOk.",
      ".kOOqqOOk.",
      "..kOOOOk..",
      "...kkkk...",
      "..keeeek..",
      ".keeeeeek.",
  });
  g.blit(face.scaled(1), 7, 5);
  // Two arrows: "switch".
  g.set(3, 12, pal::kWhite);
  g.set(4, 11, pal::kWhite);
  g.set(4, 13, pal::kWhite);
  g.set(20, 12, pal::kWhite);
  g.set(19, 11, pal::kWhite);
  g.set(19, 13, pal::kWhite);
  return g.scaled(4);
}

Image giftButton(bool overlay) {
  if (overlay) return glowRim(24, 24).scaled(4);
  Image g = buttonFace(24, 24, Color(220, 100, 20), Color(150, 60, 16), Color(255, 170, 90));
  const Image box = art({
      "..kk..kk..",
      ".kyyk kyyk",
      "..kkkkkk..",
      "kkkkkkkkkk",
      "krrrryrrrk",
      "kkkkkkkkkk",
      ".krrryrrk.",
      ".krrryrrk.",
      ".krrryrrk.",
      ".kkkkkkkk.",
  });
  g.blit(box.scaled(1), 7, 7);
  return g.scaled(4);
}

Image videoButton(bool overlay) {
  if (overlay) return glowRim(24, 24).scaled(4);
  Image g = buttonFace(24, 24, Color(0, 125, 180), Color(0, 80, 130), Color(90, 190, 230));
  g.fillRect(5, 6, 14, 10, pal::kInk);
  g.fillRect(6, 7, 12, 8, Color(30, 50, 70));
  // Widths 1, 2, 3, 3, 2, 1 form the play triangle on the screen.
  for (int y = 0; y < 6; ++y) g.fillRect(10, 8 + y, 1 + (y < 3 ? y : 5 - y), 1, pal::kWhite);
  g.fillRect(9, 16, 6, 1, pal::kInk);
  g.fillRect(7, 17, 10, 1, pal::kInk);
  return g.scaled(4);
}

Image claimCoinsButton(bool overlay) {
  // This button is 30 x 18 cells, so its glow is too.
  if (overlay) return glowRim(30, 18).scaled(4);
  Image g = buttonFace(30, 18, pal::kUiGreen, pal::kUiGreenDark, Color(150, 226, 130));
  const Image coin = art({
      ".kkkk.",
      "kyyByk",
      "kyBnyk",
      "kyynyk",
      "kynnyk",
      ".kkkk.",
  },
                         {{'k', pal::kInk}, {'y', pal::kBrass}, {'B', pal::kBrassLight}, {'n', pal::kBrassDark}});
  g.blit(coin, 4, 6);
  // Drawn second, so this coin lies on top of the first and the two read as a small pile.
  g.blit(coin, 7, 4);
  drawPixelText(g, 15, 5, "OK", 1, pal::kWhite);
  return g.scaled(4);
}

Image claimRewardButton() {
  Image g = buttonFace(40, 16, pal::kUiOrange, pal::kUiOrangeDark, Color(255, 190, 110));
  centreText(g, "OPEN", 4, 1, pal::kWhite, kClear);
  return g.scaled(4);
}

// ------------------------------------------------------------------ scenery

enum class Band { Far, Middle, Fore, Underground };

// `file` is the band file's name, not the picture's. It is compared as it stands, without lower(),
// so the words must be in lower case; a name with none of them counts as the far band.
Band bandOf(const std::string& file) {
  if (contains(file, "middle")) return Band::Middle;
  if (contains(file, "fore")) return Band::Fore;
  if (contains(file, "under")) return Band::Underground;
  return Band::Far;
}

// Scenery is drawn light and fairly neutral: the ambiance tints every band.
Image sceneryImage(Band band, int variant) {
  const int W = 126;  // cells of 4 pixels: 504 pixels wide, two fit a 1024 page row
  int H = 80;
  if (band == Band::Middle) H = 64;
  if (band == Band::Fore) H = 48;
  if (band == Band::Underground) H = 64;
  Image g(W, H);
  // Bands are ten apart, so variants 0 to 9 of different bands have different seeds: the middle
  // band's variant 3 gets 13.
  const int seed = int(band) * 10 + variant;
  // Heights are periodic over the picture width so neighbouring pictures join.
  auto ridge = [&](int x, float base, float amp, int waves) {
    const float u = float(x) / W * 2.0f * kPi;
    float h = std::sin(u * waves + seed) * 0.6f + std::sin(u * (waves * 2 + 1) + seed * 2.0f) * 0.3f +
              std::sin(u * (waves * 5 + 2) + seed * 0.7f) * 0.1f;
    // Pin both ends to the same height so pictures can follow each other in any order.
    const float pin = std::sin(u * 0.5f);
    // `pin` is 0 at the left edge, 1 in the middle and almost 0 at the right edge. The three
    // weights sum to 1, so the result stays within amp of base: for the far band that is rows 8 to
    // 64 of 80.
    return base + amp * h * pin;
  };
  switch (band) {
    case Band::Far: {
      for (int x = 0; x < W; ++x) {
        const int top = int(ridge(x, H * 0.45f, H * 0.35f, 2));
        for (int y = std::max(0, top); y < H; ++y) {
          Color c = Color(176, 184, 204);
          if (y == top) c = Color(226, 230, 240);  // lit ridge
          else if (y < top + 3 && ((x + y) % 3 == 0)) c = Color(206, 212, 226);
          g.set(x, y, c);
        }
      }
      break;
    }
    case Band::Middle: {
      for (int x = 0; x < W; ++x) {
        const int top = int(ridge(x, H * 0.4f, H * 0.25f, 3));
        for (int y = std::max(0, top); y < H; ++y) {
          Color c = Color(150, 168, 150);
          if (y == top) c = Color(196, 214, 180);
          else if (hash01(x, y, seed) < 0.05f) c = Color(132, 150, 134);
          g.set(x, y, c);
        }
      }
      // A few round trees on the hills.
      for (int t = 0; t < 5; ++t) {
        // Trees stand between columns 12 and 115, so no crown is cut by the picture's edge, where
        // a different neighbour may follow.
        const int x = 12 + t * 24 + int(hash3(t, seed, 3) % 8);
        // Uses the same ridge arguments as the hill above, so the trunk stands on the ground.
        // Whoever changes one call must change the other. The pines in the fore band depend on
        // this too.
        const int top = int(ridge(x, H * 0.4f, H * 0.25f, 3));
        g.fillRect(x, top - 4, 1, 5, Color(110, 96, 90));
        g.fillCircle(x + 0.5f, float(top - 6), 3.5f, Color(124, 148, 120));
        g.set(x - 1, top - 8, Color(170, 190, 160));
      }
      break;
    }
    case Band::Fore: {
      for (int x = 0; x < W; ++x) {
        const int top = int(ridge(x, H * 0.55f, H * 0.2f, 4));
        for (int y = std::max(0, top); y < H; ++y) g.set(x, y, y == top ? Color(120, 140, 110) : Color(88, 104, 84));
      }
      for (int t = 0; t < 4; ++t) {
        const int x = 16 + t * 30 + int(hash3(t, seed, 5) % 10);
        const int top = int(ridge(x, H * 0.55f, H * 0.2f, 4));
        // Pine tree: trunk and stacked triangles.
        g.fillRect(x, top - 6, 2, 7, Color(70, 56, 52));
        // Three tiers, each 6 rows above the last and widening by two cells per row to 12. A
        // tier's widest row falls on the row where the tier below starts with zero width, so the
        // tiers join without a gap.
        for (int layer = 0; layer < 3; ++layer) {
          const int baseY = top - 5 - layer * 6;
          for (int r = 0; r < 7; ++r) g.fillRect(x + 1 - r, baseY - 6 + r, 2 * r, 1, Color(70, 92, 72));
        }
      }
      break;
    }
    case Band::Underground: {
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          // Layers 8 rows thick, shifted up or down by less than 3 rows along a sine. Over 126
          // columns the sine runs 18.9 radians, very nearly three full turns, so the right edge of
          // a picture meets its own left edge. Another width would need another factor.
          const int strata = (y + int(3 * std::sin(x * 0.15f + seed))) / 8;
          Color c = strata % 2 ? Color(92, 76, 70) : Color(104, 86, 78);
          if (hash01(x, y, seed + 40) < 0.04f) c = Color(130, 112, 100);
          g.set(x, y, c);
        }
      break;
    }
  }
  return g.scaled(4);
}

Image logoImage() {
  const std::string title = "RUBBLE RUN";
  const int s = 3;  // cells per font pixel
  const int tw = pixelTextWidth(title) * s;
  // Eight cells of margin left and right; above and below there is room for the grass, the shadow
  // and the rubble. The 7 is the height of a glyph without a descender, which suits a title in
  // capitals.
  const int W = tw + 16, H = 7 * s + 22;
  Image g(W, H);
  const int tx = 8, ty = 9;
  // Letters: a warm gradient with a dark rim and a drop shadow.
  Image letters(W, H);
  // Drawn without an outline, so at this point the filled cells are exactly the letters. The
  // gradient and the shadow both depend on that, and the rim is added only after them.
  drawPixelText(letters, tx, ty, title, s, pal::kWhite);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!letters.get(x, y).a) continue;
      // 0 at the top of the letters and just under 1 at the bottom. Of the 21 rows, 0 to 7 are
      // yellow, 8 to 14 orange and 15 to 20 red; rows 0 and 3 then turn white as a shine.
      const float v = float(y - ty) / (7 * s);
      Color c = v < 0.35f ? pal::kFireYellow : (v < 0.7f ? pal::kUiOrange : pal::kFireRed);
      if ((y - ty) % s == 0 && v < 0.2f) c = pal::kFireWhite;
      letters.set(x, y, c);
    }
  Image shadow = letters;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (shadow.get(x, y).a) shadow.set(x, y, pal::kInk);
  g.blit(shadow, 1, 2);
  letters.outline(pal::kInk, true);
  // The letters go on after the shadow, which sits one cell right and two down, so only its lower
  // right edge shows.
  g.blit(letters, 0, 0);
  // Grass along the top of every letter and a scatter of rubble below.
  for (int x = 0; x < W; ++x)
    for (int y = 1; y < H; ++y)
      if (letters.get(x, y).a && letters.get(x, y) != pal::kInk && letters.get(x, y - 1) == pal::kInk &&
          y < ty + 2) {
        // The test reads `letters` while the grass goes into `g`, so blades already drawn cannot
        // set off more. Only the top two letter rows count, which keeps grass off the ink edges
        // inside the letters. The blades hash on x alone.
        g.set(x, y - 1, pal::kGrassDark);
        if (hash3(x, 0, 60) % 3 == 0) g.set(x, y - 2, pal::kGrass);
        if (hash3(x, 1, 60) % 5 == 0) g.set(x, y - 3, pal::kGrassLight);
      }
  for (int r = 0; r < 14; ++r) {
    const int x = 6 + int(hash3(r, 0, 61) % (W - 12));
    // At most H - 3, so the ink under a stone, two rows lower, still falls on the last row of the
    // picture.
    const int y = H - 6 + int(hash3(r, 1, 61) % 4);
    const Color c = r % 3 == 0 ? pal::kStone : (r % 3 == 1 ? pal::kDirt : pal::kDirtDark);
    g.fillRect(x, y, 2, 2, c);
    g.set(x, y, shade(c, 1.3f));
    g.set(x + 2, y + 1, pal::kInk);
    g.set(x, y + 2, pal::kInk);
    g.set(x + 1, y + 2, pal::kInk);
  }
  return g.scaled(4);
}

}  // namespace

const std::vector<std::pair<std::string, std::vector<std::string>>>& defaultParallaxFrames() {
  return bandPictureNames();  // the shipped band files name these
}

// A hand-kept list of the names that addSpriteFrames adds whatever the content says. A picture
// added to or removed from one has to be changed in the other, and the same goes for the loop
// limits 6, 18 and 4 below.
std::vector<std::string> fixedSpriteFrameNames() {
  std::vector<std::string> names = {
      "crosshair.png", "crosshair_predator.png", "bt_jump.png", "bullets/new_bullet.png", "bullets/grenade.png",
      "bullets/grenade_laucher_ammo_02.png", "bullets/rocket_ammo.png", "bullets/socket_01.png",
      "particles/shoot_particle.png", "particles/smoke/smoke_01.png", "particles/particle_reward.png", "sand.png",
      "enemis/exclamation.png", "gui/coin.png", "knife.png", "gui/knife.png", "gui/pause.png", "gui/icon_life.png",
      "gui/gauge_back.png", "gui/gauge_ammo_01.png", "gui/gauge_ammo_02.png", "gui/gauge_ammo_03.png",
      "gui/start.png", "gui/empty.png", "gui/empty_disable.png", "gui/option.png", "gui/leaderboard.png",
      "gui/return_btn.png", "gui/tuto_aim.png", "gui/tuto_jump.png", "gui/character_select_1.png",
      "gui/character_select_2.png", "gui/gift_1.png", "gui/gift_2.png", "gui/video_gift_1.png",
      "gui/video_gift_2.png", "gui/claim_coins_btn_1.png", "gui/claim_coins_btn_2.png",
      "gui/claim_reward_btn.png", "blood/BloodSplat1.png", "blood/BloodSplat2.png", "blood/BloodSplat3.png",
  };
  char buf[64];
  for (int i = 1; i <= 6; ++i) {
    std::snprintf(buf, sizeof buf, "blood/blood_%02d.png", i);
    names.push_back(buf);
  }
  for (int i = 1; i <= 18; ++i) {
    std::snprintf(buf, sizeof buf, "anims/explosion/boum_%d.png", i);
    names.push_back(buf);
  }
  for (int i = 1; i <= 4; ++i) {
    std::snprintf(buf, sizeof buf, "anims/muzzle/muzzle_flash_%d.png", i);
    names.push_back(buf);
  }
  return names;
}

// Order matters: fixed pictures, then weapons, element skins and other names. The later groups
// check has(), so a fixed picture is kept when the data names it again.
void addSpriteFrames(Atlas& a, const GameContent& content) {
  a.add("crosshair.png", crosshair(pal::kWhite, pal::kInk));
  a.add("crosshair_predator.png", predatorCrosshair());
  a.add("bt_jump.png", jumpButton());

  a.add("bullets/new_bullet.png", bulletImage());
  a.add("bullets/grenade.png", grenadeImage());
  a.add("bullets/grenade_laucher_ammo_02.png", launchedGrenadeImage());
  a.add("bullets/rocket_ammo.png", rocketImage());
  a.add("bullets/socket_01.png", shellImage());

  char buf[64];
  for (int i = 1; i <= 18; ++i) {
    std::snprintf(buf, sizeof buf, "anims/explosion/boum_%d.png", i);
    // File names count from 1 and drawing indices from 0, so boum_18 is index 17, the end of the
    // explosion.
    a.add(buf, explosionFrame(i - 1));
  }
  for (int i = 1; i <= 4; ++i) {
    std::snprintf(buf, sizeof buf, "anims/muzzle/muzzle_flash_%d.png", i);
    a.add(buf, muzzleFrame(i - 1));
  }

  for (int i = 1; i <= 3; ++i) {
    std::snprintf(buf, sizeof buf, "blood/BloodSplat%d.png", i);
    a.add(buf, bloodSplat(i));
  }
  for (int i = 1; i <= 6; ++i) {
    std::snprintf(buf, sizeof buf, "blood/blood_%02d.png", i);
    a.add(buf, bloodDrop(i));
  }

  a.add("particles/shoot_particle.png", sparkImage());
  a.add("particles/smoke/smoke_01.png", smokePuff());
  a.add("particles/particle_reward.png", starImage());
  a.add("sand.png", sandChunk());
  a.add("enemis/exclamation.png", exclamationImage());

  a.add("gui/coin.png", coinImage());
  a.add("knife.png", knifeIcon());
  a.add("gui/knife.png", knifeIcon());
  a.add("gui/pause.png", pauseButton());
  a.add("gui/icon_life.png", heartIcon());
  a.add("gui/gauge_back.png", gaugeBack());
  a.add("gui/gauge_ammo_01.png", gaugePiece(1));
  a.add("gui/gauge_ammo_02.png", gaugePiece(2));
  a.add("gui/gauge_ammo_03.png", gaugePiece(3));
  a.add("gui/start.png", startButton());
  a.add("gui/empty.png", plainButton(pal::kUiOrange, pal::kUiOrangeDark, Color(255, 190, 110)));
  a.add("gui/empty_disable.png", plainButton(pal::kUiGrey, pal::kUiGreyDark, Color(200, 200, 208)));
  a.add("gui/option.png", optionButton());
  a.add("gui/leaderboard.png", leaderboardButton());
  a.add("gui/return_btn.png", returnButton());
  a.add("gui/tuto_aim.png", hintImage(true));
  a.add("gui/tuto_jump.png", hintImage(false));
  a.add("gui/character_select_1.png", characterButton(false));
  a.add("gui/character_select_2.png", characterButton(true));
  a.add("gui/gift_1.png", giftButton(false));
  a.add("gui/gift_2.png", giftButton(true));
  a.add("gui/video_gift_1.png", videoButton(false));
  a.add("gui/video_gift_2.png", videoButton(true));
  a.add("gui/claim_coins_btn_1.png", claimCoinsButton(false));
  a.add("gui/claim_coins_btn_2.png", claimCoinsButton(true));
  a.add("gui/claim_reward_btn.png", claimRewardButton());

  // Weapons: the HUD shows "gui/" + icon; the icon name itself is drawn too,
  // since missions and rewards name the same pictures directly.
  for (const WeaponInfo& w : content.weapons) {
    if (w.icon.empty()) continue;
    const Image icon = weaponIcon(w.name + " " + w.icon);
    a.add("gui/" + w.icon, icon);
    // Weapons may share an icon, and a fixed picture such as "knife.png" may already have the
    // name.
    if (!a.has(w.icon)) a.add(w.icon, icon);
  }
  for (const auto& kv : content.elementSkins)
    if (!a.has(kv.first)) a.add(kv.first, elementImage(kv.first, kv.second));

  // Any other picture the data names gets a badge in the house style.
  for (const std::string& name : content.otherFrames) {
    if (a.has(name)) continue;
    // Lower case serves only to choose the drawing; the frame is added under its original
    // spelling.
    const std::string l = lower(name);
    if (contains(l, "weapon_")) a.add(name, weaponIcon(l));
    else if (contains(l, "elements/")) a.add(name, elementImage(l, 1));
    else if (contains(l, "parallax")) continue;  // scenery lives on the background sheet
    else a.add(name, badgeIcon(l));
  }
}

void addBackgroundFrames(Atlas& a, const GameContent& content) {
  // The band art draws the names it knows; any other name a band file lists gets plain scenery.
  auto draw = [](const std::string& file, const std::string& name, int variant) {
    // Filled by drawBandPicture when it knows the name; otherwise the result comes from
    // sceneryImage.
    Image own;
    return drawBandPicture(name, own) ? own : sceneryImage(bandOf(file), variant);
  };
  for (const auto& band : defaultParallaxFrames()) {
    // The position in the band's list becomes the variant, so reordering the names changes the
    // shape of the plain scenery.
    int v = 0;
    for (const std::string& name : band.second) a.add(name, draw(band.first, name, v++));
  }
  for (const auto& band : content.parallax) {
    // Counts only names that are drawn, since v++ runs after the has() check. If the second of
    // three names is already there, the first and third get variants 0 and 1.
    int v = 0;
    for (const std::string& name : band.second)
      if (!a.has(name)) a.add(name, draw(band.first, name, v++));
  }
}

bool writeLooseImages(const std::string& outDir) { return logoImage().savePng(outDir + "/logo.png"); }

}  // namespace gen
