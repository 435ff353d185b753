#pragma once
// The frame-statistics overlay: frames per second, draw calls, quads and the
// update time, in the top-left corner, written with a tiny 5×7 pixel font
// that is baked into a texture in code (no asset needed).
//
// The gl back-end draws it at the end of every frame while the director's
// display-stats switch is on, straight to the back-end, so the overlay's own
// two draw calls never show in the counts it displays. On the null back-end
// the text and quads can still be built (tests).
#include <vector>

#include "base/Types.h"
#include "renderer/Renderer.h"

namespace eng {

class Texture2D;

class StatsOverlay {
public:
    /// Font pixels are drawn this many design units wide.
    static constexpr float kPixelScale = 2.f;
    static constexpr int kGlyphW = 5, kGlyphH = 7;

    static StatsOverlay& getInstance();

    /// The figures shown; `updateMs` is the game's update time of the frame, milliseconds.
    void setValues(float fps, const FrameStats& stats, float updateMs);
    /// The text as drawn: lines separated by '\n'.
    const char* getText() const { return text_; }

    /// Rebuilds the quads for a screen of `visibleSize` design units: the backdrop
    /// first, then the glyphs. Colours are premultiplied (they go straight to a back-end).
    void buildQuads(const Size& visibleSize);
    const Quad& getBackdrop() const { return backdrop_; }
    const std::vector<Quad>& getGlyphQuads() const { return glyphs_; }
    /// The font texture (made on first use; its pixels go to a back-end when it draws).
    Texture2D* getFontTexture();

    /// Draws the overlay through `backend` (after the frame's last flush).
    void drawWith(RenderBackend& backend, const Size& visibleSize);

    /// Whether the baked font has a picture for `c` (digits, A–Z, space and . : / - %).
    static bool hasGlyph(char c);

private:
    StatsOverlay();
    char text_[192] = {};
    std::vector<Quad> glyphs_;
    Quad backdrop_;
    Texture2D* font_ = nullptr;  // owned
    std::vector<unsigned char> fontPixels_;
    unsigned uploadedGeneration_ = 0;
};

}  // namespace eng
