#pragma once
// A shader program: a vertex and a fragment shader plus the float uniforms the
// game sets on it. The object only holds sources and uniform values; the gl
// back-end compiles it on first use and applies the uniforms whenever a batch
// drawn with it is flushed. On the null back-end nothing is compiled, so a
// headless run can still create programs and set uniforms.
//
// Conventions the shaders follow (GLSL 1.10 that also compiles as GLSL ES
// 1.00: no #version line, precision under #ifdef GL_ES):
//   attribute vec2 a_position;   design units
//   attribute vec2 a_texCoord;   texture coordinates, v = 0 at the image top
//   attribute vec4 a_color;      vertex colour, premultiplied alpha
//   uniform mat4 u_mvp;          design units -> clip space (set by the renderer)
//   uniform sampler2D u_texture; unit 0 (a 1x1 white texture for untextured quads)
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

class GLProgram : public Ref {
public:
    /// Most uniforms one program keeps (the game uses three).
    static constexpr int kMaxUniforms = 16;

    struct Uniform {
        std::string name;
        float value[4] = {0.f, 0.f, 0.f, 0.f};
        int components = 1;  ///< 1 = float, 2 = vec2, 3 = vec3, 4 = vec4
        int location = -2;   ///< cached by the back-end; -2 = not looked up yet, -1 = absent
    };

    /// Reads both files through FileUtils; null (logged) when either is missing or empty.
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    /// From source text; null (logged) when either is empty.
    static GLProgram* createWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource,
                                           const std::string& nameForLog = "inline");
    /// The built-in textured program's sources (what a sprite without a program uses).
    static const char* defaultVertexSource();
    static const char* defaultFragmentSource();

    GLProgram() = default;
    ~GLProgram() override;
    bool initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource,
                            const std::string& nameForLog);

    void setUniformFloat(const std::string& name, float v);
    void setUniformVec2(const std::string& name, const Vec2& v);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    /// The stored uniform; null when never set.
    const Uniform* getUniform(const std::string& name) const;
    float getUniformFloat(const std::string& name, float fallback = 0.f) const;
    const std::vector<Uniform>& getUniforms() const { return uniforms_; }
    std::vector<Uniform>& uniforms() { return uniforms_; }

    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }
    const std::string& getName() const { return name_; }

    // --- back-end side --------------------------------------------------------------
    unsigned getHandle() const { return handle_; }
    void setHandle(unsigned h) { handle_ = h; }
    /// True once the back-end tried to build it and failed (it then draws with the default program).
    bool hasBuildFailed() const { return buildFailed_; }
    void setBuildFailed(bool f) { buildFailed_ = f; }
    /// Bumped by every uniform change, so a back-end can skip unchanged uploads.
    unsigned getUniformVersion() const { return uniformVersion_; }
    /// Locations of the attributes and built-in uniforms, cached by the back-end.
    int attribPosition = -1, attribTexCoord = -1, attribColor = -1, uniformMvp = -1, uniformTexture = -1;
    unsigned appliedVersion = ~0u;
    /// Which GL context the handle belongs to (a new window means a new context).
    unsigned contextGeneration = 0;

private:
    Uniform* findOrAdd(const std::string& name, int components);
    void set(const std::string& name, int components, float x, float y, float z, float w);

    std::string vertexSource_, fragmentSource_, name_;
    std::vector<Uniform> uniforms_;
    unsigned handle_ = 0;
    bool buildFailed_ = false;
    unsigned uniformVersion_ = 0;
};

class RenderTexture;

/// Back-end hooks for GPU objects owned by engine objects: freeing them when
/// the engine object dies, reading a render texture back. The gl back-end
/// installs them; they stay null on the null back-end.
struct GpuHooks {
    void (*deleteProgram)(unsigned handle) = nullptr;
    void (*deleteTexture)(unsigned handle) = nullptr;
    void (*deleteFramebuffer)(unsigned handle) = nullptr;
    /// RGBA rows, top row first; false when nothing could be read.
    bool (*readRenderTexture)(RenderTexture* target, std::vector<unsigned char>& rgba) = nullptr;
    /// The live context's number; handles of another context must not be freed in this one.
    unsigned generation = 0;
    static GpuHooks& get();
};
using GpuReleaseHooks = GpuHooks;

}  // namespace eng
