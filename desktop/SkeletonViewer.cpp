/*
 * Checks the skeleton's file, its data and the animation name in turn, each failure filling the
 * error text and returning before a scene is made, then runs a scene with the animated node added
 * after a plain colour layer.
 */
#include "SkeletonViewer.h"

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "SkeletonNode.h"
#include "app/Director.h"
#include "io/FileUtils.h"

namespace host {

bool startSkeletonViewer(const HostOptions& options, std::string& error) {
    const std::string& name = options.viewerSkeleton;
    const std::string& animation = options.viewerAnimation;
    eng::Director* director = eng::Director::getInstance();
    // Has to come before getVisibleSize is read below, since the background layer is sized from
    // the result.
    director->setDesignResolutionSize(1280.f, 800.f, eng::ResolutionPolicy::FIXED_WIDTH);

    // The name test stands first, so a refused name never gets as far as the file lookup.
    if (!eng::FileUtils::isSafeAssetName(name + ".json") || !eng::FileUtils::getInstance().isFileExist(name + ".json")) {
        error = "unknown skeleton '" + name + "' (no " + name + ".json among the assets)";
        return false;
    }
    // Built without an animation, just to load the data that the requested animation name is
    // checked against.
    skel::SkeletonNode* node = skel::makeViewerNode(name, "");
    if (!node || !node->hasData()) {
        error = "skeleton '" + name + "' cannot be read (see the line above)";
        return false;
    }
    if (!node->getData()->findAnimation(animation)) {
        std::string known;
        for (const auto& a : node->getData()->animations) known += (known.empty() ? "" : ", ") + a.name;
        error = "skeleton '" + name + "' has no animation '" + animation + "' (it has: " +
                (known.empty() ? std::string("none") : known) + ")";
        return false;
    }
    // The probe goes with the autorelease pool; the viewer's node plays the animation asked for.
    node = skel::makeViewerNode(name, animation);

    const eng::Size visible = director->getVisibleSize();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B(96, 150, 200, 255), visible.width, visible.height));
    scene->addChild(node);
    director->runWithScene(scene);
    return true;
}

}  // namespace host
