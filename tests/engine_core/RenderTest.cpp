#include <gmock/gmock.h>

#include "2d/Layer.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "EngineFixture.h"
#include "io/FileUtils.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace eng;

namespace {

/// Records every draw call's texture and size.
class RecordingBackend : public NullRenderBackend {
public:
    void drawQuads(const Texture2D* texture, GLProgram* program, BlendFunc blend, const Quad* q, int count) override {
        NullRenderBackend::drawQuads(texture, program, blend, q, count);
        calls.push_back({texture, count});
        lastQuads.assign(q, q + count);
    }
    struct Call {
        const Texture2D* texture;
        int count;
    };
    std::vector<Call> calls;
    std::vector<Quad> lastQuads;
};

Texture2D* makeTexture(const std::string& key, int w, int h) {
    std::vector<unsigned char> px((size_t)w * h * 4, 255);
    return TextureCache::getInstance()->addImage(px.data(), w, h, key);
}

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director()->setRenderBackend(&backend);
    }
    void TearDown() override {
        director()->setRenderBackend(nullptr);
        TextureCache::getInstance()->removeAllTextures();
        EngineTest::TearDown();
    }
    RecordingBackend backend;
};

}  // namespace

TEST_F(RenderTest, ConsecutiveQuadsOfEqualStateShareOneDrawCall) {
    Scene* scene = runScene();
    Texture2D* a = makeTexture("a", 8, 8);
    Texture2D* b = makeTexture("b", 8, 8);
    // a a b a (additive) a : four runs of equal state.
    Texture2D* order[] = {a, a, b, a, a};
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(order[i]);
        s->setPosition(100.f + i, 100.f);
        if (i == 3) s->setBlendFunc(BlendFunc::additive());
        scene->addChild(s);
    }
    backend.calls.clear();
    frames(1);
    ASSERT_EQ(backend.calls.size(), 4u);
    EXPECT_EQ(backend.calls[0].count, 2);
    EXPECT_EQ(backend.calls[0].texture, a);
    EXPECT_EQ(backend.calls[1].texture, b);
    EXPECT_EQ(director()->getLastFrameStats().drawCalls, 4);
    EXPECT_EQ(director()->getLastFrameStats().quads, 5);

    // Sprites entirely off screen are not drawn.
    for (Node* c : scene->getChildren()) c->setPositionX(-500.f);
    frames(1);
    EXPECT_EQ(director()->getLastFrameStats().quads, 0);
}

TEST_F(RenderTest, SpriteQuadHasItsCornersColoursAndTextureCoordinates) {
    Scene* scene = runScene();
    Texture2D* t = makeTexture("sheet", 64, 32);
    Sprite* s = Sprite::createWithTexture(t, Rect(8, 4, 16, 8));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    s->setPosition(100, 100);
    s->setOpacity(128);
    s->setCornerColors(Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255),
                       Color4B(255, 255, 255, 0));
    Quad q = s->computeQuad(s->getNodeToParentTransform());
    EXPECT_EQ(q.bl.pos, Vec2(92, 96));
    EXPECT_EQ(q.tr.pos, Vec2(108, 104));
    EXPECT_FLOAT_EQ(q.bl.u, 8.f / 64.f);
    EXPECT_FLOAT_EQ(q.bl.v, 12.f / 32.f);  // v grows downwards in the image
    EXPECT_FLOAT_EQ(q.tr.u, 24.f / 64.f);
    EXPECT_FLOAT_EQ(q.tr.v, 4.f / 32.f);
    EXPECT_EQ(q.bl.color, Color4B(255, 0, 0, 128));
    EXPECT_EQ(q.tr.color.a, 0);

    s->setFlippedX(true);
    Quad f = s->computeQuad(s->getNodeToParentTransform());
    EXPECT_FLOAT_EQ(f.bl.u, 24.f / 64.f);

    // The renderer premultiplies colours for premultiplied textures.
    s->setFlippedX(false);
    s->setCornerColors(Color4B(255, 255, 255, 255), Color4B(255, 255, 255, 255), Color4B(255, 255, 255, 255),
                       Color4B(255, 255, 255, 255));
    scene->addChild(s);
    frames(1);
    ASSERT_EQ(backend.lastQuads.size(), 1u);
    EXPECT_EQ(backend.lastQuads[0].bl.color, Color4B(128, 128, 128, 128));
}

TEST_F(RenderTest, RotatedAndTrimmedFrameMapsThePictureUpright) {
    Texture2D* t = makeTexture("rot", 64, 32);
    // A 20×10 picture stored turned clockwise at (30, 2): it covers 10 across, 20 down.
    SpriteFrame* frame = SpriteFrame::createWithTexture(t, Rect(30, 2, 20, 10), true, Vec2(1, -2), Size(24, 16));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(24, 16));
    EXPECT_TRUE(s->isFrameDisplayed(frame));
    s->setAnchorPoint(Vec2(0, 0));
    Quad q = s->computeQuad(AffineTransform::identity());
    // Trimmed 20×10 box centred in 24×16, moved by the offset (1, −2).
    EXPECT_EQ(q.bl.pos, Vec2(3, 1));
    EXPECT_EQ(q.tr.pos, Vec2(23, 11));
    // The picture's bottom-left is the stored block's top-left, its top-right the bottom-right.
    EXPECT_FLOAT_EQ(q.bl.u, 30.f / 64.f);
    EXPECT_FLOAT_EQ(q.bl.v, 2.f / 32.f);
    EXPECT_FLOAT_EQ(q.tr.u, 40.f / 64.f);
    EXPECT_FLOAT_EQ(q.tr.v, 22.f / 32.f);
    EXPECT_FLOAT_EQ(q.br.u, 30.f / 64.f);
    EXPECT_FLOAT_EQ(q.br.v, 22.f / 32.f);
}

TEST_F(RenderTest, UntexturedSpritesAndColourLayersDrawPlainQuads) {
    Scene* scene = runScene();
    Sprite* cover = Sprite::create();
    cover->setTextureRect(Rect(0, 0, 1280, 800));
    cover->setColor(Color3B(0, 0, 0));
    cover->setPosition(640, 400);
    scene->addChild(cover);
    scene->addChild(LayerColor::create(Color4B(10, 20, 30, 255), 100, 100));
    Sprite* empty = Sprite::create();  // no rectangle: nothing to draw
    scene->addChild(empty);
    frames(1);
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].texture, nullptr);
    EXPECT_EQ(backend.calls[0].count, 2);
    EXPECT_EQ(backend.lastQuads[0].bl.color, Color4B(0, 0, 0, 255));
}

TEST_F(RenderTest, TextureCacheReadsImageSizesAndReportsMissingOnes) {
    FileUtils& fu = FileUtils::getInstance();
    auto saved = fu.getSearchPaths();
    fu.setSearchPaths({std::string(RR_TEST_DATA) + "/plist"});
    Texture2D* t = TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 64);
    EXPECT_EQ(t->getPixelsHigh(), 32);
    EXPECT_EQ(TextureCache::getInstance()->addImage("sheet.png"), t);
    EXPECT_EQ(TextureCache::getInstance()->addImage("nothing.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("sheet2.plist"), nullptr);  // not an image
    EXPECT_TRUE(logged("nothing.png"));
    EXPECT_EQ(Sprite::create("nothing.png"), nullptr);
    fu.setSearchPaths(saved);
}

namespace {
class PixelBackend : public NullRenderBackend {
public:
    bool wantsTexturePixels() const override { return true; }
    void uploadTexture(Texture2D* t, const unsigned char* rgba, int w, int h) override {
        t->setHandle(++uploads);
        first.assign(rgba, rgba + 4);
        size = Size((float)w, (float)h);
    }
    unsigned uploads = 0;
    std::vector<unsigned char> first;
    Size size;
};
}  // namespace

TEST_F(RenderTest, BackEndsThatWantPixelsGetThemPremultiplied) {
    PixelBackend pixels;
    director()->setRenderBackend(&pixels);
    unsigned char px[8] = {200, 100, 50, 128, 0, 0, 0, 0};
    Texture2D* t = TextureCache::getInstance()->addImage(px, 2, 1, "raw");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(pixels.uploads, 1u);
    EXPECT_EQ(t->getHandle(), 1u);
    EXPECT_EQ(pixels.first, (std::vector<unsigned char>{100, 50, 25, 128}));
    EXPECT_EQ(pixels.size, Size(2, 1));
    director()->setRenderBackend(&backend);
}
