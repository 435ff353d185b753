/*
 * Creates scenes whose content size is taken from the director during init.
 */
#include "2d/Scene.h"

#include "app/Director.h"

namespace eng {

Scene* Scene::create() { return createAndInit<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace eng
