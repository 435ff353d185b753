#include "BandArt.h"

#include <algorithm>
#include <cmath>

#include "Palette.h"

namespace gen {

namespace {

constexpr float kPi = 3.14159265f;
/// Cells of 4 pixels: 128 cells make the 512-pixel picture width.
constexpr int kCells = 128;
constexpr int kScale = 4;

// Light, nearly neutral tones that take the ambiance's tint.
constexpr Color kFarLit{236, 238, 244};
constexpr Color kFar{206, 210, 222};
constexpr Color kFarShade{178, 184, 200};
constexpr Color kSnow{252, 252, 255};
constexpr Color kCloud{250, 250, 252, 220};
constexpr Color kCloudShade{226, 228, 236, 220};
constexpr Color kRuin{196, 196, 204};
constexpr Color kRuinLit{226, 226, 232};
constexpr Color kRuinShade{160, 160, 172};
constexpr Color kWindow{104, 104, 120};
constexpr Color kRubble{182, 176, 172};
constexpr Color kRubbleLit{214, 208, 202};
constexpr Color kRubbleShade{142, 136, 134};
constexpr Color kRock{170, 160, 156};
constexpr Color kRockLit{196, 188, 182};
constexpr Color kRockShade{138, 128, 126};
constexpr Color kRockDeep{114, 106, 106};

/// A height profile whose ends are pinned to `base`, so pictures join in any order.
float profile(int x, float base, float amp, int waves, int seed) {
    const float u = float(x) / kCells * 2.f * kPi;
    const float h = std::sin(u * waves + seed) * 0.6f + std::sin(u * (waves * 2 + 1) + seed * 1.7f) * 0.3f +
                    std::sin(u * (waves * 5 + 3) + seed * 0.4f) * 0.1f;
    return base - amp * h * std::sin(u * 0.5f);
}

void cloud(Image& g, float cx, float cy, float w, int seed) {
    for (int i = 0; i < 5; ++i) {
        const float x = cx - w / 2 + w * (i + 0.5f) / 5.f;
        const float r = w / 6.f * (0.8f + 0.5f * hash01(i, seed, 7));
        g.fillCircle(x, cy + r * 0.2f, r, kCloudShade);
        g.fillCircle(x, cy - r * 0.1f, r * 0.85f, kCloud);
    }
}

/// Cells of solid ground drawn below each band's skyline, so that the band behind shows no sky
/// through the gaps of the one in front, whatever the height of the ground.
constexpr int kFarFoot = 16, kRuinsFoot = 12, kDebrisFoot = 16;

Image farPicture(int variant) {
    const int H = 100 + kFarFoot;
    Image g(kCells, H);
    const int seed = 11 + variant * 5;
    for (int c = 0; c < 2; ++c)
        cloud(g, 20.f + c * 60.f + float(hash3(c, variant, 3) % 20), 14.f + float(hash3(c, variant, 4) % 12),
              24.f + float(hash3(c, variant, 5) % 10), seed + c);
    for (int x = 0; x < kCells; ++x) {
        const int top = int(profile(x, 55.f, 32.f, 2, seed));
        for (int y = std::max(0, top); y < H; ++y) {
            Color c = kFar;
            const int depth = y - top;
            if (depth < 3 && top < 42) c = kSnow;  // snow on the high peaks
            else if (depth == 0) c = kFarLit;
            else if ((x + y) % 7 == 0 && depth < 10) c = kFarLit;
            else if (hash01(x, y, seed) < 0.06f) c = kFarShade;
            g.set(x, y, c);
        }
        // A lower, shaded range in front.
        const int near = int(profile(x, 78.f, 12.f, 4, seed + 3));
        for (int y = std::max(0, near); y < H; ++y) g.set(x, y, y == near ? kFar : kFarShade);
    }
    return g.scaled(kScale);
}

Image ruinsPicture(int variant) {
    const int H = 80 + kRuinsFoot;
    Image g(kCells, H);
    const int seed = 31 + variant * 7;
    // Buildings of random width and height, their tops broken; ground line at the bottom.
    int x = 0;
    int b = 0;
    while (x < kCells) {
        const int w = 10 + int(hash3(b, seed, 1) % 14);
        const int h = 24 + kRuinsFoot + int(hash3(b, seed, 2) % 44);
        const int x1 = std::min(kCells, x + w);
        const int top = H - h;
        for (int cx = x; cx < x1; ++cx) {
            // A broken top: the roof line steps down towards a random side.
            const int bite = int(hash3(b, seed, 3) % 10);
            const bool fromLeft = hash3(b, seed, 4) % 2 == 0;
            const int along = fromLeft ? cx - x : x1 - 1 - cx;
            const int roof = top + std::max(0, bite - along) + int(hash3(cx, b, seed) % 2);
            for (int y = roof; y < H; ++y) {
                Color c = kRuin;
                if (cx == x || cx == x1 - 1) c = pal::kInkSoft;
                else if (y == roof) c = kRuinLit;
                else if (cx - x == 1) c = kRuinShade;
                g.set(cx, y, c);
            }
        }
        // Windows in rows, some blown out.
        for (int wy = top + 5; wy < H - kRuinsFoot - 6; wy += 6)
            for (int wx = x + 3; wx + 2 < x1 - 1; wx += 4) {
                if (hash01(wx, wy, seed) < 0.25f) continue;
                const Color c = hash01(wx, wy, seed + 1) < 0.2f ? pal::kInkSoft : kWindow;
                if (g.get(wx, wy - 1).a) g.fillRect(wx, wy, 2, 3, c);
            }
        x = x1 + int(hash3(b, seed, 5) % 4);  // a narrow gap now and then
        ++b;
    }
    // Rubble along the foot, the same height at both ends.
    for (int cx = 0; cx < kCells; ++cx) {
        const int top = int(profile(cx, H - kRuinsFoot - 4.f, 2.f, 6, seed));
        for (int y = top; y < H; ++y) g.set(cx, y, y == top ? kRuinLit : kRuinShade);
    }
    return g.scaled(kScale);
}

/// Foreground rubble: `shape` 0 opens a heap (rises from nothing), 2 closes it, 1 is a middle piece.
Image debrisPicture(int shape, int variant) {
    const int H = 40 + kDebrisFoot;
    Image g(kCells, H);
    const int seed = 53 + variant * 9 + shape * 3;
    for (int x = 0; x < kCells; ++x) {
        float top = profile(x, 18.f, 8.f, 3, seed);
        // The opening piece climbs from the bottom over its first half, the closing one falls.
        const float t = float(x) / kCells;
        if (shape == 0) top = H - (H - top) * std::min(1.f, t * 2.f);
        if (shape == 2) top = H - (H - top) * std::min(1.f, (1.f - t) * 2.f);
        const int ty = int(top);
        for (int y = std::max(0, ty); y < H; ++y) {
            Color c = kRubble;
            if (y == ty) c = kRubbleLit;
            else if (hash01(x / 3, y / 3, seed) < 0.2f) c = kRubbleShade;
            g.set(x, y, c);
        }
    }
    // Broken beams and slabs sticking out of the heap.
    for (int k = 0; k < 4; ++k) {
        const int x = 14 + k * 30 + int(hash3(k, seed, 1) % 12);
        if ((shape == 0 && x < 40) || (shape == 2 && x > kCells - 40)) continue;
        int top = 0;
        while (top < H && !g.get(x, top).a) ++top;
        const int len = 6 + int(hash3(k, seed, 2) % 8);
        const int dir = hash3(k, seed, 3) % 2 ? 1 : -1;
        for (int i = 0; i < len; ++i) {
            g.fillRect(x + i * dir, top - i / 2 - 1, 2, 2, i == len - 1 ? pal::kInkSoft : kRubbleShade);
            g.set(x + i * dir, top - i / 2 - 1, kRubbleLit);
        }
    }
    // The rim in ink, as the ground blocks have.
    Image rim = g;
    rim.outline(pal::kInk);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < kCells; ++x)
            if (rim.get(x, y) == pal::kInk && !g.get(x, y).a && y < H - 1) g.set(x, y, pal::kInk);
    return g.scaled(kScale);
}

Image undergroundPicture(int variant) {
    const int H = 64;
    Image g(kCells, H);
    const int seed = 71 + variant * 13;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < kCells; ++x) {
            const float u = float(x) / kCells * 2.f * kPi;
            // Strata waves that repeat over the picture width, so any two pictures join.
            const int strata = (y + int(3.f * std::sin(u * 2.f + variant))) / 9;
            Color c = strata % 2 ? kRock : kRockShade;
            if (strata % 3 == 2) c = kRockDeep;
            if (hash01(x, y, seed) < 0.05f) c = kRockLit;
            g.set(x, y, c);
        }
    // Stones and an old pipe running along.
    for (int k = 0; k < 9; ++k) {
        const float cx = 6.f + float(hash3(k, seed, 1) % (kCells - 12));
        const float cy = 6.f + float(hash3(k, seed, 2) % (H - 12));
        const float r = 1.5f + float(hash3(k, seed, 3) % 3);
        g.fillCircle(cx, cy, r + 1.f, pal::kInkSoft);
        g.fillCircle(cx, cy, r, kRockLit);
        g.set(int(cx - r / 2), int(cy - r / 2), Color(226, 220, 214));
    }
    const int pipeY = 20 + variant * 18;
    g.fillRect(0, pipeY, kCells, 5, pal::kInkSoft);
    g.fillRect(0, pipeY + 1, kCells, 3, Color(150, 150, 160));
    g.fillRect(0, pipeY + 1, kCells, 1, Color(196, 196, 206));
    for (int x = 12; x < kCells; x += 32) g.fillRect(x, pipeY - 1, 3, 7, pal::kInkSoft);
    return g.scaled(kScale);
}

}  // namespace

const std::vector<std::pair<std::string, std::vector<std::string>>>& bandPictureNames() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> kNames = {
        {"bg_parallax.json", {"parallax/far_01.png", "parallax/far_02.png", "parallax/far_03.png"}},
        {"middle_parallax.json",
         {"parallax/ruins_01.png", "parallax/ruins_02.png", "parallax/ruins_03.png", "parallax/ruins_04.png"}},
        {"fore_parallax.json",
         {"parallax/debris_first.png", "parallax/debris_01.png", "parallax/debris_02.png", "parallax/debris_03.png",
          "parallax/debris_last.png"}},
        {"underground_parallax.json", {"parallax/underground_01.png", "parallax/underground_02.png"}},
    };
    return kNames;
}

bool drawBandPicture(const std::string& name, Image& out) {
    for (int v = 0; v < 3; ++v)
        if (name == "parallax/far_0" + std::to_string(v + 1) + ".png") return (out = farPicture(v), true);
    for (int v = 0; v < 4; ++v)
        if (name == "parallax/ruins_0" + std::to_string(v + 1) + ".png") return (out = ruinsPicture(v), true);
    if (name == "parallax/debris_first.png") return (out = debrisPicture(0, 0), true);
    if (name == "parallax/debris_last.png") return (out = debrisPicture(2, 0), true);
    for (int v = 0; v < 3; ++v)
        if (name == "parallax/debris_0" + std::to_string(v + 1) + ".png") return (out = debrisPicture(1, v), true);
    for (int v = 0; v < 2; ++v)
        if (name == "parallax/underground_0" + std::to_string(v + 1) + ".png")
            return (out = undergroundPicture(v), true);
    return false;
}

}  // namespace gen
