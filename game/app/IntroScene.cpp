/*
 * Plays one skeletal animation in the middle of the visible area and hands over to the gameplay
 * scene on a timer.
 */
#include "app/IntroScene.h"

#include "2d/Scene.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "app/Game.h"
#include "SkeletonNode.h"

eng::Scene* IntroScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (IntroScene* layer = IntroScene::create()) scene->addChild(layer);
    return scene;
}

IntroScene* IntroScene::create() { return eng::createAndInit<IntroScene>(); }

bool IntroScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // Missing intro data shows an empty node; the switch to the game happens all the same.
    skeletonNode = skel::SkeletonNode::create("skeleton.json", "skeleton.atlas", 1.0f);
    skeletonNode->setPosition(visible.width / 2.f, visible.height / 2.f);
    addChild(skeletonNode);
    skeletonNode->setAnimation(0, "intro", false);
    // The delay, not the end of the animation, triggers the change. Game::createScene runs inside
    // the callback, so the gameplay scene is not built until the 4 s are over.
    runAction(eng::Sequence::create({eng::DelayTime::create(INTRO_DURATION), eng::CallFunc::create([] {
                                         eng::Director::getInstance()->replaceScene(Game::createScene(), FADE_DURATION);
                                     })}));
    // Without this, update is not called each frame and does not advance the skeleton.
    scheduleUpdate();
    return true;
}

void IntroScene::update(float dt) { skeletonNode->update(dt); }
