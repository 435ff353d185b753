#include "SkeletonViewer.h"

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "SkeletonNode.h"
#include "app/Director.h"

namespace host {

void startSkeletonViewer(const HostOptions& options) {
    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(1280.f, 800.f, eng::ResolutionPolicy::FIXED_WIDTH);
    const eng::Size visible = director->getVisibleSize();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B(96, 150, 200, 255), visible.width, visible.height));
    scene->addChild(skel::makeViewerNode(options.viewerSkeleton, options.viewerAnimation));
    director->runWithScene(scene);
}

}  // namespace host
