#pragma once
// The root of a scene graph, run by the director. Its content size is the
// visible size; it is positioned at the origin.
#include "2d/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace eng
