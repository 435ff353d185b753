#pragma once
// A textured quad: a texture (or a sprite frame of a sheet) and a rectangle in
// it. The content size is the rectangle's original (untrimmed) size; the anchor
// defaults to the centre. Flips mirror the picture, not the node. Each corner
// can carry its own colour (multiplied by the node's displayed colour).
#include <string>

#include "2d/Node.h"
#include "renderer/Renderer.h"

namespace eng {

class SpriteFrame;
class Texture2D;
class GLProgram;

class Sprite : public Node {
public:
    static Sprite* create();
    /// From an image file (through the texture cache); null when it cannot be found.
    static Sprite* create(const std::string& imageFile);
    static Sprite* create(const std::string& imageFile, const Rect& rect);
    /// From a frame of the sprite-frame cache; null when the frame is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    Sprite();
    ~Sprite() override;
    bool init() override;
    virtual bool initWithFile(const std::string& imageFile);
    virtual bool initWithFile(const std::string& imageFile, const Rect& rect);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    /// Texture rectangle in pixels (origin at the texture's top-left, as packers write it).
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    /// A new frame object describing what is shown now (autoreleased).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool f) {
        flippedX_ = f;
        uvValid_ = false;
        updateDrawBox();
    }
    void setFlippedY(bool f) {
        flippedY_ = f;
        uvValid_ = false;
        updateDrawBox();
    }
    void setContentSize(const Size& s) override;
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    /// Shader program used for this sprite; null = the default textured program.
    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return program_; }

    /// Per-corner colours (bottom-left, bottom-right, top-left, top-right); white by default.
    void setCornerColors(const Color4B& bl, const Color4B& br, const Color4B& tl, const Color4B& tr);
    const Color4B* getCornerColors() const { return corners_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    /// The quad this sprite would submit with `transform`, in design units.
    Quad computeQuad(const AffineTransform& transform) const;

protected:
    /// The quad's corners in the space `transform` maps to.
    void computeQuadPositions(const AffineTransform& transform, Quad& q) const;
    /// Its texture coordinates and corner colours.
    void computeQuadLook(Quad& q) const;
    /// The quad's box in node space, for the parent's off-screen test (after any change of
    /// frame, rectangle, content size or flip).
    void updateDrawBox();

    Texture2D* texture_ = nullptr;  // retained
    GLProgram* program_ = nullptr;  // retained
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 offset_;  ///< trimmed rectangle's offset from the untrimmed centre, pixels
    Size untrimmed_;
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    Color4B corners_[4];
    bool whiteCorners_ = true;  ///< every corner white: the displayed colour as it is
    // Texture coordinates of the corners (bl, br, tl, tr), for the texture size they were taken with.
    mutable float uv_[8] = {};
    mutable float uvTextureW_ = 0.f, uvTextureH_ = 0.f;
    mutable bool uvValid_ = false;
};

}  // namespace eng
