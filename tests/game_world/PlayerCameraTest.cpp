/*
 * Checks a camera that follows the hero by moving the layer under him. Tests set the spring
 * parameters, place the hero or the layer, call step by hand with a fixed time, and read back the
 * layer position, velocity or step target. Parameters are often chosen to silence one effect so
 * that another can be measured alone.
 */
#include <cmath>

#include "WorldFixture.h"

using namespace worldtest;

namespace {

class PlayerCameraTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadData();
        camera->setOffset(eng::Vec2(-350.f, -60.f));
    }
    void steps(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) camera->step(dt);
    }
};

TEST_F(PlayerCameraTest, IsTheInstanceAndTakesTheDataValues) {
    EXPECT_EQ(PlayerCamera::getInstance(), camera);
    camera->setOffset();
    EXPECT_EQ(camera->getOffset(), eng::Vec2(-350.f, -60.f));  // camera_offsetX / camera_offsetY of the data
    EXPECT_EQ(camera->getFollowedNode(), hero.node);
}

// A vertical speed of -10 raises the start of the step by 50 pixels, from -300 to -250; at -2
// nothing is added. The layer is put back before the second step because the first may have moved
// it.
TEST_F(PlayerCameraTest, FallLookAheadStartsTheStepAboveTheLayer) {
    camera->setParameters(1.f, 0.f, 4.f, 5.f);
    layer->setPosition(eng::Vec2(-100.f, -300.f));
    hero.speedY = -10.f;
    camera->step(1.f / 60.f);
    EXPECT_FLOAT_EQ(camera->getStepTarget().x, -100.f);
    EXPECT_FLOAT_EQ(camera->getStepTarget().y, -250.f);
    hero.speedY = -2.f;  // not falling yet
    layer->setPosition(eng::Vec2(-100.f, -300.f));
    camera->step(1.f / 60.f);
    EXPECT_FLOAT_EQ(camera->getStepTarget().y, -300.f);
}

TEST_F(PlayerCameraTest, SpringBringsTheLayerToRestBehindAStandingHero) {
    camera->setParameters(0.8f, 0.1f, 4.f, 2.f);
    hero.node->setPosition(1000.f, 600.f);
    // 3000 steps are 50 seconds of game time, enough for the spring to settle within a hundredth
    // of a pixel.
    steps(3000);
    // H + O - hero = (640 - 350 - 1000, 400 - 60 - 600)
    EXPECT_NEAR(layer->getPositionX(), -710.f, 0.01f);
    EXPECT_NEAR(layer->getPositionY(), -260.f, 0.01f);
    EXPECT_NEAR(camera->getVelocity().length(), 0.f, 0.01f);
}

TEST_F(PlayerCameraTest, LayerNeverGoesAboveZero) {
    camera->setParameters(0.8f, 0.1f, 4.f, 2.f);
    hero.node->setPosition(500.f, 0.f);  // would want the layer at y = 340
    layer->setPosition(eng::Vec2(0.f, -500.f));
    // The highest position over all steps is kept because a brief overshoot above zero would not
    // show in the final position.
    float highest = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        camera->step(1.f / 60.f);
        highest = std::max(highest, layer->getPositionY());
    }
    EXPECT_EQ(highest, 0.f);
    EXPECT_EQ(layer->getPositionY(), 0.f);
    EXPECT_NEAR(layer->getPositionX(), 640.f - 350.f - 500.f, 0.01f);
}

// The force points from the first position to the second: 0.5 * (40 - 10) = 15 and 0.5 * (-20 -
// 20) = -20.
TEST_F(PlayerCameraTest, ForceIsStiffnessTimesTheDistance) {
    camera->setParameters(0.8f, 0.5f, 4.f, 2.f);
    eng::Vec2 f = camera->forceToDistance(eng::Vec2(10.f, 20.f), eng::Vec2(40.f, -20.f));
    EXPECT_NEAR(f.x, 15.f, 1e-4f);
    EXPECT_NEAR(f.y, -20.f, 1e-4f);
}

// Vertical edges take the wider of two views, the layer's and the hero's. Here the top is max(590,
// 760) = 760, from the hero, and the bottom is min(-290, -40) = -290, from the layer.
TEST_F(PlayerCameraTest, VisibilityEdgesFollowTheLayerTheOffsetAndTheHero) {
    layer->setPosition(eng::Vec2(-100.f, -50.f));
    hero.node->setPosition(800.f, 300.f);
    EXPECT_FLOAT_EQ(camera->getLeft(10.f), -640.f + 350.f + 100.f + 10.f);
    EXPECT_FLOAT_EQ(camera->getRight(0.f), 768.f + 350.f + 100.f);
    EXPECT_FLOAT_EQ(camera->getTop(0.f), std::max(480.f + 60.f + 50.f, 400.f + 60.f + 300.f));
    EXPECT_FLOAT_EQ(camera->getBottom(0.f), std::min(-400.f + 60.f + 50.f, -400.f + 60.f + 300.f));

    const float left = camera->getLeft(0.f);
    EXPECT_TRUE(camera->isOnLeft(eng::Vec2(left - 1.f, 0.f), eng::Vec2()));
    EXPECT_FALSE(camera->isOnLeft(eng::Vec2(left, 0.f), eng::Vec2()));
    // The second vector is added to the position, so a node whose far side reaches past the edge
    // no longer counts as left of it.
    EXPECT_FALSE(camera->isOnLeft(eng::Vec2(left - 1.f, 0.f), eng::Vec2(2.f, 0.f)));

    const float right = camera->getRight(0.f);
    EXPECT_TRUE(camera->isOnRight(eng::Vec2(right + 1.f, 0.f), eng::Vec2()));
    // The interval is open at both ends: 0 and 100 pixels past the edge are out, 50 is in.
    EXPECT_FALSE(camera->isOnRightWithInterval(eng::Vec2(right, 0.f), 100.f));
    EXPECT_TRUE(camera->isOnRightWithInterval(eng::Vec2(right + 50.f, 0.f), 100.f));
    EXPECT_FALSE(camera->isOnRightWithInterval(eng::Vec2(right + 100.f, 0.f), 100.f));

    eng::Vec2 inside(400.f, 200.f);
    EXPECT_TRUE(camera->isVisible(inside, eng::Vec2()));
    eng::Vec2 below(400.f, camera->getBottom(0.f) - 10.f);
    EXPECT_FALSE(camera->isVisible(below, eng::Vec2()));
    EXPECT_TRUE(camera->isVisible(below, eng::Vec2(0.f, 20.f)));
    EXPECT_TRUE(camera->isVisibleWithRect(below, eng::Rect(0.f, -20.f, 0.f, 40.f)));
    // The point lies 10 pixels under the edge. A rectangle y of -20 makes up for that and -5 does
    // not, although the height is the same.
    EXPECT_FALSE(camera->isVisibleWithRect(below, eng::Rect(0.f, -5.f, 0.f, 40.f)));
}

// The first kick comes at once, the second when 0.05 + 0.06 seconds have passed the tenth.
TEST_F(PlayerCameraTest, EachShakeGivesTwoKicksATenthOfASecondApart) {
    camera->setParameters(1.f, 0.f, 4.f, 2.f);  // no spring: velocity only changes by kicks
    camera->shakeScreen(2.f);
    EXPECT_NEAR(camera->getVelocity().length(), 8.f, 1e-3f);
    EXPECT_EQ(camera->getPendingShakes(), 1);
    eng::Vec2 v = camera->getVelocity();
    camera->step(0.05f);
    EXPECT_EQ(camera->getVelocity(), v);
    camera->step(0.06f);
    EXPECT_EQ(camera->getPendingShakes(), 0);
    // Kicks add to the velocity, so the second is measured as the change from the first.
    EXPECT_NEAR((camera->getVelocity() - v).length(), 8.f, 1e-3f);
    v = camera->getVelocity();
    steps(30);
    EXPECT_EQ(camera->getVelocity(), v);  // no third kick
}

// The layer takes the node's position as it is, without the offset or the limit at zero that step
// applies.
TEST_F(PlayerCameraTest, ResetPutsTheLayerAtTheFollowedNode) {
    hero.node->setPosition(640.f, 1300.f);
    camera->reset();
    EXPECT_EQ(layer->getPosition(), eng::Vec2(640.f, 1300.f));
}

}  // namespace
