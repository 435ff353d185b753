#pragma once
// The layer that holds the sky and the world. Plain, it draws its children as
// any layer does. With a shader set, every frame it draws them into a
// texture the size of the screen and shows that texture through the
// fragment shader (predator's heat vision, robocop's visor...).
//
// The shader gets three float uniforms: "iResolution" (the visible size,
// pixels), "iGlobalTime" (seconds since the shader was set, updated every
// frame) and "random" (a whole number 0..9 drawn when it was set).
//
// A shader file that cannot be read, or that the graphics back-end cannot
// build, is logged with its name and the game is drawn without it.
#include <string>

#include "2d/Layer.h"

namespace eng {
class GLProgram;
class RenderTexture;
class Sprite;
}  // namespace eng

class ShaderLayer : public eng::Layer {
public:
    static constexpr const char* VERTEX_SHADER = "shader.vsh";
    static constexpr const char* UNIFORM_RESOLUTION = "iResolution";
    static constexpr const char* UNIFORM_TIME = "iGlobalTime";
    static constexpr const char* UNIFORM_RANDOM = "random";
    /// "random" is a whole number below this.
    static constexpr int RANDOM_RANGE = 10;

    static ShaderLayer* create();
    ~ShaderLayer() override;
    bool init() override;

    /// Draws the layer through the fragment shader `fragmentFile` with the vertex shader
    /// `vertexFile` from now on; false (logged, the layer plain) when either cannot be read.
    bool setShader(const std::string& fragmentFile, const std::string& vertexFile = VERTEX_SHADER);
    /// Back to plain drawing.
    void clearShader();

    /// Advances "iGlobalTime".
    void update(float dt) override;
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform, uint8_t parentOpacity,
               const eng::Color3B& parentColor) override;

    eng::GLProgram* getProgram() const { return program_; }
    eng::RenderTexture* getRenderTexture() const { return renderTexture_; }
    /// The sprite that shows the texture through the shader; null without a shader.
    eng::Sprite* getScreenSprite() const;
    const std::string& getFragmentFile() const { return fragmentFile_; }
    /// Seconds since the shader was set.
    float getShaderTime() const { return shaderTime_; }

private:
    /// A texture the size of the screen now; false (logged) when none can be made.
    bool makeRenderTexture();

    eng::GLProgram* program_ = nullptr;          ///< retained
    eng::RenderTexture* renderTexture_ = nullptr;  ///< retained; not a child
    std::string fragmentFile_;
    float shaderTime_ = 0.f;
    int textureWidth_ = 0, textureHeight_ = 0;
};
