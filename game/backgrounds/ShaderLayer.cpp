#include "backgrounds/ShaderLayer.h"

#include <cmath>
#include <cstdlib>

#include "2d/GLProgram.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "base/Log.h"

namespace {
/// Uniform names as strings made once, so that setting them every frame allocates nothing.
const std::string& timeUniform() {
    static const std::string name = ShaderLayer::UNIFORM_TIME;
    return name;
}
}  // namespace

ShaderLayer* ShaderLayer::create() { return eng::createAndInit<ShaderLayer>(); }

bool ShaderLayer::init() {
    if (!eng::Layer::init()) return false;
    program_ = nullptr;
    renderTexture_ = nullptr;
    scheduleUpdate();
    return true;
}

ShaderLayer::~ShaderLayer() { clearShader(); }

eng::Sprite* ShaderLayer::getScreenSprite() const { return renderTexture_ ? renderTexture_->getSprite() : nullptr; }

bool ShaderLayer::makeRenderTexture() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const int w = (int)std::ceil(visible.width), h = (int)std::ceil(visible.height);
    if (renderTexture_) {
        if (w == textureWidth_ && h == textureHeight_) return true;
        renderTexture_->release();
        renderTexture_ = nullptr;
    }
    renderTexture_ = eng::RenderTexture::create(w, h);
    if (!renderTexture_) {
        eng::logWarning("shader %s: no %dx%d render texture, drawn without it", fragmentFile_.c_str(), w, h);
        return false;
    }
    renderTexture_->retain();
    renderTexture_->setScreenSpace(true);
    // The texture's picture is upright on screen at the layer's origin, seen through the shader.
    eng::Sprite* screen = renderTexture_->getSprite();
    screen->setAnchorPoint(eng::Vec2(0.f, 0.f));
    screen->setPosition(eng::Vec2(0.f, 0.f));
    screen->setGLProgram(program_);
    textureWidth_ = w;
    textureHeight_ = h;
    program_->setUniformVec2(UNIFORM_RESOLUTION, eng::Vec2(visible.width, visible.height));
    return true;
}

bool ShaderLayer::setShader(const std::string& fragmentFile, const std::string& vertexFile) {
    clearShader();
    eng::GLProgram* program = eng::GLProgram::createWithFilenames(vertexFile, fragmentFile);
    if (!program) {
        // GLProgram logged which file it could not read.
        eng::logWarning("shader %s: not set, the game is drawn without it", fragmentFile.c_str());
        return false;
    }
    program_ = program;
    program_->retain();
    fragmentFile_ = fragmentFile;
    shaderTime_ = 0.f;
    program_->setUniformFloat(UNIFORM_RANDOM, (float)(lrand48() % RANDOM_RANGE));
    program_->setUniformFloat(timeUniform(), shaderTime_);
    if (!makeRenderTexture()) {
        clearShader();
        return false;
    }
    return true;
}

void ShaderLayer::clearShader() {
    if (renderTexture_) {
        renderTexture_->getSprite()->setGLProgram(nullptr);
        renderTexture_->release();
        renderTexture_ = nullptr;
    }
    if (program_) {
        program_->release();
        program_ = nullptr;
    }
    fragmentFile_.clear();
    textureWidth_ = textureHeight_ = 0;
    shaderTime_ = 0.f;
}

void ShaderLayer::update(float dt) {
    if (!program_) return;
    shaderTime_ += dt;
    program_->setUniformFloat(timeUniform(), shaderTime_);
}

void ShaderLayer::visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform, uint8_t parentOpacity,
                        const eng::Color3B& parentColor) {
    if (renderTexture_ && program_->hasBuildFailed()) {
        // The back-end tried to build it and logged why it failed: plain from now on.
        eng::logWarning("shader %s does not build: the game is drawn without it", fragmentFile_.c_str());
        clearShader();
    }
    if (!renderTexture_ || !isVisible()) {
        eng::Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    // A window that changed shape gets a texture of its new size (only then is one made).
    if (!makeRenderTexture()) {
        clearShader();
        eng::Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    // Into the texture in the layer's own coordinates, which are the screen's.
    renderTexture_->beginWithClear(renderer, 0.f, 0.f, 0.f, 0.f);
    eng::Layer::visit(renderer, eng::AffineTransform::identity(), parentOpacity, parentColor);
    renderTexture_->end(renderer);
    const eng::AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    renderTexture_->getSprite()->visit(renderer, transform, 255, eng::Color3B::white());
}
