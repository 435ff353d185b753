#pragma once
// One band of the parallax background. Bands are read from their description
// files by ParallaxFactory; until that reader exists no band is made (the
// factory answers null) and the streamer runs without backgrounds.
#include "base/Types.h"

class ParallaxLayer {
public:
    virtual ~ParallaxLayer() = default;
    /// Before every run.
    virtual void reset() = 0;
    /// Right after reset, with the hero's x (pixels).
    virtual void init(float x) = 0;
    /// Every frame: dt seconds, the hero's speeds (m/s) and his x minus the camera's offset x.
    virtual void update(float dt, float vx, float vy, float x) = 0;
    /// Every picture of the band takes the colour.
    virtual void setColor(const eng::Color3B& color) = 0;
};
