/*
 * Turns a rectangle of a texture into a coloured quad and submits it to the renderer. The create
 * functions end in initWithTexture, which resets flips and offset and then sets texture, blend
 * mode and rectangle; a sprite frame adds its trim offset and original size afterwards. draw works
 * out the corner positions first and fills in texture coordinates and colours only for a visible
 * quad. Texture coordinates are cached, so changes to texture, rectangle or flip must clear
 * uvValid_, and changes to geometry must refresh the draw box.
 */
#include "2d/Sprite.h"

#include "2d/GLProgram.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace eng {

Sprite* Sprite::create() { return createAndInit<Sprite>(); }

// Like the other create functions that take a source, this deletes the object and returns null
// when its init fails; on success the sprite is autoreleased, so a caller that keeps it must
// retain it or add it to a parent.
Sprite* Sprite::create(const std::string& imageFile) {
    Sprite* s = new Sprite();
    if (s->initWithFile(imageFile)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& imageFile, const Rect& rect) {
    Sprite* s = new Sprite();
    if (s->initWithFile(imageFile, rect)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* s = new Sprite();
    if (s->initWithSpriteFrameName(frameName)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = new Sprite();
    if (s->initWithSpriteFrame(frame)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = new Sprite();
    if (s->initWithTexture(texture)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    Sprite* s = new Sprite();
    if (s->initWithTexture(texture, rect, rotated)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite::Sprite() {
    for (auto& c : corners_) c = Color4B(255, 255, 255, 255);
    hasDrawBox_ = true;  // a sprite draws its frame's quad and nothing else
}

// Both pointers are references taken by setTexture and setGLProgram, and either may still be null
// here.
Sprite::~Sprite() {
    safeRelease(texture_);
    safeRelease(program_);
}

// A plain sprite has no texture; setTexture and setTextureRect, or setSpriteFrame, can supply the
// picture later.
bool Sprite::init() { return initWithTexture(nullptr, Rect(), false); }

bool Sprite::initWithFile(const std::string& imageFile) {
    Texture2D* t = TextureCache::getInstance()->addImage(imageFile);
    if (!t) return false;
    return initWithTexture(t);
}

bool Sprite::initWithFile(const std::string& imageFile, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance()->addImage(imageFile);
    if (!t) return false;
    return initWithTexture(t, rect, false);
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!f) return false;
    return initWithSpriteFrame(f);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    // This first pass sets the node defaults and the blend mode but treats the frame as untrimmed;
    // setSpriteFrame then puts in the real offset and original size.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Without a texture the rectangle stays as default-constructed, and init still goes ahead.
    Rect r;
    if (texture) r = Rect(0.f, 0.f, (float)texture->getPixelsWide(), (float)texture->getPixelsHigh());
    return initWithTexture(texture, r, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    flippedX_ = flippedY_ = false;
    offset_ = Vec2();
    setTexture(texture);
    // The blend mode follows the texture's alpha kind only here. A later setTexture or
    // setSpriteFrame leaves it alone, so switching to a texture of the other kind also needs
    // setBlendFunc.
    blend_ = (!texture || texture->hasPremultipliedAlpha()) ? BlendFunc::alphaPremultiplied()
                                                            : BlendFunc::alphaNonPremultiplied();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    uvValid_ = false;
    // The new texture is retained before the old one is released, so an object kept alive only
    // through the old texture cannot vanish in between.
    if (texture) texture->retain();
    safeRelease(texture_);
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    uvValid_ = false;
    rect_ = rect;
    rectRotated_ = rotated;
    untrimmed_ = untrimmedSize;
    // This comes last because setContentSize rebuilds the draw box from rect_, which must already
    // hold the new rectangle.
    setContentSize(untrimmedSize);
}

// Changing the content size does not scale the picture: the quad keeps the size of rect_ and is
// centred anew in the box, so the draw box has to follow.
void Sprite::setContentSize(const Size& s) {
    Node::setContentSize(s);
    updateDrawBox();
}

void Sprite::updateDrawBox() {
    // The corners computeQuadPositions puts the quad at, before the transform.
    Vec2 rel(flippedX_ ? -offset_.x : offset_.x, flippedY_ ? -offset_.y : offset_.y);
    // With content 100x80, rectangle 60x40 and offset (5, -10), the box starts at (5 + 20, -10 +
    // 20) = (25, 10). Flipped in x it starts at -5 + 20 = 15, the mirror image within the same
    // content box. The arithmetic must stay equal to that in computeQuadPositions.
    float x1 = rel.x + (contentSize_.width - rect_.size.width) * 0.5f;
    float y1 = rel.y + (contentSize_.height - rect_.size.height) * 0.5f;
    drawBox_ = Rect(x1, y1, rect_.size.width, rect_.size.height);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logWarning("Sprite::setSpriteFrame: null frame ignored");
        return;
    }
    // The offset is set before the rectangle because setTextureRect ends by rebuilding the draw
    // box, which reads it.
    offset_ = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // An unknown name leaves the current picture in place; the cache lookup does the logging.
    if (f) setSpriteFrame(f);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(texture_, rect_, rectRotated_, offset_, untrimmed_);
}

// Compares texture, rectangle and rotation only, so two frames that differ just in offset or
// original size both count as displayed.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_;
}

void Sprite::setGLProgram(GLProgram* program) {
    if (program == program_) return;
    if (program) program->retain();
    safeRelease(program_);
    program_ = program;
}

void Sprite::setCornerColors(const Color4B& bl, const Color4B& br, const Color4B& tl, const Color4B& tr) {
    corners_[0] = bl;
    corners_[1] = br;
    corners_[2] = tl;
    corners_[3] = tr;
    // Recomputed on each call so that computeQuadLook can skip the per-corner multiplication when
    // all four corners are opaque white.
    whiteCorners_ = true;
    for (const Color4B& k : corners_)
        whiteCorners_ = whiteCorners_ && k.r == 255 && k.g == 255 && k.b == 255 && k.a == 255;
}

void Sprite::computeQuadPositions(const AffineTransform& transform, Quad& q) const {
    // Where the trimmed rectangle sits inside the untrimmed content box (node space).
    Vec2 rel(flippedX_ ? -offset_.x : offset_.x, flippedY_ ? -offset_.y : offset_.y);
    float x1 = rel.x + (contentSize_.width - rect_.size.width) * 0.5f;
    float y1 = rel.y + (contentSize_.height - rect_.size.height) * 0.5f;
    float x2 = x1 + rect_.size.width;
    float y2 = y1 + rect_.size.height;
    // All four corners are transformed separately, so rotation and skew carry through to the quad.
    q.bl.pos = transform.apply(Vec2(x1, y1));
    q.br.pos = transform.apply(Vec2(x2, y1));
    q.tl.pos = transform.apply(Vec2(x1, y2));
    q.tr.pos = transform.apply(Vec2(x2, y2));
}

void Sprite::computeQuadLook(Quad& q) const {
    // Texture coordinates: v = 0 at the image top, as packers measure rectangles. They are
    // worked out once per frame of the sheet (and per texture size) and kept.
    float tw = texture_ ? (float)texture_->getPixelsWide() : 0.f;
    float th = texture_ ? (float)texture_->getPixelsHigh() : 0.f;
    // The texture size is part of the cache key: if the texture's pixel size changes, the
    // coordinates are worked out again without a call on the sprite.
    if (!uvValid_ || tw != uvTextureW_ || th != uvTextureH_) {
        Quad uv;
        // No texture, or one without a size, gets the full 0..1 span, which also avoids dividing
        // by zero.
        if (tw <= 0.f || th <= 0.f) {
            uv.bl.u = 0.f; uv.bl.v = 1.f;
            uv.br.u = 1.f; uv.br.v = 1.f;
            uv.tl.u = 0.f; uv.tl.v = 0.f;
            uv.tr.u = 1.f; uv.tr.v = 0.f;
        } else {
            // Texture span of the frame. A rotated frame is stored turned 90° clockwise: the
            // picture's x runs down the rows (v) and its y along the columns (u).
            float u0 = rect_.origin.x / tw;
            // Example: a rotated frame of upright size 30x50 at (10, 20) in a 100x200 texture
            // covers 50 across and 30 down, so u runs from 0.1 to 0.6 and v from 0.1 to 0.25. The
            // picture's top-left corner then lands at u = 0.6, v = 0.1.
            float v0 = rect_.origin.y / th;
            float u1 = (rect_.origin.x + (rectRotated_ ? rect_.size.height : rect_.size.width)) / tw;
            float v1 = (rect_.origin.y + (rectRotated_ ? rect_.size.width : rect_.size.height)) / th;
            // The picture's left/right and bottom/top ends, in whichever axis carries them.
            float left = rectRotated_ ? v0 : u0, right = rectRotated_ ? v1 : u1;
            float bottom = rectRotated_ ? u0 : v1, top = rectRotated_ ? u1 : v0;
            // Swapping the picture's ends, not u and v, makes a flip mirror the same way for
            // upright and rotated frames.
            if (flippedX_) std::swap(left, right);
            if (flippedY_) std::swap(top, bottom);
            auto put = [this](Vertex& corner, float x, float y) {
                corner.u = rectRotated_ ? y : x;
                corner.v = rectRotated_ ? x : y;
            };
            put(uv.bl, left, bottom);
            put(uv.br, right, bottom);
            put(uv.tl, left, top);
            put(uv.tr, right, top);
        }
        // The order bl, br, tl, tr must match the one used to read uv_ back below.
        const Vertex* corners[4] = {&uv.bl, &uv.br, &uv.tl, &uv.tr};
        for (int i = 0; i < 4; ++i) {
            uv_[2 * i] = corners[i]->u;
            uv_[2 * i + 1] = corners[i]->v;
        }
        uvTextureW_ = tw;
        uvTextureH_ = th;
        uvValid_ = true;
    }
    Vertex* corners[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (int i = 0; i < 4; ++i) {
        corners[i]->u = uv_[2 * i];
        corners[i]->v = uv_[2 * i + 1];
    }

    const Color3B c = displayedColor_;
    const unsigned o = displayedOpacity_;
    if (whiteCorners_) {
        // c × 255 / 255 is c: white corners leave the displayed colour as it is.
        const Color4B plain(c.r, c.g, c.b, (uint8_t)o);
        q.bl.color = q.br.color = q.tl.color = q.tr.color = plain;
        return;
    }
    // Each channel is scaled by its corner and rounded down: 200 with a corner value of 128 gives
    // 25600 / 255 = 100.
    auto mix = [&](const Color4B& k) {
        return Color4B((uint8_t)(c.r * k.r / 255u), (uint8_t)(c.g * k.g / 255u), (uint8_t)(c.b * k.b / 255u),
                       (uint8_t)(o * k.a / 255u));
    };
    q.bl.color = mix(corners_[0]);
    q.br.color = mix(corners_[1]);
    q.tl.color = mix(corners_[2]);
    q.tr.color = mix(corners_[3]);
}

Quad Sprite::computeQuad(const AffineTransform& transform) const {
    Quad q;
    computeQuadPositions(transform, q);
    computeQuadLook(q);
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    // An empty rectangle has nothing to show, so nothing is submitted.
    if (rect_.size.width <= 0.f || rect_.size.height <= 0.f) return;
    // The corners decide whether the quad is on screen; a culled sprite costs no more than that.
    Quad q;
    computeQuadPositions(transform, q);
    if (!renderer.isQuadVisible(q)) return;
    computeQuadLook(q);
    renderer.addQuad(texture_, program_, blend_, q);
}

}  // namespace eng
