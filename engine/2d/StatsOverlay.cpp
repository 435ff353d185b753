/*
 * Builds and draws a small block of text with frame figures over a dark backdrop. setValues
 * formats the figures into a fixed buffer, buildQuads lays that text out as one quad per visible
 * character, and drawWith sends the backdrop and then the glyphs to the back-end. The font is a
 * bit table baked once into a one-row RGBA atlas; its pixels stay in memory so that they can be
 * uploaded again for a new context. Layout and atlas share the same glyph index, which ties a
 * character to its texture cell.
 */
#include "2d/StatsOverlay.h"

#include <cstdio>
#include <cstring>

#include "renderer/Texture2D.h"
#include "2d/GLProgram.h"

namespace eng {

namespace {

// 5×7 glyphs, one byte per row, bit 4 = leftmost pixel.
struct Glyph5x7 {
    char c;
    // Top row first. In '1' the first row is 0x04, binary 00100, which lights only the middle
    // column.
    uint8_t rows[7];
};

// An entry's position here is also its cell number in the atlas, so baking and layout agree
// whatever the order. Adding an entry widens the atlas through kGlyphCount.
const Glyph5x7 kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
};
constexpr int kGlyphCount = (int)(sizeof kGlyphs / sizeof kGlyphs[0]);
// Each glyph sits in a 6×8 cell of a one-row atlas (one pixel of gap right and below).
constexpr int kCellW = 6, kCellH = 8;
// With the 41 glyphs above this gives an atlas of 246×8 pixels.
constexpr int kAtlasW = kGlyphCount * kCellW, kAtlasH = kCellH;

// Linear search after folding lower case to upper, so "ms" and "MS" look the same. Returns -1 for
// characters without a picture, the space included.
int glyphIndex(char c) {
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    for (int i = 0; i < kGlyphCount; ++i)
        if (kGlyphs[i].c == c) return i;
    return -1;
}

}  // namespace

StatsOverlay& StatsOverlay::getInstance() {
    static StatsOverlay* overlay = new StatsOverlay();  // process-wide, never destroyed
    return *overlay;
}

StatsOverlay::StatsOverlay() {
    // No text can hold more characters than the buffer, so adding glyph quads never has to
    // reallocate.
    glyphs_.reserve(sizeof text_);
    setValues(0.f, FrameStats(), 0.f);
}

// The space has no table entry but counts as covered, because layout only needs to move on for it.
bool StatsOverlay::hasGlyph(char c) { return c == ' ' || glyphIndex(c) >= 0; }

void StatsOverlay::setValues(float fps, const FrameStats& stats, float updateMs) {
    // snprintf cuts off text that is too long and still terminates it, which the loop in
    // buildQuads relies on to stop.
    std::snprintf(text_, sizeof text_, "FPS %.1f\nDRAW %d\nQUADS %d\nUPDATE %.2f MS", (double)fps, stats.drawCalls,
                  stats.quads, (double)updateMs);
}

Texture2D* StatsOverlay::getFontTexture() {
    if (font_) return font_;
    // Starts fully transparent, so the gaps between cells and the unlit pixels need no writing.
    std::vector<unsigned char> rgba((size_t)kAtlasW * kAtlasH * 4, 0);
    for (int g = 0; g < kGlyphCount; ++g)
        for (int y = 0; y < kGlyphH; ++y)
            for (int x = 0; x < kGlyphW; ++x)
                if (kGlyphs[g].rows[y] & (0x10 >> x)) {
                    // Four bytes per pixel, rows from the top. For '1' (g = 1), y = 0, x = 2 the
                    // pixel column is 1 * 6 + 2 = 8, so the byte offset is 32.
                    unsigned char* p = &rgba[((size_t)y * kAtlasW + (size_t)(g * kCellW + x)) * 4];
                    p[0] = p[1] = p[2] = p[3] = 255;
                }
    // White on transparent is the same premultiplied or not.
    fontPixels_ = std::move(rgba);
    font_ = new Texture2D();
    font_->setup("stats overlay font", kAtlasW, kAtlasH, true);
    // Nearest filtering keeps the enlarged font pixels sharp instead of blurring them into each
    // other.
    font_->setFilter(Texture2D::Filter::NEAREST);
    return font_;
}

void StatsOverlay::buildQuads(const Size& visibleSize) {
    glyphs_.clear();
    const float s = kPixelScale;
    const float margin = 4.f;
    // Eight font pixels at scale 2 plus 2 units of spacing: 18 units per line.
    const float lineH = (float)kCellH * s + 2.f;
    const Color4B white(255, 255, 255, 255);
    // y grows upwards, so the text starts below the top edge and `top` falls with each line.
    float x = margin, top = visibleSize.height - margin;
    float maxX = x;
    int lines = 1;
    for (const char* p = text_; *p; ++p) {
        if (*p == '\n') {
            x = margin;
            top -= lineH;
            ++lines;
            continue;
        }
        int g = glyphIndex(*p);
        if (g >= 0) {
            float x0 = x, x1 = x + (float)kGlyphW * s, y1 = top, y0 = top - (float)kGlyphH * s;
            // Only the 5×7 picture is sampled, not its gap. Cell 1 spans u from 6/246 to 11/246,
            // and v ends at 7/8. Row 0 is the glyph's top, so v0 goes to the upper corners.
            float u0 = (float)(g * kCellW) / kAtlasW, u1 = (float)(g * kCellW + kGlyphW) / kAtlasW;
            float v0 = 0.f, v1 = (float)kGlyphH / kAtlasH;
            Quad q;
            q.bl = Vertex{Vec2(x0, y0), white, u0, v1};
            q.br = Vertex{Vec2(x1, y0), white, u1, v1};
            q.tl = Vertex{Vec2(x0, y1), white, u0, v0};
            q.tr = Vertex{Vec2(x1, y1), white, u1, v0};
            glyphs_.push_back(q);
        }
        // Characters without a glyph still advance by a full cell of 12 units, which is how spaces
        // appear.
        x += (float)kCellW * s;
        if (x > maxX) maxX = x;
    }
    // A translucent black backdrop (premultiplied: colour 0, alpha 160) keeps the text readable.
    const Color4B shade(0, 0, 0, 160);
    // The backdrop fits the widest line and the line count: four lines make it 2 * 4 + 4 * 18 = 80
    // units high, flush with the top-left corner.
    float bx0 = 0.f, bx1 = maxX + margin;
    float by1 = visibleSize.height, by0 = visibleSize.height - margin * 2.f - lineH * (float)lines;
    backdrop_.bl = Vertex{Vec2(bx0, by0), shade, 0.f, 1.f};
    backdrop_.br = Vertex{Vec2(bx1, by0), shade, 1.f, 1.f};
    backdrop_.tl = Vertex{Vec2(bx0, by1), shade, 0.f, 0.f};
    backdrop_.tr = Vertex{Vec2(bx1, by1), shade, 1.f, 0.f};
}

// Quads are rebuilt on each call, since the text or the screen size may have changed. The upload
// has to come before the glyph draw that samples the texture.
void StatsOverlay::drawWith(RenderBackend& backend, const Size& visibleSize) {
    buildQuads(visibleSize);
    Texture2D* font = getFontTexture();
    // Once per context: a new window brings a new context without our pixels.
    const unsigned generation = GpuHooks::get().generation;
    if (backend.wantsTexturePixels() && uploadedGeneration_ != generation) {
        backend.uploadTexture(font, fontPixels_.data(), kAtlasW, kAtlasH);
        uploadedGeneration_ = generation;
    }
    // The backdrop goes first and without a texture, so the glyphs blend on top of it.
    backend.drawQuads(nullptr, nullptr, BlendFunc::alphaPremultiplied(), &backdrop_, 1);
    if (font && !glyphs_.empty())
        backend.drawQuads(font, nullptr, BlendFunc::alphaPremultiplied(), glyphs_.data(), (int)glyphs_.size());
}

}  // namespace eng
