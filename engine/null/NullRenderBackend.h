#pragma once
// The back-end of tests and the headless run: no window, no GPU. It draws
// nothing but counts what it is asked to draw.
#include "renderer/Renderer.h"

namespace eng {

class NullRenderBackend : public RenderBackend {
public:
    bool isNull() const override { return true; }
    void beginFrame(const Size& visibleSize) override { ++frames; lastVisibleSize = visibleSize; }
    void endFrame() override {}
    void drawQuads(const Texture2D* texture, GLProgram* program, BlendFunc blend, const Quad* quads,
                   int count) override {
        (void)texture; (void)program; (void)blend; (void)quads;
        ++drawCalls;
        this->quads += count;
    }
    void beginRenderTarget(RenderTexture* target, const Color4F* clearColor) override {
        (void)target; (void)clearColor; ++renderTargets;
    }
    void endRenderTarget(RenderTexture* target) override { (void)target; }

    /// Totals since creation (or resetCounters).
    long frames = 0;
    long drawCalls = 0;
    long quads = 0;
    long renderTargets = 0;
    Size lastVisibleSize;
    void resetCounters() { frames = drawCalls = quads = renderTargets = 0; }
};

}  // namespace eng
