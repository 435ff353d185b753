#pragma once
// Pixel-art canvas of the skeleton content generator: a small RGBA picture
// drawn at a "logical" resolution (one cell per art pixel), outlined, then
// blown up by a whole factor with nearest sampling.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace skelgen {

struct RGBA {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr RGBA() = default;
    constexpr RGBA(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

/// 0xRRGGBB, opaque.
constexpr RGBA hex(uint32_t v) { return RGBA((uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v, 255); }

inline RGBA shade(RGBA c, float f) {  // f < 1 darkens, > 1 lightens
    auto ch = [f](uint8_t v) {
        float x = f <= 1.f ? v * f : v + (255 - v) * (f - 1.f);
        return (uint8_t)std::clamp((int)std::lround(x), 0, 255);
    };
    return RGBA(ch(c.r), ch(c.g), ch(c.b), c.a);
}

inline RGBA mix(RGBA a, RGBA b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return (uint8_t)std::lround(x + (y - x) * t); };
    return RGBA(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a));
}

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h) : w_(w), h_(h), px_((size_t)(w * h)) {}

    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<RGBA>& pixels() const { return px_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    RGBA get(int x, int y) const { return inside(x, y) ? px_[(size_t)(y * w_ + x)] : RGBA(); }
    /// (x, y) with y DOWN (row 0 at the top), as the picture is stored.
    void set(int x, int y, RGBA c) {
        if (inside(x, y)) px_[(size_t)(y * w_ + x)] = c;
    }
    void rect(int x, int y, int w, int h, RGBA c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) set(i, j, c);
    }
    void hline(int x0, int x1, int y, RGBA c) {
        for (int i = std::min(x0, x1); i <= std::max(x0, x1); ++i) set(i, y, c);
    }
    void vline(int x, int y0, int y1, RGBA c) {
        for (int j = std::min(y0, y1); j <= std::max(y0, y1); ++j) set(x, j, c);
    }
    void line(int x0, int y0, int x1, int y1, RGBA c) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (true) {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x0 += sx; }
            if (e2 <= dx) { err += dx; y0 += sy; }
        }
    }
    /// Filled ellipse inside the cell box (x, y, w, h).
    void ellipse(int x, int y, int w, int h, RGBA c) {
        float cx = x + w * 0.5f, cy = y + h * 0.5f, rx = w * 0.5f, ry = h * 0.5f;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                float dx = (i + 0.5f - cx) / rx, dy = (j + 0.5f - cy) / ry;
                if (dx * dx + dy * dy <= 1.f) set(i, j, c);
            }
    }
    /// Paints `c` over every opaque cell, with a vertical light ramp: rows near the top lighter.
    void shadeVertical(float top, float bottom) {
        for (int j = 0; j < h_; ++j) {
            float f = h_ > 1 ? top + (bottom - top) * (float)j / (float)(h_ - 1) : top;
            for (int i = 0; i < w_; ++i) {
                RGBA& p = px_[(size_t)(j * w_ + i)];
                if (p.a) p = shade(p, f);
            }
        }
    }
    /// Adds a one-cell outline of `c` around the opaque cells (grows the canvas by one cell each side).
    Canvas outlined(RGBA c) const {
        Canvas out(w_ + 2, h_ + 2);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) out.set(x + 1, y + 1, get(x, y));
        for (int y = 0; y < out.h_; ++y)
            for (int x = 0; x < out.w_; ++x) {
                if (out.get(x, y).a) continue;
                bool edge = false;
                for (int k = 0; k < 4 && !edge; ++k) {
                    static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                    int sx = x - 1 + dx[k], sy = y - 1 + dy[k];
                    if (get(sx, sy).a >= 128) edge = true;
                }
                if (edge) out.set(x, y, c);
            }
        return out;
    }
    Canvas scaled(int f) const {
        Canvas out(w_ * f, h_ * f);
        for (int y = 0; y < out.h_; ++y)
            for (int x = 0; x < out.w_; ++x) out.px_[(size_t)(y * out.w_ + x)] = px_[(size_t)((y / f) * w_ + x / f)];
        return out;
    }
    Canvas flippedX() const {
        Canvas out(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) out.set(w_ - 1 - x, y, get(x, y));
        return out;
    }
    /// Copies `src` with its top-left at (x, y), blending over what is there.
    void blit(const Canvas& src, int x, int y) {
        for (int j = 0; j < src.h_; ++j)
            for (int i = 0; i < src.w_; ++i) {
                RGBA s = src.get(i, j);
                if (s.a == 0) continue;
                if (s.a == 255) { set(x + i, y + j, s); continue; }
                RGBA d = get(x + i, y + j);
                float a = s.a / 255.f;
                RGBA m = mix(d, RGBA(s.r, s.g, s.b, 255), a);
                m.a = (uint8_t)std::min(255, (int)s.a + (int)(d.a * (1.f - a)));
                set(x + i, y + j, m);
            }
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<RGBA> px_;
};

/// The usual finish of an art piece: outline in `ink`, then cells of `cell` pixels.
inline Canvas finish(const Canvas& art, int cell, RGBA ink = hex(0x1a1420)) { return art.outlined(ink).scaled(cell); }

}  // namespace skelgen
