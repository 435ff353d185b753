// Steady play must not allocate: an unchanged label, a running emitter and the
// statistics overlay draw frame after frame without touching the heap.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/StatsOverlay.h"
#include "GLTestSupport.h"
#include "null/NullRenderBackend.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#define RR_COUNT_ALLOCATIONS 1
#endif

namespace {
// Allocations made by the test's own thread (driver threads may run beside it).
#ifdef RR_COUNT_ALLOCATIONS
std::atomic<long> g_allocations{0};
pthread_t g_countedThread;
std::atomic<bool> g_counting{false};

void onMalloc(const volatile void*, size_t) {
    if (g_counting.load() && pthread_equal(pthread_self(), g_countedThread)) ++g_allocations;
}
void onFree(const volatile void*) {}
#endif
}  // namespace

using namespace eng;

namespace {

TEST(SteadyPlay, DrawingUnchangedLabelsAndRunningEmittersAllocatesNothing) {
#ifndef RR_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted through the sanitizer's hooks (debug build)";
#else
    g_countedThread = pthread_self();
    static bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    ASSERT_TRUE(installed);
    g_counting = true;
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
    g_counting = false;
#endif
}

}  // namespace
