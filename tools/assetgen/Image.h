#pragma once
// A small RGBA canvas with the drawing operations the generator needs:
// pixels, rectangles, discs, lines, outlines, nearest-neighbour scaling and
// PNG output. Colours are straight (not premultiplied) alpha.
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr Color() = default;
  constexpr Color(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color& o) const { return !(*this == o); }
};

constexpr Color kClear{0, 0, 0, 0};

/// Linear mix of two colours, t in [0, 1] (0 gives a).
Color mix(Color a, Color b, float t);
/// Same hue, brightness multiplied by f (clamped), alpha kept.
Color shade(Color c, float f);
/// Alpha replaced.
Color withAlpha(Color c, uint8_t a);

/// Deterministic integer hash used for every "random" detail of the art.
uint32_t hash3(int x, int y, int seed);
/// Hash mapped to [0, 1).
float hash01(int x, int y, int seed);

class Image {
 public:
  Image() = default;
  Image(int w, int h, Color fill = kClear);

  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return w_ <= 0 || h_ <= 0; }

  Color get(int x, int y) const;
  /// Writes a pixel; outside the canvas is ignored.
  void set(int x, int y, Color c);
  /// Source-over blend of c onto the pixel.
  void blend(int x, int y, Color c);

  void fillRect(int x, int y, int w, int h, Color c);
  void blendRect(int x, int y, int w, int h, Color c);
  /// Filled disc centred on (cx, cy), radius in pixels (sub-pixel centres allowed).
  void fillCircle(float cx, float cy, float r, Color c);
  void blendCircle(float cx, float cy, float r, Color c);
  /// Filled ellipse.
  void fillEllipse(float cx, float cy, float rx, float ry, Color c);
  /// Pixel line (Bresenham), inclusive of both ends.
  void line(int x0, int y0, int x1, int y1, Color c);
  /// Axis-aligned rectangle border, 1 px.
  void strokeRect(int x, int y, int w, int h, Color c);

  /// Copies src with its top-left at (x, y); src pixels with alpha 0 are skipped
  /// when `skipClear`, otherwise every pixel is copied.
  void blit(const Image& src, int x, int y, bool skipClear = true);
  /// Source-over composition of src at (x, y).
  void blendImage(const Image& src, int x, int y);

  /// Every clear pixel that touches an opaque one (4-neighbourhood, or 8 when
  /// `diagonal`) becomes `c`: a one-pixel outline around the drawing.
  void outline(Color c, bool diagonal = false);

  /// Nearest-neighbour enlargement by an integer factor.
  Image scaled(int factor) const;
  /// Horizontal mirror.
  Image flippedX() const;
  /// Sub-image (clipped to the canvas).
  Image crop(int x, int y, int w, int h) const;

  /// Writes the canvas as an 8-bit RGBA PNG; false on failure.
  bool savePng(const std::string& path) const;
  /// Encodes the canvas as PNG bytes.
  std::vector<unsigned char> encodePng() const;

  const std::vector<Color>& pixels() const { return px_; }

 private:
  int w_ = 0;
  int h_ = 0;
  std::vector<Color> px_;
};

}  // namespace gen
