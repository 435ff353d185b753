/*
 * Draws the block pictures pixel by pixel and files them in the atlas under names that end in a
 * neighbour suffix. A nine-character neighbour key picks a suffix from one pattern table, the
 * suffix leads back to a pattern, and the pattern becomes a set of open sides and corners that the
 * drawing functions turn into outlines, grass and shading. Drawing is done on a small cell grid
 * and enlarged at the very end. The atlas has to be filled before the preview is composed, because
 * the preview only looks pictures up by name and draws none itself.
 */
#include "TileArt.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "Palette.h"

namespace gen {

namespace {

// Many details below sit at literal cells (pebbles, the rock crack, the metal plate, the 24-row
// decoration) and fit a grid of 16, so changing the grid size means revisiting them.
constexpr int N = kTileGrid;

// The names of the shared block families. The background wall and the grass
// decorations are looked up by these fixed prefixes whatever the data says.
constexpr const char* kWallPrefix = "tiles_01_bg/blocs_01_b";
constexpr const char* kDecorationPrefix = "tiles_01_fg/blocs_01";

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Shape of a block on the 16 x 16 grid: which cells are drawn, which are its
// outline, and how far each is from an open side.
struct Shape {
  bool inside[N][N];
  // Cells that were cut away keep 99 too, so readers must test inside before they trust the
  // distance.
  int dist[N][N];  // 0 outline, 1, 2, ... inwards; 99 far from any open side

  explicit Shape(const Openings& o) {
    for (auto& row : inside)
      for (bool& b : row) b = true;
    // Round the outer corners where two open sides meet.
    auto cut = [&](int x, int y) { inside[y][x] = false; };
    // Each cut removes three cells in an L, so with up and left open column 0 starts at row 2 and
    // column 1 at row 1.
    if (o.up && o.left) { cut(0, 0); cut(1, 0); cut(0, 1); }
    if (o.up && o.right) { cut(N - 1, 0); cut(N - 2, 0); cut(N - 1, 1); }
    if (o.down && o.left) { cut(0, N - 1); cut(1, N - 1); cut(0, N - 2); }
    if (o.down && o.right) { cut(N - 1, N - 1); cut(N - 2, N - 1); cut(N - 1, N - 2); }

    // Tells whether a neighbour position is empty. Beyond the grid the answer comes from the
    // opening on that side; within it, a cut cell counts as empty, which makes the outline follow
    // the rounded corner: after an up-left cut, (1, 1) becomes outline because (0, 1) and (1, 0)
    // are gone.
    auto outside = [&](int x, int y) {
      if (x < 0 && y >= 0 && y < N) return o.left;
      if (x >= N && y >= 0 && y < N) return o.right;
      if (y < 0 && x >= 0 && x < N) return o.up;
      if (y >= N && x >= 0 && x < N) return o.down;
      if (x < 0 || y < 0 || x >= N || y >= N) return false;
      return !inside[y][x];
    };
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        dist[y][x] = 99;
        if (!inside[y][x]) continue;
        if (outside(x - 1, y) || outside(x + 1, y) || outside(x, y - 1) || outside(x, y + 1)) dist[y][x] = 0;
      }
    // Inner corners: only the corner cell touches the empty diagonal neighbour.
    if (o.upLeft) dist[0][0] = 0;
    // These seeds must be set before the distances spread, so that the cells beside an inner
    // corner get distance 1. The corner cell is never a cut one here, since openingsFromPattern
    // reports a diagonal only when both sides next to it are solid.
    if (o.upRight) dist[0][N - 1] = 0;
    if (o.downLeft) dist[N - 1][0] = 0;
    if (o.downRight) dist[N - 1][N - 1] = 0;
    // Spreads inwards one layer per pass. A pass looks only for neighbours at d - 1, so cells it
    // has just set to d don't affect it and the scan order is irrelevant. Cells deeper than 3 stay
    // at 99.
    for (int d = 1; d < 4; ++d)
      for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
          if (!inside[y][x] || dist[y][x] != 99) continue;
          auto is = [&](int xx, int yy) {
            return xx >= 0 && yy >= 0 && xx < N && yy < N && inside[yy][xx] && dist[yy][xx] == d - 1;
          };
          if (is(x - 1, y) || is(x + 1, y) || is(x, y - 1) || is(x, y + 1)) dist[y][x] = d;
        }
  }
  // First drawn row of a column: 0 normally, 1 or 2 under a rounded upper corner, and N if the
  // column has no drawn cell.
  int topOf(int x) const {
    for (int y = 0; y < N; ++y)
      if (inside[y][x]) return y;
    return N;
  }
};

// Distance of (x, y) from the bottom side when that side is open (else 99).
int fromBottom(const Openings& o, int y) { return o.down ? (N - 1 - y) : 99; }

// Colours depend on the cell position alone, not on the openings, so neighbouring blocks share one
// texture. The caller paints outline, shading and grass over it afterwards.
void dirtTexture(Image& g, const Shape& s) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      if (!s.inside[y][x]) continue;
      const float h = hash01(x, y, 7);
      Color c = pal::kDirt;
      if (h < 0.10f) c = pal::kDirtDark;
      else if (h > 0.94f) c = pal::kDirtLight;
      g.set(x, y, c);
    }
  // A few pebbles at fixed places, identical on every block so the interior tiles seamlessly.
  static const int kPebbles[][2] = {{3, 9}, {11, 4}, {8, 13}, {13, 11}};
  // No inside test is made here, which works because none of these fixed cells is among those a
  // rounded corner removes. Keep that true when moving or adding one.
  for (const auto& p : kPebbles) {
    const int x = p[0], y = p[1];
    g.set(x, y, pal::kPebbleLight);
    g.set(x + 1, y, pal::kPebble);
    g.set(x, y + 1, pal::kPebble);
    g.set(x + 1, y + 1, pal::kDirtDeep);
  }
  g.set(6, 6, pal::kDirtDeep);
  g.set(14, 7, pal::kDirtLight);
  g.set(1, 12, pal::kDirtDeep);
}

}  // namespace

// Each pattern lists the 3 x 3 neighbourhood row by row, with the block itself at index 4: '1' is
// empty, '2' solid and '0' either. Some suffixes occur twice, as "_49" does with "111102121" and
// "110102021"; both rows give the same openings, and a new duplicate must do so too, because
// patternForSuffix uses the first row only.
const std::vector<TilePattern>& tilePatterns() {
  static const std::vector<TilePattern> kTable = {
      {"010202222", "_02"}, {"010101010", "_05"}, {"222202222", "_42"}, {"022102022", "_11"},
      {"220201220", "_43"}, {"222202010", "_52"}, {"010102022", "_01"}, {"010201220", "_03"},
      {"022102010", "_38"}, {"220201010", "_25"}, {"010102010", "_07"}, {"010201010", "_08"},
      {"010101020", "_04"}, {"020101010", "_27"}, {"010202010", "_35"}, {"020101020", "_26"},
      {"121202222", "_14"}, {"222202121", "_24"}, {"221202221", "_33"}, {"122202122", "_61"},
      {"122202222", "_32"}, {"221202222", "_29"}, {"222202122", "_62"}, {"222202221", "_12"},
      {"121202121", "_34"}, {"121202010", "_58"}, {"021102022", "_31"}, {"022102021", "_21"},
      {"120201220", "_30"}, {"220201120", "_40"}, {"101202121", "_16"}, {"010202122", "_45"},
      {"010202221", "_15"}, {"122202221", "_23"}, {"221202122", "_22"}, {"122202010", "_63"},
      {"111201121", "_10"}, {"111102121", "_49"}, {"121102111", "_44"}, {"121201111", "_60"},
      {"121201121", "_50"}, {"021102021", "_64"}, {"221202010", "_56"}, {"110102021", "_49"},
      {"111201122", "_17"}, {"120201011", "_60"}, {"021102110", "_44"}, {"011201120", "_10"},
      {"121202122", "_65"}, {"122202121", "_66"}, {"221202121", "_67"}, {"121202221", "_46"},
  };
  return kTable;
}

// Suffixes in table order, each listed once even where several patterns share it, so that a
// picture isn't added repeatedly.
std::vector<std::string> tileSuffixes() {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const auto& p : tilePatterns())
    if (seen.insert(p.suffix).second) out.push_back(p.suffix);
  return out;
}

// An unknown suffix is treated as a block surrounded by solid ones, which has no open side.
std::string patternForSuffix(const std::string& suffix) {
  for (const auto& p : tilePatterns())
    if (suffix == p.suffix) return p.pattern;
  return "222202222";
}

// An exact match wins at once; otherwise the pattern with the most satisfied non-'0' places is
// taken, and the earlier row wins a tie. Key "111202222" (nothing above, solid elsewhere) fits
// "010202222" with a score of 6 and gives "_02". A key that is too short fails any pattern
// demanding a place it lacks, and with no fit at all the closed block "_42" is returned.
std::string resolveSuffix(const std::string& key) {
  for (const auto& p : tilePatterns())
    if (key == p.pattern) return p.suffix;
  int best = 0;
  const char* bestSuffix = nullptr;
  for (const auto& p : tilePatterns()) {
    int score = 0;
    bool ok = true;
    for (int i = 0; i < 9 && ok; ++i) {
      const char want = p.pattern[i];
      if (want == '0') continue;
      if (i >= int(key.size()) || key[i] != want) ok = false;
      else ++score;
    }
    if (ok && score > best) {
      best = score;
      bestSuffix = p.suffix;
    }
  }
  return bestSuffix ? bestSuffix : "_42";
}

// Indexes 1, 3, 5 and 7 are the up, left, right and down neighbours, and 0, 2, 6 and 8 the
// diagonals. A diagonal counts only between two solid sides, since an open side already draws an
// outline there: "111201121" opens up, right and down-left, but not up-left. A pattern under nine
// characters gives default Openings.
Openings openingsFromPattern(const std::string& p) {
  Openings o;
  if (p.size() < 9) return o;
  auto empty = [&](int i) { return p[i] == '1'; };
  auto solid = [&](int i) { return p[i] != '1'; };  // "any" draws like solid ground
  o.up = empty(1);
  o.left = empty(3);
  o.right = empty(5);
  o.down = empty(7);
  o.upLeft = empty(0) && solid(1) && solid(3);
  o.upRight = empty(2) && solid(1) && solid(5);
  o.downLeft = empty(6) && solid(7) && solid(3);
  o.downRight = empty(8) && solid(7) && solid(5);
  return o;
}

Image drawGroundTile(const Openings& o) {
  Image g(N, N);
  const Shape s(o);
  dirtTexture(g, s);

  // Shading towards the open sides: the outline, then a darker band, deeper below.
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      if (!s.inside[y][x]) continue;
      const int d = s.dist[y][x];
      // An open bottom ends in three rows, which read upwards as ink, deep dirt and dark dirt;
      // open sides have just ink and one dark column.
      if (d == 0) g.set(x, y, pal::kInk);
      else if (d == 1) g.set(x, y, fromBottom(o, y) == 1 ? pal::kDirtDeep : pal::kDirtDark);
      else if (fromBottom(o, y) == 2) g.set(x, y, pal::kDirtDark);
    }

  // Grass on an open top, wrapping a little way down open sides.
  if (o.up) {
    for (int x = 0; x < N; ++x) {
      const int top = s.topOf(x);
      // Grass is 4 or 5 cells deep, a drip adds 2, and the two columns beside an open side get at
      // least 7. A depth of 4 reads down as ink, light or tip, plain, dark. It starts at topOf, so
      // column 0 of a rounded corner is covered from row 2 to row 8.
      int depth = 4 + int(hash3(x, 0, 11) % 3 == 0);
      if (hash3(x, 1, 12) % 5 == 0) depth += 2;  // a drip of grass into the dirt
      if ((o.left && x < 2) || (o.right && x > N - 3)) depth = std::max(depth, 7);
      for (int r = 0; r < depth; ++r) {
        const int y = top + r;
        if (y >= N || !s.inside[y][x]) break;
        Color c = pal::kGrass;
        if (r == 0) c = pal::kGrassInk;
        else if (r == 1) c = (x % 3 == 1) ? pal::kGrassTip : pal::kGrassLight;
        else if (r == depth - 1) c = pal::kGrassDark;
        // The outline stays on the open sides, in the grass colour.
        if (s.dist[y][x] == 0) c = pal::kGrassInk;
        g.set(x, y, c);
      }
    }
  }

  // Inner corners: the empty diagonal neighbour shows as a notch of outline.
  if (o.upLeft) {
    // The block to the left lies right under the empty diagonal, so its grassy top meets this
    // corner and the notch continues in grass colours. The two lower corners meet a neighbour's
    // bare underside instead and use dirt colours.
    g.set(0, 0, pal::kInk);
    g.set(1, 0, pal::kGrassDark);
    g.set(0, 1, pal::kGrass);
    g.set(0, 2, pal::kGrassDark);
  }
  if (o.upRight) {
    g.set(N - 1, 0, pal::kInk);
    g.set(N - 2, 0, pal::kGrassDark);
    g.set(N - 1, 1, pal::kGrass);
    g.set(N - 1, 2, pal::kGrassDark);
  }
  if (o.downLeft) {
    g.set(0, N - 1, pal::kInk);
    g.set(1, N - 1, pal::kDirtDeep);
    g.set(0, N - 2, pal::kDirtDeep);
  }
  if (o.downRight) {
    g.set(N - 1, N - 1, pal::kInk);
    g.set(N - 2, N - 1, pal::kDirtDeep);
    g.set(N - 1, N - 2, pal::kDirtDeep);
  }
  return g.scaled(kTileCell);
}

Image drawWallTile(const Openings& o) {
  Image g(N, N);
  const Shape s(o);
  // Rough stones in staggered rows of 4 cells, identical on every block.
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      if (!s.inside[y][x]) continue;
      // Stones are 8 cells wide and every other row shifts by 4: joints fall at x = 7 and 15 in
      // row 0, and at x = 3 and 11 in row 1. The pattern repeats every 8 cells both ways, so it
      // runs on across a 16-cell block edge.
      const int row = y / 4;
      const int shift = (row % 2) * 4;
      const bool joint = (y % 4 == 3) || ((x + shift) % 8 == 7);
      Color c = pal::kWall;
      if (joint) c = pal::kWallDeep;
      else if ((x + shift) % 8 == 0 || y % 4 == 0) c = pal::kWallLight;
      else if (hash01(x, y, 21) < 0.15f) c = pal::kWallDark;
      g.set(x, y, c);
    }
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      if (!s.inside[y][x]) continue;
      const int d = s.dist[y][x];
      if (d == 0) g.set(x, y, pal::kWallInk);
      else if (d == 1) g.set(x, y, pal::kWallDeep);
    }
  if (o.upLeft) g.set(0, 0, pal::kWallInk);
  if (o.upRight) g.set(N - 1, 0, pal::kWallInk);
  if (o.downLeft) g.set(0, N - 1, pal::kWallInk);
  if (o.downRight) g.set(N - 1, N - 1, pal::kWallInk);
  return g.scaled(kTileCell);
}

Image drawGrassDecoration(const Openings& o, int variant) {
  // 16 x 24 cells; the block itself covers rows 4 to 19.
  const int H = 24, top = 4;
  Image g(N, H);
  const Shape s(o);
  // Skips the two columns that are rounded off beside an open side, so nothing grows from a cut
  // corner.
  const int x0 = o.left ? 2 : 0, x1 = o.right ? N - 3 : N - 1;
  // Tufts of three blades, the middle one tallest.
  for (int x = x0; x <= x1; ++x) {
    const uint32_t h = hash3(x, variant, 31);
    int height = int(h % 4);  // 0..3 cells above the block's top
    if (h % 7 == 0) height = 0;
    const int base = top + s.topOf(x);
    for (int r = 0; r < height; ++r) {
      const int y = base - 1 - r;
      const Color c = (r == height - 1) ? pal::kGrassTip : (r == 0 ? pal::kGrass : pal::kGrassLight);
      g.set(x, y, c);
    }
    if (height > 0) g.set(x, base, pal::kGrassLight);  // blades grow out over the outline
  }
  // One small flower on some blocks.
  const uint32_t f = hash3(variant, 5, 41);
  if (f % 3 != 0) {
    // With both sides closed fx ranges from 2 to 13, with both open from 4 to 11, so the petals at
    // fx - 1 and fx + 1 stay between x0 and x1. std::max keeps the modulus from being zero.
    const int fx = x0 + 2 + int(f % std::max(1, (x1 - x0 - 3)));
    const int base = top + s.topOf(fx);
    static const Color kPetals[] = {{236, 84, 84}, {250, 220, 90}, {244, 244, 236}, {170, 120, 230}};
    const Color petal = kPetals[(f >> 8) % 4];
    g.set(fx, base - 1, pal::kGrassDark);
    g.set(fx, base - 2, pal::kGrassDark);
    g.set(fx, base - 3, petal);
    g.set(fx - 1, base - 3, shade(petal, 0.8f));
    g.set(fx + 1, base - 3, shade(petal, 0.8f));
    g.set(fx, base - 4, shade(petal, 0.9f));
    g.set(fx, base - 3, pal::kBrassLight);
  }
  return g.scaled(kTileCell);
}

// The kind is guessed from words anywhere in the path, folders included and case ignored. The
// first matching group wins, so a name with both "iron" and "crate" is drawn as metal.
Image drawSpecialBlock(const std::string& basePath, int id) {
  const std::string name = lower(basePath);
  Image g(N, N);
  // Fills the whole tile, so it must run before any detail. The dark edges come after the light
  // ones and take the two corners they share.
  auto bevel = [&](Color light, Color mid, Color dark, Color ink) {
    g.fillRect(0, 0, N, N, mid);
    g.fillRect(1, 1, N - 2, 1, light);
    g.fillRect(1, 1, 1, N - 2, light);
    g.fillRect(1, N - 2, N - 2, 1, dark);
    g.fillRect(N - 2, 1, 1, N - 2, dark);
    g.strokeRect(0, 0, N, N, ink);
  };
  if (contains(name, "metal") || contains(name, "steel") || contains(name, "iron")) {
    bevel(pal::kMetalLight, pal::kMetal, pal::kMetalDark, pal::kInk);
    // Diagonal brushed streaks and four rivets.
    for (int i = 3; i < N - 3; ++i) {
      if (i % 4 == 0) g.set(i, N - 1 - i, pal::kMetalLight);
      g.set(i, i, pal::kMetalDark);
    }
    const int rv[][2] = {{3, 3}, {N - 4, 3}, {3, N - 4}, {N - 4, N - 4}};
    for (const auto& r : rv) {
      g.set(r[0], r[1], pal::kMetalLight);
      g.set(r[0] + 1, r[1] + 1, pal::kMetalDeep);
    }
    g.fillRect(5, 7, 6, 2, pal::kMetalDeep);
    g.fillRect(5, 7, 6, 1, pal::kMetalDark);
  } else if (contains(name, "crate") || contains(name, "wood") || contains(name, "box")) {
    bevel(pal::kWoodLight, pal::kWood, pal::kWoodDark, pal::kInk);
    // Seams land on rows 5, 9 and 13; the frame drawn next covers row 13, which leaves two
    // visible.
    for (int y = 2; y < N - 2; ++y)
      if (y % 4 == 1) g.fillRect(2, y, N - 4, 1, pal::kWoodDark);
    g.strokeRect(2, 2, N - 4, N - 4, pal::kWoodDeep);
    for (int i = 3; i < N - 3; ++i) {
      g.set(i, i, pal::kWoodLight);
      g.set(i + 1, i, pal::kWoodDeep);
    }
    const int nail[][2] = {{2, 2}, {N - 3, 2}, {2, N - 3}, {N - 3, N - 3}};
    for (const auto& n : nail) g.set(n[0], n[1], pal::kGunLight);
  } else if (contains(name, "rock") || contains(name, "stone")) {
    bevel(pal::kStoneLight, pal::kStone, pal::kStoneDark, pal::kInk);
    for (int y = 2; y < N - 2; ++y)
      for (int x = 2; x < N - 2; ++x) {
        // The id is part of the seed, so two rock kinds get different speckles around the same
        // crack.
        const float h = hash01(x, y, 51 + id);
        if (h < 0.08f) g.set(x, y, pal::kStoneDark);
        else if (h > 0.95f) g.set(x, y, pal::kStoneLight);
      }
    // A crack (the block stays fully opaque: it sits among other blocks).
    g.line(4, 3, 7, 7, pal::kStoneDeep);
    g.line(7, 7, 6, 11, pal::kStoneDeep);
    g.line(7, 7, 11, 9, pal::kStoneDeep);
    g.line(8, 3, 9, 3, pal::kStoneLight);
  } else {
    // Bricks, hued by the kind so that unknown kinds still look distinct.
    const Color base = mix(pal::kUiRed, pal::kStone, float(id % 5) / 5.0f);
    bevel(shade(base, 1.25f), base, shade(base, 0.7f), pal::kInk);
    for (int y = 1; y < N - 1; ++y)
      for (int x = 1; x < N - 1; ++x) {
        const int shift = ((y / 4) % 2) * 4;
        if (y % 4 == 0 || (x + shift) % 8 == 0) g.set(x, y, shade(base, 0.55f));
      }
  }
  return g.scaled(kTileCell);
}

void addTileFrames(Atlas& atlas, const GameContent& content) {
  const std::vector<std::string> suffixes = tileSuffixes();
  for (const std::string& suffix : suffixes) {
    const Openings o = openingsFromPattern(patternForSuffix(suffix));
    atlas.add(std::string(kWallPrefix) + suffix + ".png", drawWallTile(o), true);
    if (o.up) {
      // Skips the underscore, so "_02" gives variant 2 and each suffix has its own tufts and
      // flower.
      const int variant = std::atoi(suffix.c_str() + 1);
      atlas.add(std::string(kDecorationPrefix) + suffix + ".png", drawGrassDecoration(o, variant), false);
    }
  }
  for (const auto& kv : content.tiles) {
    const TileKind& k = kv.second;
    // These kinds ignore their neighbours, so a single picture without a suffix is enough.
    if (k.id >= 2) {
      atlas.add(k.basePath + ".png", drawSpecialBlock(k.basePath, k.id), true);
      continue;
    }
    // Kind 0 is drawn as the wall under its own base path as well, kind 1 as ground.
    for (const std::string& suffix : suffixes) {
      const Openings o = openingsFromPattern(patternForSuffix(suffix));
      atlas.add(k.basePath + suffix + ".png", k.id == 0 ? drawWallTile(o) : drawGroundTile(o), true);
    }
  }
}

// Lays a small fixed map out of atlas pictures, choosing suffixes by the same neighbour rules as
// the table. A missing picture is reported on stderr and left out rather than stopping the work.
Image composeTilePreview(const Atlas& atlas, const GameContent& content) {
  // '#' ground, 'R' the first special kind, 'b' background wall only, '.' air.
  static const char* const kMap[] = {
      "..............",
      "..............",
      "......###.....",
      ".#............",
      "####..bbb..###",
      "####.b###.####",
      "##R#bb#b###.##",
      "####bb#b#bb.##",
      "######bbbb####",
      "##############",
  };
  const int rows = int(sizeof kMap / sizeof kMap[0]);
  const int cols = int(std::string(kMap[0]).size());
  auto solid = [&](int c, int r) {
    if (r < 0 || r >= rows) return true;  // outside rows read as ground
    // Repeating the edge column lets ground run on past the left and right borders instead of
    // ending in an outline.
    c = std::clamp(c, 0, cols - 1);
    return kMap[r][c] == '#' || kMap[r][c] == 'R';
  };
  // The wall layer counts every cell but air as solid, so the wall continues behind ground and
  // gets no edge where the two meet.
  auto wall = [&](int c, int r) {
    if (r < 0 || r >= rows) return true;
    c = std::clamp(c, 0, cols - 1);
    return kMap[r][c] != '.';
  };
  // Builds the key in the table's order and digits. For the leftmost '#' of the floating ledge it
  // is "111102111", which resolves to "_07".
  auto key = [&](int c, int r, auto&& isSolid) {
    std::string k;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) k += (dx == 0 && dy == 0) ? '0' : (isSolid(c + dx, r + dy) ? '2' : '1');
    return k;
  };
  // The ground path is a fallback for content without kind 1; with no kind from 2 up, special
  // stays empty and 'R' cells are left undrawn.
  std::string ground = "tiles/ground", special;
  for (const auto& kv : content.tiles) {
    if (kv.first == 1) ground = kv.second.basePath;
    if (kv.first >= 2 && special.empty()) special = kv.second.basePath;
  }
  Image out(cols * kTileSize, rows * kTileSize);
  for (int y = 0; y < out.height(); ++y)
    out.fillRect(0, y, out.width(), 1, mix(Color(120, 180, 230), Color(240, 200, 150), float(y) / out.height()));
  auto draw = [&](const std::string& name, int c, int r) {
    if (const Image* img = atlas.image(name)) {
      const int cx = c * kTileSize + kTileSize / 2, cy = r * kTileSize + kTileSize / 2;
      out.blendImage(*img, cx - img->width() / 2, cy - img->height() / 2);
    } else {
      std::fprintf(stderr, "assetgen: preview misses %s\n", name.c_str());
    }
  };
  // Walls go down before the ground, so they show through its rounded corners.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (kMap[r][c] == 'b' || kMap[r][c] == '#')
        draw(std::string(kWallPrefix) + resolveSuffix(key(c, r, wall)) + ".png", c, r);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (kMap[r][c] == '#') {
        const std::string suffix = resolveSuffix(key(c, r, solid));
        draw(ground + suffix + ".png", c, r);
        const std::string deco = std::string(kDecorationPrefix) + suffix + ".png";
        // Decorations exist only for suffixes with an open top, so this test avoids a false report
        // of a missing picture.
        if (atlas.has(deco)) draw(deco, c, r);
      } else if (kMap[r][c] == 'R' && !special.empty()) {
        draw(special + ".png", c, r);
      }
    }
  return out;
}

}  // namespace gen
