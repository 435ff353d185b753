/*
 * Turns UTF-8 text into positioned glyph quads and submits them to the renderer. A change of text,
 * alignment or wrap width runs updateLayout, which decodes the text, finds line starts and widths,
 * has layoutLine place each line's glyphs and sets the content size. draw only transforms and
 * colours copies of the stored quads. The font is borrowed and must outlive the label, while its
 * page textures are retained until the destructor.
 */
#include "2d/Label.h"

#include "2d/BMFont.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace eng {

namespace {

/// Decodes UTF-8 into code points; a malformed byte becomes '?'.
void decodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = (unsigned char)s[i];
        uint32_t cp;
        int extra;
        // The lead byte's high bits give the number of continuation bytes and its low bits start
        // the code point. For the bytes C3 A9, C3 leaves 3 with one extra byte, then 3 * 64 + 0x29
        // gives 233.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back('?'); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || ((unsigned char)s[i + k] & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        }
        // Only the lead byte is skipped, so decoding resumes at the very next byte: C3 41 gives
        // '?' and then 'A'.
        if (!ok) { out.push_back('?'); ++i; continue; }
        out.push_back(cp);
        i += (size_t)extra + 1;
    }
}

}  // namespace

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                               int maxLineWidth) {
    auto* l = new Label();
    if (!l->initWithBMFont(fntFile, text, alignment, maxLineWidth)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

Label::Label() { anchorPoint_ = Vec2(0.5f, 0.5f); }

Label::~Label() {
    for (Texture2D* t : pageTextures_)
        if (t) t->release();
}

Label* Label::createWithFont(const BMFont* font, const std::string& text, TextHAlignment alignment,
                             int maxLineWidth) {
    auto* l = new Label();
    if (!l->initWithFont(font, "(font)", text, alignment, maxLineWidth)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                           int maxLineWidth) {
    const BMFont* font = BMFont::get(fntFile);
    if (!font) {
        logWarning("label: cannot use the font \"%s\"", fntFile.c_str());
        return false;
    }
    return initWithFont(font, fntFile, text, alignment, maxLineWidth);
}

// Both factories end up here. Pages are appended, so it expects a freshly made label; a missing
// page is logged but does not fail the label, whose other glyphs still draw.
bool Label::initWithFont(const BMFont* font, const std::string& nameForLog, const std::string& text,
                         TextHAlignment alignment, int maxLineWidth) {
    if (!font) return false;
    font_ = font;
    for (const std::string& page : font_->pages) {
        Texture2D* t = page.empty() ? nullptr : TextureCache::getInstance()->addImage(font_->directory + page);
        if (!t && !page.empty()) logWarning("label: page \"%s\" of \"%s\" is missing", page.c_str(), nameForLog.c_str());
        if (t) t->retain();
        // Null is pushed too, since a glyph's page number indexes this vector and a skipped entry
        // would shift the later pages.
        pageTextures_.push_back(t);
    }
    // Room for typical HUD strings, so later setString calls reuse the buffers.
    codePoints_.reserve(32);
    quads_.reserve(32);
    lineBreaks_.reserve(4);
    lineWidths_.reserve(4);
    alignment_ = alignment;
    maxLineWidth_ = maxLineWidth > 0 ? (float)maxLineWidth : 0.f;
    text_ = text;
    updateLayout();
    return true;
}

float Label::getLineHeight() const { return font_ ? (float)font_->lineHeight : 0.f; }

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateLayout();
}

void Label::setAlignment(TextHAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    updateLayout();
}

void Label::setMaxLineWidth(float width) {
    width = width > 0.f ? width : 0.f;
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    updateLayout();
}

void Label::updateLayout() {
    quads_.clear();
    lineBreaks_.clear();
    lineWidths_.clear();
    if (!font_) return;
    decodeUtf8(text_, codePoints_);

    // Pass 1: break into lines (at '\n', and at spaces when wider than the wrap width).
    auto advanceOf = [&](size_t i) -> float {
        const BMFontGlyph* g = font_->glyph(codePoints_[i]);
        float a = g ? (float)g->xAdvance : 0.f;
        if (i + 1 < codePoints_.size()) a += (float)font_->kerning(codePoints_[i], codePoints_[i + 1]);
        return a;
    };
    size_t lineStart = 0;
    float pen = 0.f;
    size_t lastSpace = (size_t)-1;
    float penAtSpace = 0.f;
    // Each line start gets one matching width, pushed at a newline, at a wrap or after the loop
    // for the last line, so lineBreaks_ and lineWidths_ end up the same size.
    lineBreaks_.push_back(0);
    // Example: "abc def" with advances of 10, no kerning and a wrap width of 50. The space is
    // noted with penAtSpace 30; at 'e' the pen is 50 and 60 would exceed the limit, so the first
    // line gets width 30, the next starts at 'd' and the pen is re-measured to 10.
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        uint32_t cp = codePoints_[i];
        if (cp == '\n') {
            lineWidths_.push_back(pen);
            lineStart = i + 1;
            lineBreaks_.push_back(lineStart);
            pen = 0.f;
            lastSpace = (size_t)-1;
            continue;
        }
        float a = advanceOf(i);
        // The i > lineStart test keeps at least one character on a wrapped line; without it a
        // glyph wider than the limit would leave an empty line before it.
        if (maxLineWidth_ > 0.f && pen + a > maxLineWidth_ && i > lineStart) {
            // A space at the very start of the line is no break point, as breaking there would
            // leave a line of zero width.
            if (lastSpace != (size_t)-1 && lastSpace > lineStart) {
                // Wrap after the last space; the space itself is dropped from both lines.
                lineWidths_.push_back(penAtSpace);
                lineStart = lastSpace + 1;
                lineBreaks_.push_back(lineStart);
                pen = 0.f;
                // Characters from the new line start up to i were measured on the old line, so the
                // pen is rebuilt from them; character i itself is added below.
                for (size_t k = lineStart; k < i; ++k) pen += advanceOf(k);
            } else {
                lineWidths_.push_back(pen);
                lineStart = i;
                lineBreaks_.push_back(lineStart);
                pen = 0.f;
            }
            lastSpace = (size_t)-1;
        }
        if (cp == ' ') {
            lastSpace = i;
            penAtSpace = pen;
        }
        pen += a;
    }
    lineWidths_.push_back(pen);
    lineCount_ = (int)lineBreaks_.size();

    float width = 0.f;
    for (float w : lineWidths_) width = w > width ? w : width;
    float height = (float)font_->lineHeight * (float)lineCount_;
    if (text_.empty()) width = 0.f, height = (float)font_->lineHeight;

    // Pass 2: glyph quads, line by line from the top.
    for (int l = 0; l < lineCount_; ++l) {
        size_t b = lineBreaks_[(size_t)l];
        size_t e = l + 1 < lineCount_ ? lineBreaks_[(size_t)l + 1] : codePoints_.size();
        float x = 0.f;
        // With a width of 100 and a line of 60, centring starts at 20 and right alignment at 40.
        if (alignment_ == TextHAlignment::CENTER) x = (width - lineWidths_[(size_t)l]) * 0.5f;
        else if (alignment_ == TextHAlignment::RIGHT) x = width - lineWidths_[(size_t)l];
        // y grows upwards: with a line height of 20 and three lines, the tops are at 60, 40 and
        // 20.
        float top = height - (float)font_->lineHeight * (float)l;
        layoutLine(b, e, top, x);
    }
    Node::setContentSize(Size(width, height));
}

void Label::layoutLine(size_t begin, size_t end, float top, float x) {
    const float pw = (float)font_->pageWidth, ph = (float)font_->pageHeight;
    float pen = x;
    for (size_t i = begin; i < end; ++i) {
        uint32_t cp = codePoints_[i];
        if (cp == '\n') continue;
        const BMFontGlyph* g = font_->glyph(cp);
        if (!g) continue;
        if (g->width > 0 && g->height > 0) {
            float x0 = pen + (float)g->xOffset, x1 = x0 + (float)g->width;
            float y1 = top - (float)g->yOffset, y0 = y1 - (float)g->height;
            // Summed as floats: the font's values are bounded, but no sum of them is taken in int.
            float u0 = (float)g->x / pw, u1 = ((float)g->x + (float)g->width) / pw;
            // v grows downwards in the page while y grows upwards in the node, so the top corners
            // take v0 and the bottom ones v1.
            float v0 = (float)g->y / ph, v1 = ((float)g->y + (float)g->height) / ph;
            GlyphQuad q;
            q.page = g->page;
            q.quad.bl = Vertex{Vec2(x0, y0), Color4B(), u0, v1};
            q.quad.br = Vertex{Vec2(x1, y0), Color4B(), u1, v1};
            q.quad.tl = Vertex{Vec2(x0, y1), Color4B(), u0, v0};
            q.quad.tr = Vertex{Vec2(x1, y1), Color4B(), u1, v0};
            quads_.push_back(q);
        }
        pen += (float)g->xAdvance;
        // Kerning stops at the line's end, since the next code point sits on another line.
        if (i + 1 < end) pen += (float)font_->kerning(cp, codePoints_[i + 1]);
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& t) {
    if (quads_.empty()) return;
    // Straight colour: the renderer premultiplies it for premultiplied pages.
    const Color4B c(displayedColor_, displayedOpacity_);
    // Pages in order so that each page's glyphs stay one batch.
    for (size_t page = 0; page < pageTextures_.size(); ++page) {
        const Texture2D* tex = pageTextures_[page];
        if (!tex) continue;
        for (const GlyphQuad& g : quads_) {
            if ((size_t)g.page != page) continue;
            // A copy, so quads_ stays in node space and uncoloured for the next draw.
            Quad q = g.quad;
            Vertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
            for (Vertex* vx : v) {
                vx->pos = t.apply(vx->pos);
                vx->color = c;
            }
            renderer.addQuad(tex, nullptr, blend_, q);
        }
    }
}

}  // namespace eng
