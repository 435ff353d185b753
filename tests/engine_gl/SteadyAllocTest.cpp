// Steady play must not allocate: an unchanged label, a running emitter and the
// statistics overlay draw frame after frame without touching the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/StatsOverlay.h"
#include "GLTestSupport.h"
#include "null/NullRenderBackend.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Counting replacements for this test program's global allocation functions.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace eng;

namespace {

TEST(SteadyPlay, DrawingUnchangedLabelsAndRunningEmittersAllocatesNothing) {
    gltest::ScratchAssets assets;
    assets.writeTinyFont();
    assets.writeWhiteImage();
    assets.writeEmitter("steady.plist", 200, 1.f, -1.f, "<key>angleVariance</key><real>180</real>");
    NullRenderBackend backend;
    Renderer renderer(&backend);
    Node* root = Node::create();
    root->retain();
    Label* label = Label::createWithBMFont("tiny.fnt", "AB AB", TextHAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    label->setPosition(100.f, 100.f);
    root->addChild(label);
    ParticleSystem* smoke = ParticleSystem::create("steady.plist");
    ASSERT_NE(smoke, nullptr);
    smoke->setPosition(300.f, 300.f);
    root->addChild(smoke);

    auto frame = [&](int i) {
        smoke->setPosition(300.f + (float)i, 300.f);  // a moving emitter leaves a trail
        smoke->update(1.f / 60.f);
        renderer.beginFrame(Size(1280.f, 800.f));
        root->visit(renderer, AffineTransform::identity(), 255, Color3B::white());
        renderer.endFrame();
    };
    for (int i = 0; i < 120; ++i) frame(i);  // warm-up: the emitter fills up
    label->setString("BA BA");               // same length: buffers are reused
    StatsOverlay& overlay = StatsOverlay::getInstance();
    overlay.buildQuads(Size(1280.f, 800.f));

    long before = g_allocations.load();
    ASSERT_GT(before, 0) << "the counting allocator is not in use";
    for (int i = 120; i < 240; ++i) {
        frame(i);
        FrameStats st = renderer.getLastFrameStats();
        overlay.setValues(60.f, st, 1.f);
        overlay.buildQuads(Size(1280.f, 800.f));
    }
    label->setString("AB AB");
    long during = g_allocations.load() - before;
    EXPECT_EQ(during, 0);
    EXPECT_GT(smoke->getParticleCount(), 100);
    EXPECT_GT(backend.quads, 0);
    root->release();
}

}  // namespace
