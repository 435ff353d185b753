#pragma once
// The window (or surface) the director draws into, as far as the engine needs
// it. The gl back-end implements it for SDL; NullGLView is the headless one.
// Hosts tell the director about size changes with Director::setFrameSize.
#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

/// Bits per channel the graphics context is asked for.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

enum class ResolutionPolicy {
    /// The design width spans the frame; the visible height follows the aspect ratio.
    FIXED_WIDTH,
    /// The design height spans the frame; the visible width follows the aspect ratio.
    FIXED_HEIGHT,
    /// The design size is stretched over the frame.
    EXACT_FIT,
};

class GLView : public Ref {
public:
    /// Framebuffer size in pixels.
    virtual Size getFrameSize() const = 0;
    virtual const std::string& getViewName() const = 0;
    /// Presents the frame just drawn (the director calls it after Renderer::endFrame).
    virtual void swapBuffers() = 0;
    /// False once the window has been closed.
    virtual bool isOpen() const = 0;
    /// Closes the window.
    virtual void end() {}

    /// Convenience: forwards to the director.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    /// What the application asked for in initGLContextAttrs; hosts read it before making the context.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

protected:
    GLView() = default;
};

/// A view without a window: fixed frame size, swapping counts frames.
class NullGLView : public GLView {
public:
    static NullGLView* create(const std::string& name, float width = 1280.f, float height = 800.f);
    NullGLView() = default;
    bool init(const std::string& name, float width, float height);
    Size getFrameSize() const override { return size_; }
    void setFrameSize(float w, float h) { size_ = Size(w, h); }
    const std::string& getViewName() const override { return name_; }
    void swapBuffers() override { ++swaps_; }
    bool isOpen() const override { return open_; }
    void end() override { open_ = false; }
    unsigned getSwapCount() const { return swaps_; }

private:
    std::string name_;
    Size size_{1280.f, 800.f};
    bool open_ = true;
    unsigned swaps_ = 0;
};

}  // namespace eng
