#pragma once
// The OpenGL 2.1 / GLES 2 render back-end. Every drawQuads is one glDrawElements
// of indexed quads from a streamed vertex buffer; the texture, program and
// blend function of the batch are bound first. Vertices arrive in design units;
// the projection maps (0, 0)..visible size to the viewport (the whole drawable,
// or a render texture's size while one is the target).
//
// Needs a current GL context for init() and every call after it.
#include <vector>

#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace eng {

class GLRenderBackend : public RenderBackend {
public:
    /// Quads per glDrawElements (16-bit indices); a longer batch is split.
    static constexpr int kMaxQuadsPerCall = 16384;

    GLRenderBackend();
    ~GLRenderBackend() override;

    /// Builds the default program, the white texture and the buffers; false (logged) on failure.
    bool init();
    bool isInitialised() const { return initialised_; }
    /// Size of the window's drawable in pixels (the viewport of screen frames).
    void setDrawableSize(int width, int height);
    int getDrawableWidth() const { return drawableW_; }
    int getDrawableHeight() const { return drawableH_; }
    void setClearColor(const Color4F& c) { clearColor_ = c; }

    bool isNull() const override { return false; }
    void beginFrame(const Size& visibleSize) override;
    void endFrame() override;
    void drawQuads(const Texture2D* texture, GLProgram* program, BlendFunc blend, const Quad* quads,
                   int count) override;
    void beginRenderTarget(RenderTexture* target, const Color4F* clearColor) override;
    void endRenderTarget(RenderTexture* target) override;

    /// Gives `texture` GPU pixels: `rgba` is width × height RGBA8, top row first
    /// (premultiplied when the texture says so). Replaces earlier pixels.
    void uploadTexture(Texture2D* texture, const unsigned char* rgba, int width, int height) override;
    bool wantsTexturePixels() const override { return true; }

    /// Frees a texture name made by this back-end (others are ignored).
    void releaseTextureName(unsigned h);

    /// Reads the default framebuffer's back buffer: RGBA, top row first.
    bool readScreen(std::vector<unsigned char>& rgba, int& width, int& height);
    /// Reads a render texture: RGBA, top row first.
    bool readRenderTexture(RenderTexture* target, std::vector<unsigned char>& rgba);

    /// Marks the start of the game's work on a frame (the window calls it after each swap);
    /// the time to the next beginFrame is the update time the statistics overlay shows.
    void markFrameStart();
    float getLastUpdateMs() const { return updateMs_; }

    /// The back-end that installed the GPU hooks (the live one), or null.
    static GLRenderBackend* current();

private:
    struct Target {
        RenderTexture* texture;  ///< null = the screen
        unsigned framebuffer;
        int viewportW, viewportH;
        float projW, projH;
    };

    bool ensureProgram(GLProgram* program);
    bool ensureRenderTarget(RenderTexture* target);
    void applyTarget(const Target& t);
    void applyTextureFilter(const Texture2D* texture);

    bool initialised_ = false;
    int drawableW_ = 1280, drawableH_ = 800;
    Color4F clearColor_{0.f, 0.f, 0.f, 1.f};
    GLProgram* defaultProgram_ = nullptr;  // retained
    unsigned whiteTexture_ = 0;
    unsigned vbo_ = 0, ibo_ = 0;
    float mvp_[16] = {};
    std::vector<Target> targets_;
    // The state last bound, to skip redundant GL calls within a frame.
    GLProgram* boundProgram_ = nullptr;
    unsigned boundTexture_ = ~0u;
    BlendFunc boundBlend_{~0u, ~0u};
    bool mvpDirty_ = true;
    Size visibleSize_{1280.f, 800.f};
    unsigned long long frameStartTicks_ = 0;
    float updateMs_ = 0.f;
    /// Filter applied to each GL texture name (index), -1 = unknown.
    std::vector<signed char> filterApplied_;
    /// Texture names made in this context (index); a handle from an earlier context is stale.
    std::vector<unsigned char> owned_;
    unsigned generation_ = 0;
    unsigned newTextureName();
    bool owns(unsigned h) const { return h < owned_.size() && owned_[h]; }
};

}  // namespace eng
