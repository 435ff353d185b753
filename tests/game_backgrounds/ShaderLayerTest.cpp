// The shader layer on the null back-end: plain drawing without a shader; with
// one, the children go into a screen-sized texture (still culled) that one
// quad shows through the program; its uniforms; files that cannot be read and
// programs that do not build leave the layer plain.
#include <cmath>

#include "2d/GLProgram.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "BackgroundsFixture.h"
#include "backgrounds/ShaderLayer.h"
#include "null/NullRenderBackend.h"

namespace {

using bgtest::BackgroundsTest;

class ShaderLayerTest : public BackgroundsTest {
protected:
    void SetUp() override {
        BackgroundsTest::SetUp();
        shader = ShaderLayer::create();
        shader->retain();
        // Two pictures on screen and one far off it.
        for (float x : {200.f, 700.f, 5000.f}) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("parallax/ruins_01.png");
            ASSERT_NE(s, nullptr);
            s->setPosition(x, 300.f);
            shader->addChild(s);
        }
    }
    void TearDown() override {
        shader->release();
        BackgroundsTest::TearDown();
    }
    /// Draws the layer once; the quads and render targets it took.
    void draw(long& quads, long& targets) {
        eng::Director* director = eng::Director::getInstance();
        eng::NullRenderBackend* backend = director->getNullRenderBackend();
        ASSERT_NE(backend, nullptr);
        eng::Renderer& renderer = *director->getRenderer();
        backend->resetCounters();
        renderer.beginFrame(director->getVisibleSize());
        shader->visit(renderer, eng::AffineTransform::identity(), 255, eng::Color3B::white());
        renderer.endFrame();
        quads = backend->quads;
        targets = backend->renderTargets;
    }
    ShaderLayer* shader = nullptr;
};

TEST_F(ShaderLayerTest, DrawsPlainWithoutAShaderAndThroughATextureWithOne) {
    long quads = 0, targets = 0;
    draw(quads, targets);
    EXPECT_EQ(quads, 2);  // the off-screen picture is culled
    EXPECT_EQ(targets, 0);
    EXPECT_EQ(shader->getRenderTexture(), nullptr);

    ASSERT_TRUE(shader->setShader("predator.fsh"));
    eng::RenderTexture* texture = shader->getRenderTexture();
    ASSERT_NE(texture, nullptr);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(texture->getPixelsWide(), (int)std::ceil(visible.width));
    EXPECT_EQ(texture->getPixelsHigh(), (int)std::ceil(visible.height));
    ASSERT_NE(shader->getScreenSprite(), nullptr);
    EXPECT_EQ(shader->getScreenSprite()->getGLProgram(), shader->getProgram());
    draw(quads, targets);
    // The two pictures into the texture (culled as on screen), then the one screen quad.
    EXPECT_EQ(quads, 3);
    EXPECT_EQ(targets, 1);

    shader->clearShader();
    EXPECT_EQ(shader->getProgram(), nullptr);
    EXPECT_EQ(shader->getRenderTexture(), nullptr);
    draw(quads, targets);
    EXPECT_EQ(quads, 2);
    EXPECT_EQ(targets, 0);
}

TEST_F(ShaderLayerTest, UniformsTellTheViewTheTimeSinceTheShaderWasSetAndARandomDigit) {
    ASSERT_TRUE(shader->setShader("robocop.fsh", ShaderLayer::VERTEX_SHADER));
    eng::GLProgram* program = shader->getProgram();
    ASSERT_NE(program, nullptr);
    const eng::GLProgram::Uniform* resolution = program->getUniform("iResolution");
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->components, 2);
    EXPECT_EQ(resolution->value[0], eng::Director::getInstance()->getVisibleSize().width);
    EXPECT_EQ(resolution->value[1], eng::Director::getInstance()->getVisibleSize().height);
    const float r = program->getUniformFloat("random", -1.f);
    EXPECT_GE(r, 0.f);
    EXPECT_LE(r, 9.f);
    EXPECT_EQ(r, std::floor(r));

    // Time runs from the moment the shader is set, frame by frame, and starts again with a new one.
    EXPECT_EQ(program->getUniformFloat("iGlobalTime", -1.f), 0.f);
    shader->update(0.25f);
    shader->update(0.5f);
    EXPECT_FLOAT_EQ(program->getUniformFloat("iGlobalTime", -1.f), 0.75f);
    ASSERT_TRUE(shader->setShader("predator.fsh"));
    EXPECT_EQ(shader->getProgram()->getUniformFloat("iGlobalTime", -1.f), 0.f);
    EXPECT_EQ(shader->getFragmentFile(), "predator.fsh");
}

TEST_F(ShaderLayerTest, AShaderThatCannotBeUsedIsLoggedAndTheLayerStaysPlain) {
    // A file that is not there.
    EXPECT_FALSE(shader->setShader("no_such.fsh"));
    EXPECT_TRUE(logged("no_such.fsh"));
    EXPECT_EQ(shader->getProgram(), nullptr);
    EXPECT_EQ(shader->getRenderTexture(), nullptr);
    long quads = 0, targets = 0;
    draw(quads, targets);
    EXPECT_EQ(targets, 0);
    EXPECT_EQ(quads, 2);

    // A program the back-end could not build: the next frame says so and draws plain.
    ASSERT_TRUE(shader->setShader("predator.fsh"));
    shader->getProgram()->setBuildFailed(true);
    lines.clear();
    draw(quads, targets);
    EXPECT_TRUE(logged("predator.fsh does not build"));
    EXPECT_EQ(shader->getRenderTexture(), nullptr);
    EXPECT_EQ(targets, 0);
    EXPECT_EQ(quads, 2);
}

}  // namespace
