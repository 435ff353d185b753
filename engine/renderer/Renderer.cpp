/*
 * Collects quads into a batch and hands it to the back-end in as few draw calls as submission
 * order allows. A batch shares one texture, program and blend; a change in any of them, a full
 * batch, a render target switch or the frame's end flushes it. Drawing goes between beginFrame,
 * which resets batch, counters and target nesting, and endFrame, which publishes the counters.
 */
#include "renderer/Renderer.h"

#include <algorithm>

#include "renderer/Texture2D.h"

namespace eng {

Renderer::Renderer(RenderBackend* backend) : backend_(backend) {
    // The whole batch is reserved up front so that drawing never allocates.
    batch_.reserve(kMaxBatchQuads);
}

void Renderer::beginFrame(const Size& visibleSize) {
    batch_.clear();
    current_ = FrameStats();
    targetDepth_ = 0;
    unculledDepth_ = 0;
    unculledLevels_ = 0;
    cullRect_ = Rect(0.f, 0.f, visibleSize.width, visibleSize.height);
    if (backend_) backend_->beginFrame(visibleSize);
}

void Renderer::endFrame() {
    flush();
    if (backend_) backend_->endFrame();
    // Copied after the flush, so the last batch is counted.
    last_ = current_;
}

static inline void premultiply(Vertex& v) {
    unsigned a = v.color.a;
    if (a == 255u) return;  // c × 255 / 255 is c
    // Integer division rounds down: colour 200 at alpha 128 gives 25600 / 255 = 100.
    v.color.r = (uint8_t)(v.color.r * a / 255u);
    v.color.g = (uint8_t)(v.color.g * a / 255u);
    v.color.b = (uint8_t)(v.color.b * a / 255u);
}

void Renderer::addQuad(const Texture2D* texture, GLProgram* program, BlendFunc blend, const Quad& quad) {
    // Must run before the batch fields below are overwritten, since flush draws with them.
    if (!batch_.empty() &&
        (texture != batchTexture_ || program != batchProgram_ || blend != batchBlend_ ||
         (int)batch_.size() >= kMaxBatchQuads))
        flush();
    batchTexture_ = texture;
    batchProgram_ = program;
    batchBlend_ = blend;
    batch_.push_back(quad);
    // Untextured quads are drawn with a white premultiplied texel, so they follow the same rule.
    if (!texture || texture->hasPremultipliedAlpha()) {
        Quad& q = batch_.back();
        premultiply(q.bl);
        premultiply(q.br);
        premultiply(q.tl);
        premultiply(q.tr);
    }
}

void Renderer::flush() {
    if (batch_.empty()) return;
    if (backend_) backend_->drawQuads(batchTexture_, batchProgram_, batchBlend_, batch_.data(), (int)batch_.size());
    current_.drawCalls++;
    current_.quads += (int)batch_.size();
    batch_.clear();
}

void Renderer::beginRenderTarget(RenderTexture* target, const Color4F* clearColor, bool screenSpace) {
    flush();
    // Each nesting level below 64 records in its own bit whether it is unculled. Deeper levels
    // have no bit, so they count as unculled whatever screenSpace says.
    if (!screenSpace || targetDepth_ >= 64) {
        ++unculledDepth_;
        if (targetDepth_ < 64) unculledLevels_ |= uint64_t{1} << targetDepth_;
    }
    ++targetDepth_;
    if (backend_) backend_->beginRenderTarget(target, clearColor);
}

void Renderer::endRenderTarget(RenderTexture* target) {
    flush();
    if (targetDepth_ > 0) {
        // Decremented first to get the index the matching begin used: a target begun at depth 1
        // set bit 1, and ends here with depth 2 becoming 1.
        --targetDepth_;
        const uint64_t bit = targetDepth_ < 64 ? uint64_t{1} << targetDepth_ : 0;
        if (targetDepth_ >= 64 || (unculledLevels_ & bit)) {
            unculledLevels_ &= ~bit;
            if (unculledDepth_ > 0) --unculledDepth_;
        }
    }
    if (backend_) backend_->endRenderTarget(target);
}

bool Renderer::isQuadVisible(const Quad& q) const {
    if (!isCulling()) return true;
    float minX = std::min(std::min(q.bl.pos.x, q.br.pos.x), std::min(q.tl.pos.x, q.tr.pos.x));
    float maxX = std::max(std::max(q.bl.pos.x, q.br.pos.x), std::max(q.tl.pos.x, q.tr.pos.x));
    float minY = std::min(std::min(q.bl.pos.y, q.br.pos.y), std::min(q.tl.pos.y, q.tr.pos.y));
    float maxY = std::max(std::max(q.bl.pos.y, q.br.pos.y), std::max(q.tl.pos.y, q.tr.pos.y));
    // Compares bounding boxes, so a rotated quad may pass without truly overlapping; touching
    // edges count as visible.
    return !(maxX < cullRect_.getMinX() || minX > cullRect_.getMaxX() || maxY < cullRect_.getMinY() ||
             minY > cullRect_.getMaxY());
}

}  // namespace eng
