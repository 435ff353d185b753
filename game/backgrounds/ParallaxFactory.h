#pragma once
// Builds parallax bands from their description files.
#include <string>

namespace eng {
class Node;
}
class ParallaxLayer;

class ParallaxFactory {
public:
    /// The band described by `fileName`, on `layer`; null when it cannot be built.
    static ParallaxLayer* createFromFilename(eng::Node* layer, const std::string& fileName);
};
