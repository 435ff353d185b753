// The gl back-end under a real (software) OpenGL context: known scenes are
// drawn into render textures and read back pixel by pixel.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <ctime>

#include "2d/GLProgram.h"
#include "2d/Label.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "base/Log.h"
#include "gl/GLRenderBackend.h"
#include "io/FileUtils.h"
#include "gl/GLWindow.h"
#include "GLDisplay.h"
#include "GLTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace eng;

namespace {

struct Pixels {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    /// The pixel at design point (x, y) of the texture (y up).
    const unsigned char* at(int x, int y) const { return &rgba[((size_t)(h - 1 - y) * w + x) * 4]; }
};

testing::AssertionResult rgbNear(const unsigned char* p, int r, int g, int b, int tol) {
    if (std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << (int)p[0] << ", " << (int)p[1] << ", " << (int)p[2]
                                       << ") expected (" << r << ", " << g << ", " << b << ") +- " << tol;
}
#define EXPECT_RGB(px, R, G, B, tol) EXPECT_TRUE(rgbNear((px), (R), (G), (B), (tol)))

class GLRender : public testing::Test {
protected:
    static void SetUpTestSuite() {
        gltest::pauseLeakChecks();
        std::string why;
        if (!gltest::ensureDisplay(why)) {
            skipReason = "no display for the gl tests: " + why;
            return;
        }
        window = new GLWindow();
        if (!window->open("gl test", 320, 200, true)) {
            skipReason = "the window cannot open under this display";
            delete window;
            window = nullptr;
            return;
        }
        window->setVsync(false);
        window->attachToDirector();
    }
    static void TearDownTestSuite() {
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        if (window) {
            window->end();
            window->release();
            window = nullptr;
        }
        gltest::resumeLeakChecks();
    }
    void SetUp() override {
        if (!window) GTEST_SKIP() << skipReason;
        Director::getInstance()->reset();
        std::vector<unsigned char> white(4 * 4 * 4, 255);
        whiteTex = TextureCache::getInstance()->addImage(white.data(), 4, 4, "test_white");
        ASSERT_NE(whiteTex, nullptr);
        ASSERT_NE(whiteTex->getHandle(), 0u);
        whiteTex->setFilter(Texture2D::Filter::NEAREST);
        setLogSink([this](const std::string& l) { logLines.push_back(l); }, true);
    }
    void TearDown() override { clearLogSink(); }

    /// A white square sprite of `side` units, centred at (x, y).
    Sprite* square(float side, float x, float y, Color3B color = Color3B::white()) {
        Sprite* s = Sprite::createWithTexture(whiteTex);
        s->setScale(side / 4.f);
        s->setPosition(x, y);
        s->setColor(color);
        return s;
    }

    /// Draws `root` into a w × h render texture cleared to opaque black and reads it back.
    Pixels render(Node* root, int w, int h, FrameStats* stats = nullptr) {
        RenderTexture* rt = RenderTexture::create(w, h);
        Pixels out;
        if (!rt) return out;
        Renderer& r = *Director::getInstance()->getRenderer();
        r.beginFrame(Size(1280.f, 800.f));
        rt->beginWithClear(r, 0.f, 0.f, 0.f, 1.f);
        rt->visitInto(r, root);
        rt->end(r);
        r.endFrame();
        if (stats) *stats = r.getLastFrameStats();
        out.w = w;
        out.h = h;
        EXPECT_TRUE(rt->readPixels(out.rgba));
        return out;
    }

    bool logged(const std::string& part) const {
        for (const std::string& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    static GLWindow* window;
    static std::string skipReason;
    Texture2D* whiteTex = nullptr;
    std::vector<std::string> logLines;
    gltest::ScratchAssets assets;
};

GLWindow* GLRender::window = nullptr;
std::string GLRender::skipReason;

TEST_F(GLRender, SpriteColoursPositionsOpacityAndZOrder) {
    Node* root = Node::create();
    root->addChild(square(16.f, 12.f, 12.f, Color3B(255, 0, 0)));  // covers 4..20
    // Green is added first but has the higher z: it wins where the two overlap.
    root->addChild(square(16.f, 40.f, 12.f, Color3B(0, 255, 0)), 1);  // 32..48
    root->addChild(square(16.f, 48.f, 12.f, Color3B(0, 0, 255)), 0);  // 40..56
    Sprite* half = square(16.f, 12.f, 44.f);
    half->setOpacity(128);
    root->addChild(half);
    Pixels px = render(root, 64, 64);
    ASSERT_EQ(px.rgba.size(), 64u * 64u * 4u);
    EXPECT_RGB(px.at(12, 12), 255, 0, 0, 1);
    EXPECT_RGB(px.at(4, 4), 255, 0, 0, 1);
    EXPECT_RGB(px.at(3, 12), 0, 0, 0, 1);    // just left of the red square
    EXPECT_RGB(px.at(20, 12), 0, 0, 0, 1);   // just right of it
    EXPECT_RGB(px.at(44, 12), 0, 255, 0, 1);  // overlap: z-order 1 over 0
    EXPECT_RGB(px.at(52, 12), 0, 0, 255, 1);
    EXPECT_RGB(px.at(12, 44), 128, 128, 128, 2);  // half-transparent white over black
    EXPECT_RGB(px.at(60, 60), 0, 0, 0, 1);
}

TEST_F(GLRender, CornerColoursBlendAcrossTheSprite) {
    Sprite* s = square(32.f, 16.f, 16.f);
    s->setCornerColors(Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255),
                       Color4B(255, 255, 255, 255));
    Node* root = Node::create();
    root->addChild(s);
    Pixels px = render(root, 32, 32);
    ASSERT_FALSE(px.rgba.empty());
    EXPECT_RGB(px.at(0, 0), 247, 8, 0, 12);     // bottom-left: red
    EXPECT_RGB(px.at(31, 0), 8, 247, 0, 12);    // bottom-right: green
    EXPECT_RGB(px.at(0, 31), 8, 0, 247, 12);    // top-left: blue
    EXPECT_RGB(px.at(31, 31), 247, 247, 247, 12);  // top-right: white
    // The quad is two triangles split along the bottom-right / top-left diagonal, so the
    // middle mixes those two corners only.
    EXPECT_RGB(px.at(16, 16), 0, 128, 128, 12);
    EXPECT_RGB(px.at(8, 8), 128, 64, 64, 16);
}

TEST_F(GLRender, ShaderUniformsReachTheFragmentShader) {
    const char* fsh =
        "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
        "uniform sampler2D u_texture;\nuniform float random;\nuniform vec2 iResolution;\n"
        "uniform float iGlobalTime;\nvarying vec4 v_color;\nvarying vec2 v_texCoord;\n"
        "void main() {\n"
        "    vec4 c = texture2D(u_texture, v_texCoord) * v_color;\n"
        "    gl_FragColor = vec4(random / 10.0, iResolution.x / 256.0, c.b * step(1.0, iGlobalTime), 1.0);\n"
        "}\n";
    assets.write("test.vsh", GLProgram::defaultVertexSource());
    assets.write("test.fsh", fsh);
    GLProgram* prog = GLProgram::createWithFilenames("test.vsh", "test.fsh");
    ASSERT_NE(prog, nullptr);
    prog->setUniformFloat("random", 5.f);
    prog->setUniformVec2("iResolution", Vec2(64.f, 32.f));
    prog->setUniformFloat("iGlobalTime", (float)std::time(nullptr));
    Sprite* s = square(16.f, 8.f, 8.f);
    s->setGLProgram(prog);
    Node* root = Node::create();
    root->addChild(s);
    Pixels px = render(root, 16, 16);
    ASSERT_FALSE(px.rgba.empty());
    EXPECT_RGB(px.at(8, 8), 128, 64, 255, 2);
    EXPECT_NE(prog->getHandle(), 0u);
    // A later change is applied on the next draw.
    prog->setUniformFloat("random", 2.f);
    px = render(root, 16, 16);
    EXPECT_RGB(px.at(8, 8), 51, 64, 255, 2);
}

TEST_F(GLRender, ABrokenShaderFallsBackToTheDefaultProgram) {
    GLProgram* prog = GLProgram::createWithByteArrays(GLProgram::defaultVertexSource(),
                                                      "void main() { this is not glsl }", "broken");
    ASSERT_NE(prog, nullptr);
    Sprite* s = square(16.f, 8.f, 8.f, Color3B(255, 255, 0));
    s->setGLProgram(prog);
    Node* root = Node::create();
    root->addChild(s);
    Pixels px = render(root, 16, 16);
    ASSERT_FALSE(px.rgba.empty());
    EXPECT_RGB(px.at(8, 8), 255, 255, 0, 1);
    EXPECT_TRUE(prog->hasBuildFailed());
    EXPECT_TRUE(logged("does not compile"));
}

// The full-screen shaders kept with the test data (the game's "shader.vsh", "predator.fsh"
// and "robocop.fsh" follow them) build as GLSL 1.10 and read the three uniforms.
TEST_F(GLRender, TheScreenShadersBuildAndShadeTheFrame) {
    FileUtils::getInstance().addSearchPath(std::string(RR_TEST_DATA) + "/gl/");
    for (const char* fsh : {"predator.fsh", "robocop.fsh"}) {
        GLProgram* prog = GLProgram::createWithFilenames("shader.vsh", fsh);
        ASSERT_NE(prog, nullptr) << fsh;
        prog->setUniformVec2("iResolution", Vec2(32.f, 16.f));
        prog->setUniformFloat("random", 3.f);
        prog->setUniformFloat("iGlobalTime", (float)std::time(nullptr));
        Sprite* white = square(16.f, 8.f, 8.f);
        white->setGLProgram(prog);
        Node* root = Node::create();
        root->addChild(white);
        Pixels px = render(root, 32, 16);
        ASSERT_FALSE(px.rgba.empty());
        EXPECT_FALSE(prog->hasBuildFailed()) << fsh;
        EXPECT_NE(prog->getHandle(), 0u) << fsh;
        const unsigned char* lit = px.at(8, 8);
        if (std::string(fsh) == "predator.fsh") {
            // White is hot: yellow-white.
            EXPECT_GT(lit[0], 235);
            EXPECT_GT(lit[1], 190);
            EXPECT_LT(lit[2], 110);
        } else {
            // A cool tint: blue kept, red lowered.
            EXPECT_LT(lit[0], lit[2]);
            EXPECT_GT(lit[2], 150);
        }
        EXPECT_FALSE(logged("does not")) << fsh;
    }
}

TEST_F(GLRender, LabelGlyphsLandWhereTheMetricsSay) {
    assets.writeTinyFont();
    Label* l = Label::createWithBMFont("tiny.fnt", "AA");
    ASSERT_NE(l, nullptr);
    l->setAnchorPoint(Vec2(0.f, 0.f));
    l->setPosition(0.f, 0.f);
    l->setColor(Color3B(255, 0, 0));
    Node* root = Node::create();
    root->addChild(l);
    Pixels px = render(root, 16, 8);
    ASSERT_FALSE(px.rgba.empty());
    // Glyph one: x 1..5, y 1..7; glyph two starts at 6 thanks to the kerning.
    for (int x = 0; x < 12; ++x) {
        bool inGlyph = (x >= 1 && x < 5) || (x >= 6 && x < 10);
        EXPECT_RGB(px.at(x, 3), inGlyph ? 255 : 0, 0, 0, 1) << "x=" << x;
    }
    EXPECT_RGB(px.at(2, 0), 0, 0, 0, 1);  // below the glyph box
    EXPECT_RGB(px.at(2, 6), 255, 0, 0, 1);
    EXPECT_RGB(px.at(2, 7), 0, 0, 0, 1);  // above it
}

TEST_F(GLRender, ARenderTextureShowsUprightThroughItsSprite) {
    // Red on the top half of an inner texture; shown through its sprite in an outer one.
    RenderTexture* inner = RenderTexture::create(32, 32);
    ASSERT_NE(inner, nullptr);
    inner->addChild(square(32.f, 16.f, 24.f, Color3B(255, 0, 0)));  // y 8..40: the top three quarters
    inner->setAutoDraw(true);
    inner->setClearColor(Color4F(0.f, 0.f, 1.f, 1.f));
    inner->setPosition(0.f, 0.f);
    Node* root = Node::create();
    root->addChild(inner);
    Pixels px = render(root, 32, 32);
    ASSERT_FALSE(px.rgba.empty());
    EXPECT_RGB(px.at(16, 28), 255, 0, 0, 1);
    EXPECT_RGB(px.at(16, 2), 0, 0, 255, 1);  // the bottom quarter keeps the clear colour
}

TEST_F(GLRender, TwoThousandAtlasSpritesAreOneDrawCall) {
    Node* root = Node::create();
    for (int i = 0; i < 2000; ++i) {
        Color3B c = (i % 2) ? Color3B(255, 0, 0) : Color3B(0, 255, 0);
        root->addChild(square(2.f, (float)(i % 50) * 4.f + 1.f, (float)(i / 50) * 4.f + 1.f, c));
    }
    FrameStats st;
    Pixels px = render(root, 200, 160, &st);
    ASSERT_FALSE(px.rgba.empty());
    EXPECT_EQ(st.drawCalls, 1);
    EXPECT_EQ(st.quads, 2000);
    EXPECT_RGB(px.at(0, 0), 0, 255, 0, 1);      // sprite 0
    EXPECT_RGB(px.at(4, 0), 255, 0, 0, 1);      // sprite 1
    EXPECT_RGB(px.at(197, 156), 255, 0, 0, 1);  // sprite 1999
    EXPECT_RGB(px.at(2, 2), 0, 0, 0, 1);        // the gaps stay empty
}

// Draws a small scene on the window with the statistics overlay on and writes the
// screenshot. Set RR_GL_DEMO_SHOT=/some/file.png to keep a copy to look at.
TEST_F(GLRender, ScreenshotOfTheWindowIsAPngOfTheFrame) {
    assets.writeTinyFont();
    Node* root = Node::create();
    root->addChild(square(100.f, 640.f, 400.f, Color3B(255, 128, 0)));
    Sprite* grad = square(300.f, 300.f, 300.f);
    grad->setCornerColors(Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255),
                          Color4B(255, 255, 255, 255));
    root->addChild(grad);
    Label* l = Label::createWithBMFont("tiny.fnt", "AA BA", TextHAlignment::LEFT);
    ASSERT_NE(l, nullptr);
    l->setScale(8.f);
    l->setPosition(900.f, 200.f);
    root->addChild(l);

    Director* d = Director::getInstance();
    d->setDisplayStats(true);
    Renderer& r = *d->getRenderer();
    Size vis = d->getVisibleSize();
    r.beginFrame(vis);
    root->visit(r, AffineTransform::identity(), 255, Color3B::white());
    r.endFrame();
    d->setDisplayStats(false);
    std::string path = assets.dir() + "demo.png";
    if (const char* keep = std::getenv("RR_GL_DEMO_SHOT")) {
        EXPECT_TRUE(window->screenshot(keep));
    }
    ASSERT_TRUE(window->screenshot(path));
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, window->getPixelWidth());
    EXPECT_EQ(h, window->getPixelHeight());
    // The orange square's centre: design (640, 400) in a window showing vis units.
    int cx = (int)(640.f / vis.width * (float)w), cy = (int)((1.f - 400.f / vis.height) * (float)h);
    const unsigned char* p = img + ((size_t)cy * w + cx) * 4;
    EXPECT_NEAR(p[0], 255, 2);
    EXPECT_NEAR(p[1], 128, 2);
    EXPECT_NEAR(p[2], 0, 2);
    EXPECT_EQ(p[3], 255);
    stbi_image_free(img);
}

}  // namespace
