/*
 * Pairs a texture with a flipped sprite that shows it, and redirects the renderer into that
 * texture between a begin and its end. init has to succeed before the node is visited, since visit
 * draws through the sprite made there. With auto-draw on, a visit renders the children into the
 * texture first and then draws the sprite in the parent's space. The node holds one reference to
 * the texture and one to the sprite, and the destructor gives both back.
 */
#include "2d/RenderTexture.h"

#include "2d/GLProgram.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"

namespace eng {

RenderTexture* RenderTexture::create(int width, int height) { return createAndInit<RenderTexture>(width, height); }

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        logWarning("render texture: bad size %dx%d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    texture_ = new Texture2D();  // our reference
    texture_->setup("", width, height, true);
    sprite_ = Sprite::createWithTexture(texture_, Rect(0.f, 0.f, (float)width, (float)height), false);
    if (!sprite_) {
        logWarning("render texture: cannot make its sprite");
        return false;
    }
    // createWithTexture returns an autoreleased sprite and no parent holds this one, so the node
    // keeps its own reference.
    sprite_->retain();
    sprite_->setAnchorPoint(Vec2(0.f, 0.f));
    sprite_->setPosition(Vec2(0.f, 0.f));
    sprite_->setFlippedY(true);
    sprite_->setCascadeOpacityEnabled(true);
    sprite_->setCascadeColorEnabled(true);
    setContentSize(Size((float)width, (float)height));
    return true;
}

RenderTexture::~RenderTexture() {
    GpuHooks& hooks = GpuHooks::get();
    // A framebuffer handle means something only in the GL context it was made in, so it is deleted
    // only while that generation is current.
    if (framebuffer_ != 0 && hooks.deleteFramebuffer && contextGeneration == hooks.generation)
        hooks.deleteFramebuffer(framebuffer_);
    // The sprite goes first because it holds its own reference to the texture, which would keep
    // the count tested below above 1.
    safeRelease(sprite_);
    if (texture_) {
        // The last owner frees the GPU picture; a sprite elsewhere may still show it otherwise.
        if (texture_->getReferenceCount() == 1 && texture_->getHandle() != 0 && hooks.deleteTexture) {
            hooks.deleteTexture(texture_->getHandle());
            texture_->setHandle(0);
        }
        safeRelease(texture_);
    }
}

void RenderTexture::begin(Renderer& renderer) {
    renderer.beginRenderTarget(this, nullptr, screenSpace_);
    drawing_ = true;
}

void RenderTexture::beginWithClear(Renderer& renderer, float r, float g, float b, float a) {
    Color4F c(r, g, b, a);
    renderer.beginRenderTarget(this, &c, screenSpace_);
    drawing_ = true;
}

void RenderTexture::end(Renderer& renderer) {
    if (!drawing_) {
        logWarning("render texture: end without begin");
        return;
    }
    renderer.endRenderTarget(this);
    drawing_ = false;
}

void RenderTexture::begin() { begin(*Director::getInstance()->getRenderer()); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(*Director::getInstance()->getRenderer(), r, g, b, a);
}

void RenderTexture::end() { end(*Director::getInstance()->getRenderer()); }

void RenderTexture::visitInto(Renderer& renderer, Node* node) {
    if (!node) return;
    node->visit(renderer, AffineTransform::identity(), 255, Color3B::white());
}

bool RenderTexture::readPixels(std::vector<unsigned char>& rgba) {
    GpuHooks& hooks = GpuHooks::get();
    if (!hooks.readRenderTexture) return false;
    return hooks.readRenderTexture(this, rgba);
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                          const Color3B& parentColor) {
    if (!isVisible()) return;
    if (autoDraw_ && !children_.empty()) {
        beginWithClear(renderer, clearColor_);
        // Children start from identity, full opacity and white because this node's own transform,
        // opacity and colour are applied once, when the sprite is drawn below.
        for (Node* child : getChildren()) child->visit(renderer, AffineTransform::identity(), 255, Color3B::white());
        end(renderer);
    }
    AffineTransform t = parentTransform.concat(getNodeToParentTransform());
    // Opacity 128 under a parent at 128 gives 128 * 128 / 255 = 64.
    uint8_t opacity = cascadeOpacity_ ? (uint8_t)(opacity_ * parentOpacity / 255) : opacity_;
    Color3B color = color_;
    if (cascadeColor_)
        color = Color3B((uint8_t)(color_.r * parentColor.r / 255), (uint8_t)(color_.g * parentColor.g / 255),
                        (uint8_t)(color_.b * parentColor.b / 255));
    sprite_->visit(renderer, t, opacity, color);
}

}  // namespace eng
