#pragma once
// The renderer front-end: nodes submit quads in draw order; consecutive quads
// that share texture, shader program and blend mode form one batch, flushed to
// the back-end as one draw call. Frame statistics count both.
//
// Vertices are in design units (world space of the scene), already transformed
// on the CPU. The back-end maps design units to the framebuffer.
#include <cstdint>
#include <vector>

#include "base/Types.h"

namespace eng {

class Texture2D;
class GLProgram;
class RenderTexture;

/// Blend factors use the OpenGL enum values so the gl back-end passes them on.
struct BlendFunc {
    unsigned src;
    unsigned dst;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static constexpr unsigned ZERO = 0, ONE = 1, SRC_COLOR = 0x0300, ONE_MINUS_SRC_COLOR = 0x0301,
                              SRC_ALPHA = 0x0302, ONE_MINUS_SRC_ALPHA = 0x0303, DST_ALPHA = 0x0304,
                              ONE_MINUS_DST_ALPHA = 0x0305, DST_COLOR = 0x0306, ONE_MINUS_DST_COLOR = 0x0307;
    /// For premultiplied-alpha textures (the default).
    static constexpr BlendFunc alphaPremultiplied() { return {ONE, ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc alphaNonPremultiplied() { return {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc additive() { return {SRC_ALPHA, ONE}; }
    static constexpr BlendFunc disable() { return {ONE, ZERO}; }
};

struct Vertex {
    Vec2 pos;       ///< design units
    Color4B color;  ///< premultiplied by the renderer when the texture is premultiplied
    float u = 0.f, v = 0.f;
};

/// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

struct FrameStats {
    int drawCalls = 0;
    int quads = 0;
};

/// What a back-end implements. The null back-end draws nothing.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool isNull() const = 0;
    /// Start of a frame into the default framebuffer: `visibleSize` is the design-unit extent.
    virtual void beginFrame(const Size& visibleSize) = 0;
    virtual void endFrame() = 0;
    /// One draw call: `count` quads sharing the state. `texture` may be null (untextured).
    virtual void drawQuads(const Texture2D* texture, GLProgram* program, BlendFunc blend, const Quad* quads,
                           int count) = 0;
    /// Redirect drawing into a render texture until the matching end (nestable).
    virtual void beginRenderTarget(RenderTexture* target, const Color4F* clearColor) = 0;
    virtual void endRenderTarget(RenderTexture* target) = 0;

    /// True when textures need their decoded pixels (a GPU back-end); false: sizes are enough.
    virtual bool wantsTexturePixels() const { return false; }
    /// Creates (or replaces) the GPU copy of `texture` from premultiplied RGBA8 pixels, top row
    /// first, and sets its handle. Called by the texture cache when wantsTexturePixels().
    virtual void uploadTexture(Texture2D* texture, const unsigned char* rgba, int width, int height) {
        (void)texture; (void)rgba; (void)width; (void)height;
    }
};

class Renderer {
public:
    /// Longest batch sent in one draw call; a longer run of equal state is split.
    static constexpr int kMaxBatchQuads = 8192;

    explicit Renderer(RenderBackend* backend);
    RenderBackend* getBackend() const { return backend_; }
    void setBackend(RenderBackend* b) { backend_ = b; }

    void beginFrame(const Size& visibleSize);
    void endFrame();

    /// Queues one quad; starts a new batch when the state differs from the current one.
    void addQuad(const Texture2D* texture, GLProgram* program, BlendFunc blend, const Quad& quad);
    /// Sends the current batch to the back-end.
    void flush();

    /// `screenSpace`: the target stands for the screen itself (the visible area, one pixel per
    /// design unit, drawn with the screen's coordinates), so culling stays on inside it.
    void beginRenderTarget(RenderTexture* target, const Color4F* clearColor, bool screenSpace = false);
    void endRenderTarget(RenderTexture* target);

    /// Quads entirely outside the cull rectangle (the visible area of the frame, design units)
    /// are dropped by sprites. Off inside render targets, whose extent differs, unless they
    /// stand for the screen.
    bool isCulling() const { return cullingEnabled_ && unculledDepth_ == 0; }
    void setCullingEnabled(bool e) { cullingEnabled_ = e; }
    const Rect& getCullRect() const { return cullRect_; }
    /// True when the quad's bounding box meets the cull rectangle (always true when not culling).
    bool isQuadVisible(const Quad& q) const;
    /// Render-target nesting depth (0 = drawing to the screen).
    int getTargetDepth() const { return targetDepth_; }

    /// Statistics of the last finished frame, and of the frame in progress.
    const FrameStats& getLastFrameStats() const { return last_; }
    const FrameStats& getCurrentStats() const { return current_; }

private:
    RenderBackend* backend_;
    std::vector<Quad> batch_;
    const Texture2D* batchTexture_ = nullptr;
    GLProgram* batchProgram_ = nullptr;
    BlendFunc batchBlend_ = BlendFunc::alphaPremultiplied();
    FrameStats current_, last_;
    Rect cullRect_;
    bool cullingEnabled_ = true;
    int targetDepth_ = 0;
    /// Open targets that turn culling off, and which levels of the nesting (bit per level) they are.
    int unculledDepth_ = 0;
    uint64_t unculledLevels_ = 0;
};

}  // namespace eng
