// The skeleton node: drawing through the batcher, loading through the shared
// cache, bad files, and no heap allocation in a steady frame.
#include <atomic>
#include <cstdlib>
#include <new>

#include "SkeletonDataCache.h"
#include "SkeletonNode.h"
#include "SkeletonTestUtil.h"
#include "base/Ref.h"
#include "io/FileUtils.h"

using namespace skeltest;

// --- allocation counter (operator new is replaced for this test program) ------------------
// GCC cannot see that the replaced new and delete below pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

namespace {
void* countedAlloc(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
}  // namespace

// Every form, so that whatever allocates, allocates here and frees with free().
void* operator new(std::size_t n) {
    if (void* p = countedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = countedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

struct RecordingBackend : eng::RenderBackend {
    struct Call {
        const eng::Texture2D* texture;
        std::vector<eng::Quad> quads;
    };
    std::vector<Call> calls;
    bool keep = true;  ///< false: count quads only (allocates nothing)
    long counted = 0;
    bool isNull() const override { return false; }
    void beginFrame(const eng::Size&) override {}
    void endFrame() override {}
    void drawQuads(const eng::Texture2D* texture, eng::GLProgram*, eng::BlendFunc, const eng::Quad* quads,
                   int count) override {
        counted += count;
        if (keep) calls.push_back({texture, std::vector<eng::Quad>(quads, quads + count)});
    }
    void beginRenderTarget(eng::RenderTexture*, const eng::Color4F*) override {}
    void endRenderTarget(eng::RenderTexture*) override {}
    int quadCount() const {
        int n = 0;
        for (const Call& c : calls) n += (int)c.quads.size();
        return n;
    }
};

struct NodeFixture : ::testing::Test {
    RecordingBackend backend;
    eng::Renderer renderer{&backend};

    void TearDown() override { eng::AutoreleasePool::getInstance().drain(); }

    void drawFrame(eng::Node* node) {
        backend.calls.clear();
        renderer.beginFrame(eng::Size(1280.f, 800.f));
        node->visit(renderer, eng::AffineTransform::identity(), 255, eng::Color3B::white());
        renderer.endFrame();
    }
};

}  // namespace

TEST_F(NodeFixture, DrawsVisibleSlotsInOrderAsOneBatch) {
    skel::SkeletonNode* node = skel::SkeletonNode::createWithData(makeData());
    ASSERT_NE(node, nullptr);
    node->setPosition(100.f, 100.f);
    node->update(0.f);
    drawFrame(node);
    ASSERT_EQ(backend.calls.size(), 1u);  // one page: one draw call
    ASSERT_EQ(backend.quadCount(), 2);     // body and arm; the hat slot is empty
    const eng::Quad& body = backend.calls[0].quads[0];
    EXPECT_FLOAT_EQ(body.bl.pos.x, 90.f);
    EXPECT_FLOAT_EQ(body.bl.pos.y, 95.f);
    EXPECT_FLOAT_EQ(body.tr.pos.x, 110.f);
    EXPECT_FLOAT_EQ(body.tr.pos.y, 125.f);
    // Picture top-left at the region's top-left in the page.
    EXPECT_FLOAT_EQ(body.tl.u, 0.f);
    EXPECT_FLOAT_EQ(body.tl.v, 0.f);
    EXPECT_FLOAT_EQ(body.br.u, 20.f / 256.f);
    EXPECT_FLOAT_EQ(body.br.v, 30.f / 128.f);
    const eng::Quad& arm = backend.calls[0].quads[1];
    // The slot's colour (ff000080), premultiplied by the renderer for the premultiplied page.
    EXPECT_EQ(arm.bl.color, eng::Color4B(128, 0, 0, 128));

    // Node colour and opacity multiply the slot colours; the skeleton tint too.
    node->setColor(eng::Color3B(0, 255, 255));
    node->setOpacity(128);
    node->setSkeletonColor(eng::Color4F(1.f, 0.5f, 1.f, 1.f));
    drawFrame(node);
    ASSERT_EQ(backend.quadCount(), 2);
    EXPECT_EQ(backend.calls[0].quads[0].tl.color, eng::Color4B(0, 64, 128, 128));  // (0, 128, 255) at half alpha

    // Mirrored by a negative x scale, as enemies turn round.
    node->setOpacity(255);
    node->setScaleX(-1.f);
    drawFrame(node);
    EXPECT_FLOAT_EQ(backend.calls[0].quads[0].bl.pos.x, 110.f);
}

TEST_F(NodeFixture, SlotTransformsAndRegionsForCuttingParts) {
    skel::SkeletonNode* node = skel::SkeletonNode::createWithData(makeData());
    node->setPosition(200.f, 50.f);
    node->update(0.f);
    skel::Slot* arm = node->findSlot("arm");
    ASSERT_NE(arm, nullptr);
    eng::Vec2 centre = node->getSlotToWorldTransform(*arm).apply({0.f, 0.f});
    EXPECT_FLOAT_EQ(centre.x, 213.f);
    EXPECT_FLOAT_EQ(centre.y, 60.f);
    const skel::AtlasRegion* r = node->findRegion(arm->getAttachment()->regionName);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getPageRect(), eng::Rect(32.f, 0.f, 16.f, 8.f));
    eng::Rect b = node->getSkeletonBounds();
    EXPECT_FLOAT_EQ(b.getMinX(), -10.f);
    EXPECT_FLOAT_EQ(b.getMaxX(), 21.f);
    EXPECT_FLOAT_EQ(b.getMinY(), -5.f);
    EXPECT_FLOAT_EQ(b.getMaxY(), 25.f);
}

TEST_F(NodeFixture, LoadsThroughTheSharedCacheFromFiles) {
    TempDir dir;
    dir.write("guy.json", kSkeletonJson);
    dir.write("guy.atlas", kAtlasText);
    eng::FileUtils::getInstance().setSearchPaths({dir.path.string() + "/"});
    skel::SkeletonDataCache& cache = skel::SkeletonDataCache::getInstance();
    cache.clear();
    cache.setTextureLoader(fakeLoader());

    skel::SkeletonNode* a = skel::SkeletonNode::create("guy.json", "guy.atlas", 1.f);
    skel::SkeletonNode* b = skel::SkeletonNode::create("guy.json", "guy.atlas", 1.f);
    ASSERT_TRUE(a->hasData());
    EXPECT_EQ(a->getData(), b->getData());  // one parse for both
    EXPECT_NE(a->getSkeleton(), b->getSkeleton());
    skel::SkeletonNode* half = skel::SkeletonNode::create("guy.json", "guy.atlas", 0.5f);
    EXPECT_NE(half->getData(), a->getData());
    EXPECT_EQ(half->getData()->atlas, a->getData()->atlas);  // the atlas is shared across scales
    EXPECT_FLOAT_EQ(half->findBone("body")->getY(), 5.f);

    // Skin and animation through the node.
    EXPECT_TRUE(a->setSkin("red"));
    EXPECT_EQ(a->getSkinName(), "red");
    {
        LogCapture log;
        EXPECT_FALSE(a->setSkin("green"));
        EXPECT_EQ(log.lines.size(), 1u);
    }
    EXPECT_EQ(a->getSkinName(), "red");
    a->setTimeScale(2.f);
    ASSERT_NE(a->setAnimation(0, "wave", true), nullptr);
    a->update(0.25f);
    EXPECT_NEAR(a->findBone("arm")->getRotation(), 45.f, 1e-4);
    cache.clear();
    cache.setTextureLoader({});
    eng::FileUtils::getInstance().setSearchPaths({});
}

TEST_F(NodeFixture, BadFilesGiveAnEmptyNodeAndOneLogLine) {
    TempDir dir;
    dir.write("broken.json", "{ \"bones\": [ { \"name\": ");
    dir.write("ok.atlas", kAtlasText);
    eng::FileUtils::getInstance().setSearchPaths({dir.path.string() + "/"});
    skel::SkeletonDataCache& cache = skel::SkeletonDataCache::getInstance();
    cache.clear();
    cache.setTextureLoader(fakeLoader());

    struct Case {
        const char* json;
        const char* atlas;
        const char* logged;
    };
    const Case cases[] = {
        {"missing.json", "ok.atlas", "missing.json"},
        {"broken.json", "ok.atlas", "parse error broken.json: "},
    };
    for (const Case& c : cases) {
        LogCapture log;
        skel::SkeletonNode* node = skel::SkeletonNode::create(c.json, c.atlas, 1.f);
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->hasData());
        EXPECT_EQ(log.lines.size(), 1u) << c.json;
        EXPECT_TRUE(log.contains(c.logged)) << c.json;
        // Everything on an empty node is harmless.
        EXPECT_EQ(node->setAnimation(0, "run", true), nullptr);
        EXPECT_EQ(node->findBone("root"), nullptr);
        EXPECT_FALSE(node->setSkin("red"));
        node->setTimeScale(2.f);
        node->clearTracks();
        node->update(0.1f);
        drawFrame(node);
        EXPECT_EQ(backend.quadCount(), 0);
        // Asked again: remembered as failed, nothing more logged.
        skel::SkeletonNode::create(c.json, c.atlas, 1.f);
        EXPECT_EQ(log.lines.size(), 1u) << c.json;
    }

    // A missing atlas: the skeleton still animates but draws nothing.
    {
        dir.write("guy.json", kSkeletonJson);
        LogCapture log;
        skel::SkeletonNode* node = skel::SkeletonNode::create("guy.json", "nope.atlas", 1.f);
        EXPECT_TRUE(node->hasData());
        EXPECT_TRUE(log.contains("nope.atlas"));
        EXPECT_NE(node->setAnimation(0, "wave", true), nullptr);
        node->update(0.1f);
        drawFrame(node);
        EXPECT_EQ(backend.quadCount(), 0);
    }
    cache.clear();
    cache.setTextureLoader({});
    eng::FileUtils::getInstance().setSearchPaths({});
}

TEST_F(NodeFixture, SteadyFramesAllocateNothing) {
    skel::SkeletonNode* node = skel::SkeletonNode::createWithData(makeData());
    node->setPosition(300.f, 300.f);
    int ends = 0;
    node->setEndListener([&ends](skel::TrackEntry&) { ++ends; });
    auto frame = [&](int i) {
        // The game's typical frame: restart one-shots, loop a body animation, aim an arm.
        if (i % 20 == 0) node->setAnimation(1, "shoot", false);
        if (i % 50 == 0) node->setAnimation(0, i % 100 ? "wave" : "spin", true);
        node->update(1.f / 60.f);
        node->findBone("arm")->setRotation((float)i);
        drawFrame(node);
    };
    backend.keep = false;
    for (int i = 0; i < 200; ++i) frame(i);  // warm up: pools and batch buffers reach their size
    gAllocations = 0;
    backend.counted = 0;
    gCounting = true;
    for (int i = 200; i < 800; ++i) frame(i);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(backend.counted, 600 * 2);  // two visible slots every frame
    EXPECT_GT(ends, 0);
}
