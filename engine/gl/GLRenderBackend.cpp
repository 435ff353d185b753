/*
 * Draws batches of textured quads with OpenGL into the window or into render textures, and reads
 * pixels back. `init` needs a current context and must succeed first; each frame then runs from
 * `beginFrame` through `drawQuads` and nested `beginRenderTarget`/`endRenderTarget` pairs to
 * `endFrame`. The top of `targets_` sets framebuffer, viewport and projection. The `bound...`
 * fields mirror GL state to skip repeated calls, so code that binds a texture must update them.
 * Each `init` starts a new generation, and programs, textures and framebuffers whose names come
 * from an earlier context are rebuilt on use.
 */
#include "gl/GLRenderBackend.h"

#include <cstddef>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL.h>
#endif

#include "2d/GLProgram.h"
#include "2d/StatsOverlay.h"
#include "app/Director.h"
#include "2d/RenderTexture.h"
#include "base/Log.h"
#include "gl/GLHeaders.h"

namespace eng {

namespace {

// The backend whose `init` ran last. While it is null there is no context to delete objects in, so
// the hooks below do nothing.
GLRenderBackend* g_current = nullptr;

/// A monotonic clock for the update time, in ticks of ticksPerSecond().
unsigned long long ticksNow() {
#ifdef __EMSCRIPTEN__
    return (unsigned long long)(emscripten_get_now() * 1000.0);  // microseconds
#else
    return SDL_GetPerformanceCounter();
#endif
}
double ticksPerSecond() {
#ifdef __EMSCRIPTEN__
    // Matches the microseconds that `ticksNow` returns in this build.
    return 1e6;
#else
    return (double)SDL_GetPerformanceFrequency();
#endif
}
// Counts `init` calls across all backends, so that an object stamped with an earlier number is
// recognised as stale.
unsigned g_generation = 0;

void hookDeleteProgram(unsigned h) {
    if (g_current) glDeleteProgram(h);
}
void hookDeleteTexture(unsigned h) {
    // Goes through the backend, not straight to GL, so that ownership is checked and the cached
    // binding and filter are forgotten.
    if (g_current) g_current->releaseTextureName(h);
}
void hookDeleteFramebuffer(unsigned h) {
    if (g_current) {
        GLuint f = h;
        glDeleteFramebuffers(1, &f);
    }
}
bool hookReadRenderTexture(RenderTexture* target, std::vector<unsigned char>& rgba) {
    return g_current && g_current->readRenderTexture(target, rgba);
}

// Returns 0 after logging when the source does not compile; otherwise the caller has to delete the
// shader.
GLuint compileShader(GLenum type, const std::string& source, const std::string& name) {
    GLuint sh = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(sh, sizeof info - 1, nullptr, info);
        logWarning("shader program %s: %s shader does not compile: %s", name.c_str(),
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

// GL delivers the bottom row first; swapping mirrored rows puts the top row first. With h = 5,
// rows 0 and 4 and rows 1 and 3 change places and the middle one stays. The buffer must hold w * h
// * 4 bytes.
void flipRows(std::vector<unsigned char>& rgba, int w, int h) {
    const size_t row = (size_t)w * 4;
    std::vector<unsigned char> tmp(row);
    for (int y = 0; y < h / 2; ++y) {
        unsigned char* a = rgba.data() + row * y;
        unsigned char* b = rgba.data() + row * (h - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace

GLRenderBackend* GLRenderBackend::current() { return g_current; }

GLRenderBackend::GLRenderBackend() { targets_.reserve(8); }

GLRenderBackend::~GLRenderBackend() {
    // GL names are deleted only by the backend that is still current. After a later `init` the
    // same numbers may name objects of another context, so an older backend gives up just its
    // program reference.
    if (g_current == this) {
        if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
        // Released while `g_current` is still set, because deleting the program may come back
        // through `hookDeleteProgram`, which needs it.
        safeRelease(defaultProgram_);
        g_current = nullptr;
        GpuHooks::get() = GpuHooks{};
    } else {
        safeRelease(defaultProgram_);
    }
}

// A repeated call after success does nothing. After a false return `initialised_` stays unset, so
// the drawing and reading methods return early.
bool GLRenderBackend::init() {
    if (initialised_) return true;
    g_current = this;
    // Must be set before `ensureProgram` runs, which compares the program's stamp with it.
    generation_ = ++g_generation;
    GpuHooks& hooks = GpuHooks::get();
    hooks.deleteProgram = hookDeleteProgram;
    hooks.deleteTexture = hookDeleteTexture;
    hooks.deleteFramebuffer = hookDeleteFramebuffer;
    hooks.readRenderTexture = hookReadRenderTexture;
    hooks.generation = generation_;

    defaultProgram_ = GLProgram::createWithByteArrays(GLProgram::defaultVertexSource(),
                                                      GLProgram::defaultFragmentSource(), "default");
    // By the engine's convention a created object belongs to the autorelease pool, so this extra
    // reference keeps the program past the end of the frame. The destructor gives it back.
    defaultProgram_->retain();
    if (!ensureProgram(defaultProgram_)) {
        logError("gl: the default shader program does not build");
        return false;
    }

    const unsigned char white[4] = {255, 255, 255, 255};
    // Used by `drawQuads` whenever there is no usable texture, so the shader can sample in every
    // case.
    whiteTexture_ = newTextureName();
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    // The default minifying filter expects mipmaps; without them the texture would count as
    // incomplete and not show white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    // Two triangles per quad over the corners bl, br, tl, tr.
    std::vector<GLushort> indices((size_t)kMaxQuadsPerCall * 6);
    for (int q = 0; q < kMaxQuadsPerCall; ++q) {
        // Indices are 16 bits wide, so kMaxQuadsPerCall must not exceed 16384, which makes 65536
        // corners. Quad 1 starts at 4 and gives the triangles 4, 5, 6 and 5, 7, 6.
        GLushort b = (GLushort)(q * 4);
        GLushort* i = &indices[(size_t)q * 6];
        i[0] = b; i[1] = (GLushort)(b + 1); i[2] = (GLushort)(b + 2);
        i[3] = (GLushort)(b + 1); i[4] = (GLushort)(b + 3); i[5] = (GLushort)(b + 2);
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(Quad) * 1024), nullptr, GL_STREAM_DRAW);

    // Without a depth test, later quads cover earlier ones, so draw order decides what is in
    // front. Culling is off because a mirrored quad has its winding reversed and would vanish.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    // Indexed by texture name: 1 is nearest, 0 linear, and -1 means not known, so the next use
    // sets it.
    filterApplied_.assign(256, -1);

    GLenum err = glGetError();
    if (err != GL_NO_ERROR) logError("gl: error 0x%x while setting up", err);
    initialised_ = true;
    return true;
}

void GLRenderBackend::setDrawableSize(int width, int height) {
    // Kept at 1 or more so that viewports and read-back buffers are never empty. The window target
    // takes the new size at the next `beginFrame`.
    drawableW_ = width > 0 ? width : 1;
    drawableH_ = height > 0 ? height : 1;
}

unsigned GLRenderBackend::newTextureName() {
    GLuint h = 0;
    glGenTextures(1, &h);
    // `owned_` is indexed by the name itself; the 64 spare entries avoid a resize for each new
    // texture.
    if (h >= owned_.size()) owned_.resize(h + 64, 0);
    owned_[h] = 1;
    return h;
}

void GLRenderBackend::releaseTextureName(unsigned h) {
    // Only names of this context are freed; a stale one may belong to someone else now.
    if (!owns(h)) return;
    GLuint t = h;
    glDeleteTextures(1, &t);
    owned_[h] = 0;
    // GL may give the same number to a new texture, so nothing remembered about the old one may
    // survive. ~0u stands for no known binding and forces the next bind.
    if (h < filterApplied_.size()) filterApplied_[h] = -1;
    if (boundTexture_ == h) boundTexture_ = ~0u;
}

// Returns true when the program has a handle in this context, building it on first use.
bool GLRenderBackend::ensureProgram(GLProgram* p) {
    if (p->contextGeneration != generation_) {
        // Built for an earlier context (or never): build again here.
        p->setHandle(0);
        p->setBuildFailed(false);
        p->contextGeneration = generation_;
    }
    if (p->getHandle() != 0) return true;
    // A failed build is remembered for this context, so a broken shader is compiled and logged
    // once and not at every draw.
    if (p->hasBuildFailed()) return false;
    GLuint vs = compileShader(GL_VERTEX_SHADER, p->getVertexSource(), p->getName());
    GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, p->getFragmentSource(), p->getName()) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        p->setBuildFailed(true);
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Fixed attribute slots, so every program reads the same vertex layout.
    glBindAttribLocation(prog, 0, "a_position");
    glBindAttribLocation(prog, 1, "a_texCoord");
    glBindAttribLocation(prog, 2, "a_color");
    glLinkProgram(prog);
    // Shaders attached to a program live on until the program goes, so the names can be given up
    // now.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(prog, sizeof info - 1, nullptr, info);
        logWarning("shader program %s does not link: %s", p->getName().c_str(), info);
        glDeleteProgram(prog);
        p->setBuildFailed(true);
        return false;
    }
    p->setHandle(prog);
    p->attribPosition = glGetAttribLocation(prog, "a_position");
    p->attribTexCoord = glGetAttribLocation(prog, "a_texCoord");
    p->attribColor = glGetAttribLocation(prog, "a_color");
    p->uniformMvp = glGetUniformLocation(prog, "u_mvp");
    p->uniformTexture = glGetUniformLocation(prog, "u_texture");
    // Both resets make the next `drawQuads` upload every uniform again. -2 means the location has
    // not been looked up, as opposed to GL's -1 for a name the program does not have.
    p->appliedVersion = ~0u;
    for (GLProgram::Uniform& u : p->uniforms()) u.location = -2;
    return true;
}

void GLRenderBackend::applyTarget(const Target& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(0, 0, t.viewportW, t.viewportH);
    // A missing size becomes 1 to avoid dividing by zero.
    float w = t.projW > 0.f ? t.projW : 1.f;
    float h = t.projH > 0.f ? t.projH : 1.f;
    std::memset(mvp_, 0, sizeof mvp_);
    // Column-major matrix that maps 0..w and 0..h to -1..1 with the origin at the bottom left. For
    // w = 800, x = 0 gives -1 and x = 800 gives 800 * 2 / 800 - 1 = 1.
    mvp_[0] = 2.f / w;
    mvp_[5] = 2.f / h;
    mvp_[10] = -1.f;
    mvp_[12] = -1.f;
    mvp_[13] = -1.f;
    mvp_[15] = 1.f;
    mvpDirty_ = true;
}

void GLRenderBackend::markFrameStart() { frameStartTicks_ = ticksNow(); }

void GLRenderBackend::beginFrame(const Size& visibleSize) {
    if (!initialised_) return;
    // Zero means that `markFrameStart` was not called; `updateMs_` then keeps its last value.
    // Otherwise it is the time from that call to here, in milliseconds.
    if (frameStartTicks_ != 0) {
        updateMs_ = (float)((double)(ticksNow() - frameStartTicks_) * 1000.0 / ticksPerSecond());
        frameStartTicks_ = 0;
    }
    visibleSize_ = visibleSize;
    targets_.clear();
    // The base entry is the window, framebuffer 0. Its viewport is in pixels but its projection in
    // visible units, and this is what scales the scene to the window.
    targets_.push_back(Target{nullptr, 0, drawableW_, drawableH_, visibleSize.width, visibleSize.height});
    applyTarget(targets_.back());
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // Forgetting the cached state makes the first draw set program, texture and blending again,
    // whatever was bound between frames.
    boundProgram_ = nullptr;
    boundTexture_ = ~0u;
    boundBlend_ = BlendFunc{~0u, ~0u};
}

void GLRenderBackend::endFrame() {
    if (!initialised_) return;
    Director* director = Director::getInstance();
    // The overlay is drawn only when every render target has been closed, as it belongs in the
    // window.
    if (director->isDisplayStats() && targets_.size() <= 1) {
        if (targets_.size() == 1) applyTarget(targets_.front());
        StatsOverlay& overlay = StatsOverlay::getInstance();
        overlay.setValues(director->getFrameRate(), director->getLastFrameStats(), updateMs_);
        overlay.drawWith(*this, visibleSize_);
    }
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) ENG_LOG_REPEATED_ERROR("gl: error 0x%x in the frame", err);
}

// The texture must already be bound, since the calls act on the current binding. GL keeps the
// filter with the texture, so one remembered value per name is enough.
void GLRenderBackend::applyTextureFilter(const Texture2D* texture) {
    unsigned h = texture->getHandle();
    signed char want = texture->getFilter() == Texture2D::Filter::NEAREST ? 1 : 0;
    if (h >= filterApplied_.size()) filterApplied_.resize(h + 64, -1);
    if (filterApplied_[h] == want) return;
    GLint f = want ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    filterApplied_[h] = want;
}

void GLRenderBackend::drawQuads(const Texture2D* texture, GLProgram* program, BlendFunc blend, const Quad* quads,
                                int count) {
    if (!initialised_ || count <= 0 || !quads) return;
    // Drawing outside a frame opens one, which also clears the window.
    if (targets_.empty()) beginFrame(Size((float)drawableW_, (float)drawableH_));

    GLProgram* p = program && ensureProgram(program) ? program : defaultProgram_;
    if (p != boundProgram_) {
        glUseProgram(p->getHandle());
        boundProgram_ = p;
        // The matrix is a uniform and belongs to one program, so a switch needs it sent again,
        // just as a change of target does.
        mvpDirty_ = true;
        if (p->uniformTexture >= 0) glUniform1i(p->uniformTexture, 0);
    }
    if (mvpDirty_) {
        if (p->uniformMvp >= 0) glUniformMatrix4fv(p->uniformMvp, 1, GL_FALSE, mvp_);
        mvpDirty_ = false;
    }
    // Uniforms are sent only when the program's version has moved on. This has to follow
    // `glUseProgram`, because the `glUniform` calls act on the program in use.
    if (p->appliedVersion != p->getUniformVersion()) {
        for (GLProgram::Uniform& u : p->uniforms()) {
            if (u.location == -2) u.location = glGetUniformLocation(p->getHandle(), u.name.c_str());
            // A uniform that the linked program lacks has location -1 and is skipped.
            if (u.location < 0) continue;
            switch (u.components) {
                case 1: glUniform1f(u.location, u.value[0]); break;
                case 2: glUniform2f(u.location, u.value[0], u.value[1]); break;
                case 3: glUniform3f(u.location, u.value[0], u.value[1], u.value[2]); break;
                default: glUniform4f(u.location, u.value[0], u.value[1], u.value[2], u.value[3]); break;
            }
        }
        p->appliedVersion = p->getUniformVersion();
    }

    // A texture without pixels in this context draws as white rather than as another picture.
    unsigned tex = texture && owns(texture->getHandle()) ? texture->getHandle() : whiteTexture_;
    if (tex != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTexture_ = tex;
    }
    // `texture` may be null when the white texture stands in, so the filter is applied only to a
    // real one.
    if (tex != whiteTexture_) applyTextureFilter(texture);

    if (blend != boundBlend_) {
        glBlendFunc(blend.src, blend.dst);
        boundBlend_ = blend;
    }

    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const GLsizei stride = sizeof(Vertex);
    // Each batch is copied to the start of the vertex buffer, so the same index list serves them
    // all. Were the limit 1000, 2500 quads would go out as 1000, 1000 and 500.
    for (int first = 0; first < count; first += kMaxQuadsPerCall) {
        int n = count - first < kMaxQuadsPerCall ? count - first : kMaxQuadsPerCall;
        // Orphan the buffer so the driver need not wait for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(Quad) * n), quads + first, GL_STREAM_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Vertex, pos));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (const void*)offsetof(Vertex, u));
        // Colour bytes are normalised, so the shader receives 255 as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (const void*)offsetof(Vertex, color));
        // The null pointer is an offset of 0 into the bound index buffer, not an address.
        glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
    }
}

// `rgba` must hold width * height * 4 bytes with no padding between rows.
void GLRenderBackend::uploadTexture(Texture2D* texture, const unsigned char* rgba, int width, int height) {
    if (!initialised_ || !texture || !rgba || width <= 0 || height <= 0) return;
    GLuint h = texture->getHandle();
    // A name from this context is reused with new pixels; a missing or stale one is replaced, not
    // deleted.
    if (!owns(h)) {
        h = newTextureName();
        texture->setHandle(h);
    }
    glBindTexture(GL_TEXTURE_2D, h);
    boundTexture_ = h;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Clamping keeps linear filtering from blending in the opposite edge. WebGL also requires it
    // for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (h >= filterApplied_.size()) filterApplied_.resize(h + 64, -1);
    filterApplied_[h] = -1;
    applyTextureFilter(texture);
}

bool GLRenderBackend::ensureRenderTarget(RenderTexture* target) {
    if (target->contextGeneration != generation_) {
        // The old framebuffer name belongs to an earlier context, so it is dropped without a
        // delete call.
        target->setFramebufferHandle(0);
        target->contextGeneration = generation_;
    }
    if (target->getFramebufferHandle() != 0) return true;
    Texture2D* tex = target->getTexture();
    if (!tex) return false;
    int w = target->getPixelsWide(), h = target->getPixelsHigh();
    GLuint th = tex->getHandle();
    if (!owns(th)) {
        th = newTextureName();
        tex->setHandle(th);
    }
    glBindTexture(GL_TEXTURE_2D, th);
    boundTexture_ = th;
    // Passing no pixels only reserves storage; its contents are undefined until the clear further
    // down.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (th >= filterApplied_.size()) filterApplied_.resize(th + 64, -1);
    filterApplied_[th] = -1;
    applyTextureFilter(tex);
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, th, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Goes back to the target being drawn before any return, so that creating a render texture in
    // mid-frame does not redirect later draws.
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.empty() ? 0 : targets_.back().framebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logWarning("gl: render texture %dx%d is not usable (status 0x%x)", w, h, status);
        glDeleteFramebuffers(1, &fb);
        return false;
    }
    target->setFramebufferHandle(fb);
    // Start transparent, as a fresh render texture is everywhere.
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.empty() ? 0 : targets_.back().framebuffer);
    return true;
}

void GLRenderBackend::beginRenderTarget(RenderTexture* target, const Color4F* clearColor) {
    if (!initialised_ || !target) return;
    if (targets_.empty()) beginFrame(Size((float)drawableW_, (float)drawableH_));
    if (!ensureRenderTarget(target)) {
        // Drawing goes on into the current target rather than nowhere.
        targets_.push_back(targets_.back());
        // The copied entry keeps the stack level, so the matching `endRenderTarget` removes it and
        // not the target outside.
        return;
    }
    // Viewport and projection are both in pixels here, so one unit is one pixel of the texture.
    Target t{target, target->getFramebufferHandle(), target->getPixelsWide(), target->getPixelsHigh(),
             (float)target->getPixelsWide(), (float)target->getPixelsHigh()};
    targets_.push_back(t);
    applyTarget(t);
    // Without a clear colour the earlier contents stay and drawing adds to them.
    if (clearColor) {
        glClearColor(clearColor->r, clearColor->g, clearColor->b, clearColor->a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void GLRenderBackend::endRenderTarget(RenderTexture* target) {
    (void)target;
    // The window entry at the bottom is never popped, so an extra call does nothing.
    if (!initialised_ || targets_.size() <= 1) return;
    targets_.pop_back();
    // Restores framebuffer, viewport and projection of the outer target, which is what makes
    // nesting work.
    applyTarget(targets_.back());
}

bool GLRenderBackend::readScreen(std::vector<unsigned char>& rgba, int& width, int& height) {
    if (!initialised_) return false;
    width = drawableW_;
    height = drawableH_;
    rgba.assign((size_t)width * height * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
#ifndef __EMSCRIPTEN__
    // The back buffer holds the frame only until the buffers are swapped, so the read has to come
    // before that.
    glReadBuffer(GL_BACK);  // WebGL reads the drawing buffer, it has no other
#endif
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (!targets_.empty()) glBindFramebuffer(GL_FRAMEBUFFER, targets_.back().framebuffer);
    flipRows(rgba, width, height);
    // An error flag left unread by an earlier call also makes this false.
    return glGetError() == GL_NO_ERROR;
}

bool GLRenderBackend::readRenderTexture(RenderTexture* target, std::vector<unsigned char>& rgba) {
    // A target that has not been drawn into has no framebuffer yet and gives false, leaving `rgba`
    // untouched.
    if (!initialised_ || !target || target->getFramebufferHandle() == 0) return false;
    int w = target->getPixelsWide(), h = target->getPixelsHigh();
    rgba.assign((size_t)w * h * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target->getFramebufferHandle());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.empty() ? 0 : targets_.back().framebuffer);
    flipRows(rgba, w, h);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
