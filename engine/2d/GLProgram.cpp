/*
 * Builds shader programs from source text and keeps the uniform values set on them, without
 * compiling or uploading anything itself. Both factories end in initWithByteArrays, and every
 * setter goes through set, which stores four floats and bumps uniformVersion_ so a back-end can
 * tell that values changed. GpuHooks is the one link to the GPU here: the destructor uses it to
 * free the compiled handle.
 */
#include "2d/GLProgram.h"

#include "base/Log.h"
#include "io/FileUtils.h"

namespace eng {

// The static is built on the first call, so callers share one instance whatever the start-up
// order; its function pointers are null until a back-end fills them in.
GpuHooks& GpuHooks::get() {
    static GpuHooks hooks;
    return hooks;
}

const char* GLProgram::defaultVertexSource() {
    return "#ifdef GL_ES\n"
           "precision mediump float;\n"
           "#endif\n"
           "attribute vec2 a_position;\n"
           "attribute vec2 a_texCoord;\n"
           "attribute vec4 a_color;\n"
           "uniform mat4 u_mvp;\n"
           "varying vec4 v_color;\n"
           "varying vec2 v_texCoord;\n"
           "void main() {\n"
           "    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);\n"
           "    v_color = a_color;\n"
           "    v_texCoord = a_texCoord;\n"
           "}\n";
}

// Multiplies all four channels, which suits premultiplied colour: a vertex colour of (0.5, 0.5,
// 0.5, 0.5) halves both the texel's colour and its alpha.
const char* GLProgram::defaultFragmentSource() {
    return "#ifdef GL_ES\n"
           "precision mediump float;\n"
           "#endif\n"
           "uniform sampler2D u_texture;\n"
           "varying vec4 v_color;\n"
           "varying vec2 v_texCoord;\n"
           "void main() {\n"
           "    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;\n"
           "}\n";
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    const FileUtils& fu = FileUtils::getInstance();
    std::string vs = fu.getStringFromFile(vertexFile);
    std::string fs = fu.getStringFromFile(fragmentFile);
    if (vs.empty() || fs.empty()) {
        logWarning("shader program: cannot read \"%s\" / \"%s\"", vertexFile.c_str(), fragmentFile.c_str());
        return nullptr;
    }
    return createWithByteArrays(vs, fs, vertexFile + "+" + fragmentFile);
}

GLProgram* GLProgram::createWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource,
                                           const std::string& nameForLog) {
    auto* p = new GLProgram();
    if (!p->initWithByteArrays(vertexSource, fragmentSource, nameForLog)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool GLProgram::initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource,
                                   const std::string& nameForLog) {
    if (vertexSource.empty() || fragmentSource.empty()) {
        logWarning("shader program %s: empty source", nameForLog.c_str());
        return false;
    }
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    name_ = nameForLog;
    // Reserving the full limit up front means findOrAdd never reallocates, so pointers to stored
    // uniforms stay valid as it adds others.
    uniforms_.reserve(kMaxUniforms);
    return true;
}

GLProgram::~GLProgram() {
    const GpuHooks& hooks = GpuHooks::get();
    // A handle number means something only in its own context: a program built in generation 1 and
    // destroyed in generation 2 is skipped, since the same number may now name another program.
    if (handle_ != 0 && hooks.deleteProgram && contextGeneration == hooks.generation) hooks.deleteProgram(handle_);
}

GLProgram::Uniform* GLProgram::findOrAdd(const std::string& name, int components) {
    for (Uniform& u : uniforms_) {
        if (u.name == name) {
            u.components = components;
            return &u;
        }
    }
    if ((int)uniforms_.size() >= kMaxUniforms) {
        logWarning("shader program %s: too many uniforms, \"%s\" ignored", name_.c_str(), name.c_str());
        return nullptr;
    }
    uniforms_.emplace_back();
    Uniform& u = uniforms_.back();
    u.name = name;
    u.components = components;
    return &u;
}

void GLProgram::setUniformFloat(const std::string& name, float v) { set(name, 1, v, 0.f, 0.f, 0.f); }

void GLProgram::setUniformVec2(const std::string& name, const Vec2& v) { set(name, 2, v.x, v.y, 0.f, 0.f); }

void GLProgram::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    set(name, 4, x, y, z, w);
}

void GLProgram::set(const std::string& name, int components, float x, float y, float z, float w) {
    Uniform* u = findOrAdd(name, components);
    // Past the limit the value is dropped and the version stays put, so nothing looks changed to a
    // back-end.
    if (!u) return;
    u->value[0] = x;
    u->value[1] = y;
    u->value[2] = z;
    u->value[3] = w;
    ++uniformVersion_;
}

const GLProgram::Uniform* GLProgram::getUniform(const std::string& name) const {
    for (const Uniform& u : uniforms_)
        if (u.name == name) return &u;
    return nullptr;
}

float GLProgram::getUniformFloat(const std::string& name, float fallback) const {
    const Uniform* u = getUniform(name);
    // For a vector uniform this is the x component.
    return u ? u->value[0] : fallback;
}

}  // namespace eng
