#include "backgrounds/ParallaxFactory.h"

#include "base/Log.h"

ParallaxLayer* ParallaxFactory::createFromFilename(eng::Node* layer, const std::string& fileName) {
    (void)layer;
    // The band reader is not written yet: say so once per file instead of drawing a wrong band.
    eng::logInfo("parallax band %s not built: the band reader is missing", fileName.c_str());
    return nullptr;
}
