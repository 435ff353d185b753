#pragma once
// A picture inside a texture: the rectangle it occupies (pixels, origin at the
// texture's top-left), whether a packer stored it turned, and how it was
// trimmed.
//
// `rect` has the picture's own (upright) width and height. A rotated frame is
// stored turned 90° clockwise, so in the texture it covers rect.size.height
// pixels across and rect.size.width pixels down from rect.origin.
// `offset` is how far the centre of the trimmed rectangle lies from the centre
// of the original picture (pixels, y up); `originalSize` is the untrimmed size.
#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

class Texture2D;

class SpriteFrame : public Ref {
public:
    /// Texture through the texture cache; null when the image is missing.
    static SpriteFrame* create(const std::string& imageFile, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    SpriteFrame() = default;
    ~SpriteFrame() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);
    SpriteFrame* clone() const;

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* t);
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& r) { rect_ = r; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool r) { rotated_ = r; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& o) { offset_ = o; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& s) { originalSize_ = s; }

private:
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
