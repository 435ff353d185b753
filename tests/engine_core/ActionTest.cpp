#include <gmock/gmock.h>

#include "2d/Node.h"
#include "actions/Actions.h"
#include "EngineFixture.h"

using namespace eng;

using ActionTest = EngineTest;

TEST_F(ActionTest, SequenceOfDelayAndCallFuncFiresOnceAtTheDelay) {
    Scene* scene = runScene();
    auto* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    int frameOfCall = -1;
    int frame = 0;
    n->runAction(Sequence::create(DelayTime::create(4.f), CallFunc::create([&] {
                                      ++calls;
                                      frameOfCall = frame;
                                  }),
                                  nullptr));
    for (frame = 1; frame <= 300; ++frame) director()->mainLoop(1.f / 60.f);
    EXPECT_EQ(calls, 1);
    // 4 s at 60 fps: the 240th frame, give or take float rounding of the clock.
    EXPECT_GE(frameOfCall, 240);
    EXPECT_LE(frameOfCall, 241);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, IntervalActionsReachTheirEndValues) {
    Scene* scene = runScene();
    auto* n = Node::create();
    scene->addChild(n);
    n->setOpacity(0);
    n->runAction(FadeIn::create(1.f));
    n->runAction(MoveTo::create(0.5f, Vec2(100, 50)));
    n->runAction(ScaleBy::create(1.f, 3.f));
    n->runAction(TintTo::create(1.f, 10, 20, 30));
    frames(30);  // half a second
    EXPECT_NEAR(n->getOpacity(), 128, 2);
    EXPECT_EQ(n->getPosition(), Vec2(100, 50));
    EXPECT_NEAR(n->getScale(), 2.f, 0.05f);
    frames(31);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_FLOAT_EQ(n->getScale(), 3.f);
    EXPECT_EQ(n->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    n->runAction(FadeOut::create(0.25f));
    frames(20);
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(ActionTest, BounceEasingLandsExactlyOnTheTarget) {
    EXPECT_FLOAT_EQ(EaseBounceOut::bounceTime(0.f), 0.f);
    Scene* scene = runScene();
    auto* n = Node::create();
    scene->addChild(n);
    n->setPosition(-1280, 0);
    n->runAction(EaseBounceOut::create(MoveTo::create(0.5f, Vec2(0, 0))));
    float maxX = -1e9f;
    for (int i = 0; i < 40; ++i) {
        director()->mainLoop(1.f / 60.f);
        maxX = std::max(maxX, n->getPositionX());
    }
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    EXPECT_LE(maxX, 0.f);  // bounce-out never overshoots
}

TEST_F(ActionTest, RepeatForeverKeepsItsRhythmAcrossRuns) {
    Scene* scene = runScene();
    auto* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++ticks; }), nullptr)));
    frames(10, 0.1f);  // 1 s: four runs even though 0.25 does not divide the frame time
    EXPECT_EQ(ticks, 4);
    frames(10, 0.1f);
    EXPECT_EQ(ticks, 8);

    // Blinking as the title hints do it: fade out, fade in, for ever.
    n->setOpacity(255);
    n->stopAllActions();
    n->runAction(RepeatForever::create(Sequence::create(FadeOut::create(1.f), FadeIn::create(1.f), nullptr)));
    frames(60);
    EXPECT_LE(n->getOpacity(), 5);
    frames(60);
    EXPECT_GE(n->getOpacity(), 250);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatRunsTheGivenNumberOfTimes) {
    Scene* scene = runScene();
    auto* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr), 3));
    frames(60);
    EXPECT_EQ(calls, 3);
    // Zero-length runs all happen on the first frame.
    n->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 2));
    frames(1);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTest, ActionsWaitWhileTheirNodeIsNotRunningAndStopWithCleanup) {
    Scene* scene = runScene();
    auto* n = Node::create();
    n->retain();  // outside the scene nothing else holds it
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    scene->addChild(n);
    n->release();
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30.f, 0.01f);

    auto* tagged = MoveBy::create(10.f, Vec2(1, 0));
    tagged->setTag(42);
    n->runAction(tagged);
    EXPECT_EQ(n->getActionByTag(42), tagged);
    n->stopActionByTag(42);
    EXPECT_EQ(n->getActionByTag(42), nullptr);

    n->removeFromParent();  // cleanup stops the move
    EXPECT_EQ(director()->getActionManager()->getActionCount(), 0u);
}

TEST_F(ActionTest, CallbacksMayStopOrRemoveTheirOwnNode) {
    Scene* scene = runScene();
    auto* a = Node::create();
    auto* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    int after = 0;
    // The call-back removes the node (and with it this very sequence).
    a->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([a] { a->removeFromParent(); }),
                                  CallFunc::create([&] { ++after; }), nullptr));
    b->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    // A call-back that starts a new action on its node: the new one starts next frame.
    auto* c = Node::create();
    scene->addChild(c);
    c->runAction(CallFunc::create([c] { c->runAction(MoveBy::create(0.1f, Vec2(10, 0))); }));
    frames(20);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NEAR(c->getPositionX(), 10.f, 1e-4f);
}

TEST_F(ActionTest, FollowCentresTheFollowedNodeAndRespectsBounds) {
    Scene* scene = runScene();
    auto* world = Node::create();
    auto* hero = Node::create();
    world->addChild(hero);
    scene->addChild(world);
    hero->setPosition(1000, 300);
    world->runAction(Follow::create(hero));
    frames(1);
    // Visible 1280 × 800: the hero is drawn at the screen centre.
    EXPECT_EQ(world->getPosition(), Vec2(640 - 1000, 400 - 300));
    EXPECT_EQ(hero->convertToWorldSpace(Vec2()), Vec2(640, 400));

    world->stopAllActions();
    world->runAction(Follow::create(hero, Rect(0, 0, 1500, 800)));
    hero->setPosition(1400, 100);
    frames(1);
    // Clamped so the world's right edge stays on the screen's right edge.
    EXPECT_EQ(world->getPosition(), Vec2(1280 - 1500, 0));

    // Done once the followed node leaves the scene.
    hero->removeFromParent();
    frames(1);
    EXPECT_EQ(world->getNumberOfRunningActions(), 0u);
}

namespace {
// What a game camera does: derive from Follow and replace the step.
class SpringFollow : public Follow {
public:
    static SpringFollow* create(Node* n) {
        auto* f = new SpringFollow();
        f->initWithTarget(n);
        return static_cast<SpringFollow*>(f->autorelease());
    }
    void step(float dt) override {
        Vec2 desired = halfScreenSize_ - followedNode_->getPosition();
        target_->setPosition(target_->getPosition() + (desired - target_->getPosition()) * (dt * 10.f));
        steps++;
    }
    int steps = 0;
};
}  // namespace

TEST_F(ActionTest, FollowSubclassReplacesTheStep) {
    Scene* scene = runScene();
    auto* world = Node::create();
    auto* hero = Node::create();
    world->addChild(hero);
    scene->addChild(world);
    hero->setPosition(640, 400);
    world->setPosition(-100, 0);
    auto* cam = SpringFollow::create(hero);
    world->runAction(cam);
    frames(1, 0.05f);
    EXPECT_EQ(cam->steps, 1);
    EXPECT_NEAR(world->getPositionX(), -50.f, 1e-3f);
}
