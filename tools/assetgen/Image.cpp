/*
 * Implements an in-memory RGBA canvas, the colour arithmetic and repeatable noise that go with it,
 * and its PNG output. Shapes reduce to two pixel writers: set replaces a pixel and blend
 * composites over it, and both ignore coordinates outside the canvas, so shapes may hang over an
 * edge. Pixels sit row by row in one vector, which the whole-image operations index directly and
 * the encoder hands to stb as raw bytes. Saving encodes into memory first and then writes the
 * finished bytes to disk.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "Files.h"

namespace gen {

// encodePng passes the Color array to stb as four bytes per pixel, so padding or an extra field
// would corrupt the output.
static_assert(sizeof(Color) == 4, "pixels are written as packed RGBA bytes");

namespace {
// Rounds to nearest by adding a half before truncating: 127.5 becomes 128. The range tests come
// first because converting an out-of-range float to uint8_t is undefined.
uint8_t clampByte(float v) {
  if (v <= 0.0f) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(v + 0.5f);
}

// Callback for stb's writer; context is the destination vector, and appending keeps the result
// right however many chunks arrive.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

// Alpha is interpolated like the colour channels, independently of them.
Color mix(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return Color(clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t),
               clampByte(a.b + (b.b - a.b) * t), clampByte(a.a + (b.a - a.a) * t));
}

// Channels saturate separately: at f = 1.5, a value of 200 stops at 255 while 100 becomes 150.
Color shade(Color c, float f) { return Color(clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f), c.a); }

Color withAlpha(Color c, uint8_t a) { return Color(c.r, c.g, c.b, a); }

// The casts to unsigned make negative coordinates valid and let the products wrap. Changing any
// constant or shift changes all art drawn from this hash.
uint32_t hash3(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               static_cast<uint32_t>(seed) * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  h *= 0x27d4eb2du;
  h ^= h >> 16;
  return h;
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215/16777216
// and never 1.
float hash01(int x, int y, int seed) { return static_cast<float>(hash3(x, y, seed) >> 8) / 16777216.0f; }

// Negative sizes become 0. px_ is sized from w_ and h_, so those must stay declared before it.
Image::Image(int w, int h, Color fill) : w_(std::max(0, w)), h_(std::max(0, h)), px_(size_t(w_) * h_, fill) {}

Color Image::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return kClear;
  return px_[size_t(y) * w_ + x];
}

void Image::set(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[size_t(y) * w_ + x] = c;
}

void Image::blend(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a == 0) return;
  Color& d = px_[size_t(y) * w_ + x];
  // An opaque source or a clear destination needs no mixing, and leaving here also keeps oa above
  // zero for the division below.
  if (c.a == 255 || d.a == 0) {
    d = c;
    return;
  }
  const float sa = c.a / 255.0f;
  const float da = d.a / 255.0f;
  const float oa = sa + da * (1.0f - sa);
  // Colours are weighted by alpha and divided by the combined alpha, since storage is not
  // premultiplied. Source 200 at alpha 128 over an opaque 100 gives about 150.
  auto ch = [&](uint8_t s, uint8_t dd) { return clampByte((s * sa + dd * da * (1.0f - sa)) / oa); };
  d = Color(ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), clampByte(oa * 255.0f));
}

void Image::fillRect(int x, int y, int w, int h, Color c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) set(i, j, c);
}

void Image::blendRect(int x, int y, int w, int h, Color c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) blend(i, j, c);
}

void Image::fillCircle(float cx, float cy, float r, Color c) { fillEllipse(cx, cy, r, r, c); }

void Image::blendCircle(float cx, float cy, float r, Color c) {
  const int x0 = int(std::floor(cx - r)), x1 = int(std::ceil(cx + r));
  const int y0 = int(std::floor(cy - r)), y1 = int(std::ceil(cy + r));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Distance is measured from the pixel's centre: a disc at (2, 2) with radius 1 covers the
      // four pixels from (1, 1) to (2, 2).
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) blend(x, y, c);
    }
}

void Image::fillEllipse(float cx, float cy, float rx, float ry, Color c) {
  // The radii are divisors below, so an empty ellipse must leave here.
  if (rx <= 0 || ry <= 0) return;
  const int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
  const int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      if (dx * dx + dy * dy <= 1.0f) set(x, y, c);
    }
}

void Image::line(int x0, int y0, int x1, int y1, Color c) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    // Both tests use the same e2, so one pass may step in x and y together. From (0, 0) to (3, 1)
    // this visits (0, 0), (1, 0), (2, 1) and (3, 1).
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Image::strokeRect(int x, int y, int w, int h, Color c) {
  fillRect(x, y, w, 1, c);
  fillRect(x, y + h - 1, w, 1, c);
  fillRect(x, y, 1, h, c);
  fillRect(x + w - 1, y, 1, h, c);
}

void Image::blit(const Image& src, int x, int y, bool skipClear) {
  for (int j = 0; j < src.h_; ++j)
    for (int i = 0; i < src.w_; ++i) {
      const Color c = src.px_[size_t(j) * src.w_ + i];
      if (skipClear && c.a == 0) continue;
      set(x + i, y + j, c);
    }
}

void Image::blendImage(const Image& src, int x, int y) {
  for (int j = 0; j < src.h_; ++j)
    for (int i = 0; i < src.w_; ++i) blend(x + i, y + j, src.px_[size_t(j) * src.w_ + i]);
}

void Image::outline(Color c, bool diagonal) {
  // Results go to a copy while neighbours are read from px_; writing in place would let the new
  // rim spread further during the scan.
  std::vector<Color> out = px_;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      if (get(x, y).a != 0) continue;
      bool touch = false;
      for (int dy = -1; dy <= 1 && !touch; ++dy)
        for (int dx = -1; dx <= 1 && !touch; ++dx) {
          if (dx == 0 && dy == 0) continue;
          if (!diagonal && dx != 0 && dy != 0) continue;
          const Color n = get(x + dx, y + dy);
          // Pixels already in the outline colour do not count, so repeating the call with the same
          // arguments does not thicken the rim.
          if (n.a > 0 && n != c) touch = true;
        }
      if (touch) out[size_t(y) * w_ + x] = c;
    }
  px_.swap(out);
}

Image Image::scaled(int factor) const {
  if (factor <= 1) return *this;
  Image out(w_ * factor, h_ * factor);
  for (int y = 0; y < out.h_; ++y)
    for (int x = 0; x < out.w_; ++x) out.px_[size_t(y) * out.w_ + x] = px_[size_t(y / factor) * w_ + x / factor];
  return out;
}

Image Image::flippedX() const {
  Image out(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) out.px_[size_t(y) * w_ + x] = px_[size_t(y) * w_ + (w_ - 1 - x)];
  return out;
}

// The result is always w by h; parts outside the source come out clear.
Image Image::crop(int x, int y, int w, int h) const {
  Image out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.set(i, j, get(x + i, y + j));
  return out;
}

std::vector<unsigned char> Image::encodePng() const {
  std::vector<unsigned char> bytes;
  if (empty()) return bytes;
  // Fixed compression settings keep the output byte-identical from run to run.
  stbi_write_png_compression_level = 8;
  // These stb settings are globals, so they are set on each call; -1 lets stb choose a filter per
  // row.
  stbi_write_force_png_filter = -1;
  stbi_write_png_to_func(appendBytes, &bytes, w_, h_, 4, px_.data(), w_ * 4);
  return bytes;
}

bool Image::savePng(const std::string& path) const {
  const std::vector<unsigned char> bytes = encodePng();
  // An empty canvas and a failed encode both arrive here as an empty vector.
  if (bytes.empty()) {
    std::fprintf(stderr, "assetgen: cannot encode %s (%dx%d)\n", path.c_str(), w_, h_);
    return false;
  }
  return writeFile(path, bytes.data(), bytes.size());
}

}  // namespace gen
