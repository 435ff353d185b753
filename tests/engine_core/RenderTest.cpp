/*
 * Checks how sprites and colour layers become quads, how quads are grouped into draw calls, and
 * how textures are loaded and handed to a back end. The fixture puts a recording back end into the
 * director, so a test builds a scene, runs a frame and reads what arrived there. Geometry tests
 * skip the frame and call computeQuad directly. The back end and the texture cache outlast a
 * single frame, so tests clear the record or take differences, and the fixture empties the cache
 * after each test.
 */
#include <gmock/gmock.h>

#include <algorithm>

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
    // The base method still runs because this class adds to its bookkeeping rather than replacing
    // it: the culling test reads the inherited quads total.
    void drawQuads(const Texture2D* texture, GLProgram* program, BlendFunc blend, const Quad* q, int count) override {
        NullRenderBackend::drawQuads(texture, program, blend, q, count);
        calls.push_back({texture, count});
        // The quads are copied, and each call overwrites the last, so after a frame this holds
        // only the quads of the final draw call.
        lastQuads.assign(q, q + count);
    }
    struct Call {
        // Kept only to compare identity; the record takes no reference to the texture.
        const Texture2D* texture;
        int count;
    };
    // Grows across frames until a test clears it.
    std::vector<Call> calls;
    std::vector<Quad> lastQuads;
};

// Builds an opaque white RGBA image of four bytes per pixel and registers it under the key. Tests
// that need separate textures must pass different keys.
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
    // The director holds a pointer to a member of this fixture, so it is detached before the
    // fixture is destroyed. Cleanup runs in the reverse order of SetUp, with the base class last.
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
    // The sprites share one z, so they are drawn in the order they are added, and that order
    // decides the runs.
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(order[i]);
        s->setPosition(100.f + i, 100.f);
        // The fourth sprite has the same texture as its neighbour but another blend function,
        // which starts a run of its own; the fifth goes back to the default and starts one more.
        // That makes 2 + 1 + 1 + 1 quads in four calls.
        if (i == 3) s->setBlendFunc(BlendFunc::additive());
        scene->addChild(s);
    }
    // Drops whatever was recorded before this point, so the counts belong to the one frame below.
    backend.calls.clear();
    frames(1);
    // This must stop the test on failure, since the lines below index into the calls.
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
    // The rectangle is in pixels from the image's top-left corner: x runs from 8 to 24 and y from
    // 4 to 12, so the sprite's bottom edge reads row 12 and its top edge row 4.
    Sprite* s = Sprite::createWithTexture(t, Rect(8, 4, 16, 8));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    s->setPosition(100, 100);
    s->setOpacity(128);
    // The corners are given as bottom left, bottom right, top left, top right; the checks below
    // rely on the first being red and the last having alpha 0.
    s->setCornerColors(Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255),
                       Color4B(255, 255, 255, 0));
    Quad q = s->computeQuad(s->getNodeToParentTransform());
    // The anchor is the centre, so a 16 by 8 sprite at (100, 100) starts at 100 - 8 and 100 - 4.
    EXPECT_EQ(q.bl.pos, Vec2(92, 96));
    EXPECT_EQ(q.tr.pos, Vec2(108, 104));
    EXPECT_FLOAT_EQ(q.bl.u, 8.f / 64.f);
    EXPECT_FLOAT_EQ(q.bl.v, 12.f / 32.f);  // v grows downwards in the image
    EXPECT_FLOAT_EQ(q.tr.u, 24.f / 64.f);
    EXPECT_FLOAT_EQ(q.tr.v, 4.f / 32.f);
    // Opacity scales the corner's alpha, 255 * 128 / 255 = 128, and leaves red at 255: computeQuad
    // does not premultiply. A corner with alpha 0 stays at 0.
    EXPECT_EQ(q.bl.color, Color4B(255, 0, 0, 128));
    EXPECT_EQ(q.tr.color.a, 0);

    s->setFlippedX(true);
    Quad f = s->computeQuad(s->getNodeToParentTransform());
    // Flipping swaps the left and right texture coordinates and leaves the positions alone, so the
    // left edge now reads column 24.
    EXPECT_FLOAT_EQ(f.bl.u, 24.f / 64.f);
    // Another rectangle of the texture: its own coordinates, not the last ones.
    s->setFlippedX(false);
    // Columns 0 to 32 of 64 give u from 0 to 0.5, and rows 16 to 32 of 32 give v from 0.5 at the
    // top to 1 at the bottom.
    s->setTextureRect(Rect(0, 16, 32, 16));
    Quad g = s->computeQuad(s->getNodeToParentTransform());
    EXPECT_FLOAT_EQ(g.bl.u, 0.f);
    EXPECT_FLOAT_EQ(g.bl.v, 1.f);
    EXPECT_FLOAT_EQ(g.tr.u, 0.5f);
    EXPECT_FLOAT_EQ(g.tr.v, 0.5f);
    s->setTextureRect(Rect(8, 4, 16, 8));

    // The renderer premultiplies colours for premultiplied textures.
    s->setFlippedX(false);
    s->setCornerColors(Color4B(255, 255, 255, 255), Color4B(255, 255, 255, 255), Color4B(255, 255, 255, 255),
                       Color4B(255, 255, 255, 255));
    scene->addChild(s);
    frames(1);
    ASSERT_EQ(backend.lastQuads.size(), 1u);
    // The opacity of 128 is still set, so white becomes 255 * 128 / 255 = 128 in each colour
    // channel by the time it reaches the back end.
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
    // With the anchor at the corner and an identity transform, positions are measured inside the
    // untrimmed 24 by 16 box. The left edge is (24 - 20) / 2 + 1 = 3 and the bottom edge (16 - 10)
    // / 2 - 2 = 1.
    Quad q = s->computeQuad(AffineTransform::identity());
    // Trimmed 20×10 box centred in 24×16, moved by the offset (1, −2).
    EXPECT_EQ(q.bl.pos, Vec2(3, 1));
    EXPECT_EQ(q.tr.pos, Vec2(23, 11));
    // The picture's bottom-left is the stored block's top-left, its top-right the bottom-right.
    EXPECT_FLOAT_EQ(q.bl.u, 30.f / 64.f);
    EXPECT_FLOAT_EQ(q.bl.v, 2.f / 32.f);
    EXPECT_FLOAT_EQ(q.tr.u, 40.f / 64.f);
    EXPECT_FLOAT_EQ(q.tr.v, 22.f / 32.f);
    // The picture's bottom edge runs down the left side of the stored block, so between bl and br
    // u stays at 30 and v goes from 2 to 22.
    EXPECT_FLOAT_EQ(q.br.u, 30.f / 64.f);
    EXPECT_FLOAT_EQ(q.br.v, 22.f / 32.f);
}

TEST_F(RenderTest, UntexturedSpritesAndColourLayersDrawPlainQuads) {
    Scene* scene = runScene();
    Sprite* cover = Sprite::create();
    // Without a texture the rectangle only sets the size. Centred on (640, 400), it covers x from
    // 0 to 1280 and y from 0 to 800.
    cover->setTextureRect(Rect(0, 0, 1280, 800));
    cover->setColor(Color3B(0, 0, 0));
    cover->setPosition(640, 400);
    scene->addChild(cover);
    scene->addChild(LayerColor::create(Color4B(10, 20, 30, 255), 100, 100));
    Sprite* empty = Sprite::create();  // no rectangle: nothing to draw
    scene->addChild(empty);
    frames(1);
    // The cover and the colour layer both draw without a texture and in equal state, so they share
    // one call of two quads, and the empty sprite adds none.
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].texture, nullptr);
    EXPECT_EQ(backend.calls[0].count, 2);
    EXPECT_EQ(backend.lastQuads[0].bl.color, Color4B(0, 0, 0, 255));
}

TEST_F(RenderTest, TextureCacheReadsImageSizesAndReportsMissingOnes) {
    FileUtils& fu = FileUtils::getInstance();
    // FileUtils is one shared instance, so the search paths are put back at the end for the tests
    // that follow.
    auto saved = fu.getSearchPaths();
    fu.setSearchPaths({std::string(RR_TEST_DATA) + "/plist"});
    Texture2D* t = TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 64);
    EXPECT_EQ(t->getPixelsHigh(), 32);
    // A second request for the same name must return the same object, not a new texture.
    EXPECT_EQ(TextureCache::getInstance()->addImage("sheet.png"), t);
    EXPECT_EQ(TextureCache::getInstance()->addImage("nothing.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("sheet2.plist"), nullptr);  // not an image
    EXPECT_TRUE(logged("nothing.png"));
    EXPECT_EQ(Sprite::create("nothing.png"), nullptr);
    fu.setSearchPaths(saved);
}

namespace {
// Asks for texture pixels, hands out handles counting from 1, and keeps only the first pixel and
// the size of the latest upload.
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
    // Two RGBA pixels. Premultiplying the first by its alpha of 128 gives 200 * 128 / 255 = 100,
    // then 50 and 25 after rounding, with the alpha unchanged.
    unsigned char px[8] = {200, 100, 50, 128, 0, 0, 0, 0};
    Texture2D* t = TextureCache::getInstance()->addImage(px, 2, 1, "raw");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(pixels.uploads, 1u);
    EXPECT_EQ(t->getHandle(), 1u);
    EXPECT_EQ(pixels.first, (std::vector<unsigned char>{100, 50, 25, 128}));
    EXPECT_EQ(pixels.size, Size(2, 1));
    // The local back end dies when the test returns, so the director must be pointed back at the
    // fixture's one first.
    director()->setRenderBackend(&backend);
}

namespace {

/// A sprite that counts how often its parent visits it.
class CountedSprite : public Sprite {
public:
    static CountedSprite* create(Texture2D* t, const Rect& r) {
        auto* s = new CountedSprite();
        s->initWithTexture(t, r, false);
        // The pool takes over the reference from new, so the caller must add the sprite to a
        // parent or retain it before the pool drains.
        s->autorelease();
        return s;
    }
    void visit(Renderer& r, const AffineTransform& t, uint8_t o, const Color3B& c) override {
        // Counts the visit itself, whether or not a quad comes out of it; the base call then draws
        // as usual.
        ++visits;
        Sprite::visit(r, t, o, c);
    }
    int visits = 0;
};

/// The bounds of a rectangle after a transform.
Rect boundsOf(const Rect& r, const AffineTransform& t) {
    // All four corners are transformed because under a rotation any of them may become the
    // leftmost, rightmost, lowest or highest point.
    const Vec2 p[4] = {t.apply(Vec2(r.getMinX(), r.getMinY())), t.apply(Vec2(r.getMaxX(), r.getMinY())),
                       t.apply(Vec2(r.getMinX(), r.getMaxY())), t.apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

/// Quads that the renderer's exact test keeps, counted sprite by sprite as drawing would.
int quadsOnScreen(Node* parent, const AffineTransform& parentTransform, const Size& screen) {
    // This renderer is never given anything to draw; it needs only the screen size from beginFrame
    // to answer isQuadVisible.
    Renderer r(nullptr);
    r.beginFrame(screen);
    int n = 0;
    for (Node* c : parent->getChildren()) {
        // The cast is unchecked, so the parent may hold nothing but sprites. Only direct children
        // are counted.
        auto* s = static_cast<Sprite*>(c);
        if (s->isVisible() && r.isQuadVisible(s->computeQuad(parentTransform.concat(s->getNodeToParentTransform()))))
            ++n;
    }
    return n;
}

}  // namespace

TEST_F(RenderTest, SpritesOffScreenCostNoVisitAndEverySpriteOnScreenIsDrawn) {
    // Sprites around the edges of the screen, some touching an edge exactly, some trimmed,
    // flipped, rotated or scaled, half of them keeping their box in the parent. The quads
    // drawn must be exactly those the renderer's own test keeps.
    Scene* scene = runScene();
    const Size screen = director()->getVisibleSize();
    Texture2D* t = makeTexture("cull", 64, 64);
    SpriteFrame* trimmed = SpriteFrame::createWithTexture(t, Rect(0, 0, 10, 6), false, Vec2(7, -3), Size(30, 20));
    Layer* layer = Layer::create();
    scene->addChild(layer);
    std::vector<CountedSprite*> sprites;
    int i = 0;
    for (float x = -30.f; x <= screen.width + 30.f; x += screen.width / 37.f) {
        const float h = screen.height;
        // A plain sprite is 10 high and centred, so y = -5 spans -10 to 0 and just touches the
        // bottom edge, while -12 lies wholly outside; h + 5 and h + 12 do the same at the top.
        for (float y : {-12.f, -5.f, 0.f, h / 2.f, h, h + 5.f, h + 12.f}) {
            CountedSprite* s = CountedSprite::create(t, Rect(0, 0, 10, 10));
            // The different divisors let the variations overlap, so some sprites are, for example,
            // both flipped and scaled. The trimmed frame sits off centre in its 30 by 20 box, so
            // what is drawn differs from the content size.
            if (i % 5 == 1) s->setSpriteFrame(trimmed);
            if (i % 7 == 2) s->setFlippedX(true);
            if (i % 11 == 3) s->setRotation(30.f);
            if (i % 13 == 4) s->setScale(2.5f);
            if (i % 2 == 0) s->setDrawBoxCached(true);
            s->setPosition(x, y);
            layer->addChild(s);
            sprites.push_back(s);
            ++i;
        }
    }
    // The layer itself moves, scales and turns (the camera's shake, a zoom).
    const struct {
        Vec2 position;
        float scale, rotation;
    } views[] = {
        {Vec2(0, 0), 1.f, 0.f}, {Vec2(-17.5f, 3.f), 1.f, 0.f}, {Vec2(12, -8), 0.5f, 0.f}, {Vec2(5, 5), 1.f, 10.f}};
    float sign = 1.f;
    for (const auto& v : views) {
        // Changing only the layer moves the sprites on screen without touching their own
        // positions, so a box kept in the parent must still be judged correctly under the new
        // view.
        layer->setPosition(v.position);
        layer->setScale(v.scale);
        layer->setRotation(v.rotation);
        // Many sprites move across an edge while shown, some are hidden and shown again.
        for (size_t k = 0; k < sprites.size(); k += 3)
            sprites[k]->setPosition(sprites[k]->getPosition() + Vec2(19.f, 13.f) * sign);
        // Each view moves the sprites the opposite way from the one before, so they cross the
        // edges in both directions and do not drift away.
        sign = -sign;
        for (size_t k = 4; k < sprites.size(); k += 17) sprites[k]->setVisible(!sprites[k]->isVisible());
        for (CountedSprite* s : sprites) s->visits = 0;
        // The back end's total keeps running across views, so one frame's share is the difference.
        const long before = backend.quads;
        frames(1);
        // The expected number is worked out sprite by sprite, without the parent's culling, so a
        // sprite wrongly left out by the parent shows up as a missing quad.
        const int expected = quadsOnScreen(layer, layer->getNodeToParentTransform(), screen);
        EXPECT_EQ(backend.quads - before, expected) << "layer at " << v.position.x << ", " << v.position.y;
        // Guards against a view in which both counts agree only because nothing is on screen.
        EXPECT_GT(expected, 0);
        // Plainly off screen (by more than their size) costs no visit.
        for (CountedSprite* s : sprites) {
            // The bounding box is in the layer's coordinates, so the layer's transform takes it to
            // the screen. Sprites within 2 units of an edge may be visited or not; the quad count
            // above still covers them.
            const Rect box = boundsOf(s->getBoundingBox(), layer->getNodeToParentTransform());
            if (box.getMaxX() < -2.f || box.getMinX() > screen.width + 2.f || box.getMaxY() < -2.f ||
                box.getMinY() > screen.height + 2.f) {
                EXPECT_EQ(s->visits, 0);
            }
        }
    }
}
