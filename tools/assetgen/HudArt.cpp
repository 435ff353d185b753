#include "HudArt.h"

#include <string>

#include "Palette.h"

namespace gen {

namespace {

// The infinity sign, white with a shaded lower edge and the ink rim, like the
// counts written on the gauge (whose yellow fill it sits on). Cells of 4
// pixels like the gauge's, so it stands about as tall as those digits.
Image unlimitedAmmoSign() {
  static const char* const kRows[] = {
      "..kkkkk......kkkkk..",
      ".kwwwwwk....kwwwwwk.",
      "kwwkkkwwk..kwwkkkwwk",
      "kwk...kwwkkwwk...kwk",
      "kwk....kwwwwk....kwk",
      "kwk...kwwkkwwk...kwk",
      "kwwkkkwwk..kwwkkkwwk",
      ".kwwwwwk....kwwwwwk.",
      "..kkkkk......kkkkk..",
  };

  constexpr Color kShade{206, 204, 214};
  const int h = int(sizeof kRows / sizeof kRows[0]);
  const int w = int(std::char_traits<char>::length(kRows[0]));
  Image g(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const char c = kRows[y][x];
      if (c == 'k') g.set(x, y, pal::kInk);
      // White, shaded along the lower rim.
      if (c == 'w') g.set(x, y, y > h / 2 && kRows[y + 1][x] == 'k' ? kShade : pal::kWhite);
    }
  return g.scaled(4);
}

}  // namespace

void addHudFrames(Atlas& atlas) {
  if (!atlas.has(kUnlimitedAmmoFrame)) atlas.add(kUnlimitedAmmoFrame, unlimitedAmmoSign());
}

}  // namespace gen
