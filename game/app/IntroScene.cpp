#include "app/IntroScene.h"

#include "2d/Scene.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "app/Game.h"

eng::Scene* IntroScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (IntroScene* layer = IntroScene::create()) scene->addChild(layer);
    return scene;
}

IntroScene* IntroScene::create() { return eng::createAndInit<IntroScene>(); }

bool IntroScene::init() {
    if (!eng::Layer::init()) return false;
    runAction(eng::Sequence::create({eng::DelayTime::create(INTRO_DURATION), eng::CallFunc::create([] {
                                         eng::Director::getInstance()->replaceScene(Game::createScene(), FADE_DURATION);
                                     })}));
    scheduleUpdate();
    return true;
}

void IntroScene::update(float dt) { (void)dt; }
