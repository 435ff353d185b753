#pragma once
// An off-screen picture that nodes can be drawn into and that a sprite shows.
//
// Drawing goes through the renderer between begin / end (or beginWithClear /
// end): everything submitted in between lands in the texture instead of the
// screen. Inside, the projection maps (0, 0)..(width, height) design units to
// the whole texture, one pixel per design unit. Targets nest.
//
// The texture's first row is the bottom of the picture (as GL renders it), so
// the sprite returned by getSprite() is flipped vertically to show it upright;
// a sprite made from getTexture() by hand must be flipped the same way.
//
// The node itself draws its sprite when visited. With auto-draw on, its own
// children are first drawn into the texture (cleared to the clear colour).
// On the null back-end the object, its texture and its sprite exist and the
// drawing is counted, but no pixels are kept.
#include <vector>

#include "2d/Node.h"
#include "renderer/Renderer.h"

namespace eng {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    /// `width` × `height` design units (= pixels); null (logged) when not positive.
    static RenderTexture* create(int width, int height);

    RenderTexture() = default;
    ~RenderTexture() override;
    using Node::init;  // the plain one stays callable beside the sized one
    bool init(int width, int height);

    Texture2D* getTexture() const { return texture_; }
    /// The sprite that shows the texture upright, anchored at (0, 0) of this node.
    Sprite* getSprite() const { return sprite_; }

    /// Redirects the renderer's drawing into the texture, keeping what it held.
    void begin(Renderer& renderer);
    /// As begin, then clears the whole texture to the colour (components 0..1).
    void beginWithClear(Renderer& renderer, float r, float g, float b, float a);
    void beginWithClear(Renderer& renderer, const Color4F& c) { beginWithClear(renderer, c.r, c.g, c.b, c.a); }
    /// Back to the previous target (the screen or the enclosing render texture).
    void end(Renderer& renderer);
    bool isDrawing() const { return drawing_; }
    /// The same through the director's renderer.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();

    /// Draws `node` (and its children) into the texture, as if the texture were the
    /// scene: the node's own position is in texture design units. Call between begin and end.
    void visitInto(Renderer& renderer, Node* node);

    /// When on, visiting this node first renders its children into the texture.
    void setAutoDraw(bool on) { autoDraw_ = on; }
    bool isAutoDraw() const { return autoDraw_; }
    void setClearColor(const Color4F& c) { clearColor_ = c; }
    /// On for a texture that stands for the screen (the visible size, drawn into with the
    /// screen's coordinates): the renderer keeps dropping what lies off screen inside it.
    void setScreenSpace(bool on) { screenSpace_ = on; }
    bool isScreenSpace() const { return screenSpace_; }
    const Color4F& getClearColor() const { return clearColor_; }

    /// The texture's pixels as RGBA, top row first; false on the null back-end.
    bool readPixels(std::vector<unsigned char>& rgba);

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;

    // --- back-end side ---------------------------------------------------------------------
    unsigned getFramebufferHandle() const { return framebuffer_; }
    void setFramebufferHandle(unsigned h) { framebuffer_ = h; }
    /// Which GL context the framebuffer belongs to.
    unsigned contextGeneration = 0;
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }

private:
    Texture2D* texture_ = nullptr;  // retained
    Sprite* sprite_ = nullptr;      // retained; not a child
    int width_ = 0, height_ = 0;
    unsigned framebuffer_ = 0;
    bool drawing_ = false;
    bool autoDraw_ = false;
    bool screenSpace_ = false;
    Color4F clearColor_{0.f, 0.f, 0.f, 0.f};
};

}  // namespace eng
