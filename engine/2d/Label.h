#pragma once
// A line (or lines) of text drawn with a bitmap font (AngelCode ".fnt").
//
// The content size comes from the glyph metrics: the width of the widest line
// (pen advances plus kerning) by the number of lines × the font's line height,
// in design units (one font pixel = one unit at scale 1). Lines are aligned
// left, centred or right within that width; with a maximum line width, words
// wrap onto new lines. The anchor defaults to the centre.
//
// Glyph quads are built only when the text, font or alignment changes, into
// buffers that are reused, so drawing an unchanged label allocates nothing.
// On the null back-end the quads are built and submitted (and counted) alike.
#include <string>
#include <vector>

#include "2d/Node.h"
#include "renderer/Renderer.h"

namespace eng {

class BMFont;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };

class Label : public Node {
public:
    /// Null (logged) when the font cannot be read.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0);

    /// With a font parsed elsewhere (tools and tests): the caller keeps `font` alive for the
    /// label's life. Page pictures are looked up in the font's directory. Null for no font.
    static Label* createWithFont(const BMFont* font, const std::string& text,
                                 TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0);

    Label();
    ~Label() override;
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                        int maxLineWidth);
    bool initWithFont(const BMFont* font, const std::string& nameForLog, const std::string& text,
                      TextHAlignment alignment, int maxLineWidth);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlignment a);
    TextHAlignment getAlignment() const { return alignment_; }
    /// Wrap width in design units (0 = no wrapping).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    int getStringNumLines() const { return lineCount_; }
    /// Glyph quads the label draws (characters without a picture, like spaces, have none).
    int getQuadCount() const { return (int)quads_.size(); }
    float getLineHeight() const;
    /// The font's quad for glyph `i` in node space (uncoloured), for tests and effects.
    const Quad& getLocalQuad(int i) const { return quads_[(size_t)i].quad; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

private:
    struct GlyphQuad {
        Quad quad;  ///< node space
        int page;
    };
    void updateLayout();
    void layoutLine(size_t begin, size_t end, float top, float x);

    const BMFont* font_ = nullptr;
    std::vector<Texture2D*> pageTextures_;  // retained
    std::string text_;
    std::vector<uint32_t> codePoints_;
    std::vector<float> lineWidths_;
    std::vector<size_t> lineBreaks_;  ///< index in codePoints_ where each line starts
    std::vector<GlyphQuad> quads_;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    float maxLineWidth_ = 0.f;
    int lineCount_ = 0;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
