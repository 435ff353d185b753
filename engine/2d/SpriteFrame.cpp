/*
 * Describes a picture inside a texture and shares that texture by reference counting. Both factory
 * paths lead to the five-argument createWithTexture, which returns an autoreleased frame;
 * initWithTexture fills in the fields and setTexture manages the one reference held.
 */
#include "2d/SpriteFrame.h"

#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& imageFile, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance()->addImage(imageFile);
    if (!t) return nullptr;
    return createWithTexture(t, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    SpriteFrame* f = new SpriteFrame();
    f->initWithTexture(texture, rect, rotated, offset, originalSize);
    return static_cast<SpriteFrame*>(f->autorelease());
}

SpriteFrame::~SpriteFrame() { safeRelease(texture_); }

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    setTexture(texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    // Without a positive width and height the picture counts as untrimmed: a 0x0 original with a
    // 30x50 rectangle becomes 30x50.
    originalSize_ = (originalSize.width > 0.f && originalSize.height > 0.f) ? originalSize : rect.size;
    return true;
}

// The copy has its own fields but points to the same texture, with a reference of its own.
SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
}

void SpriteFrame::setTexture(Texture2D* t) {
    if (t == texture_) return;
    // Retaining first keeps the new texture alive while the old one is released.
    if (t) t->retain();
    safeRelease(texture_);
    texture_ = t;
}

}  // namespace eng
