#include "effects/Explosion.h"

void Explosion::setTexture(const std::string& frameName) {
    // assign() keeps the buffer once it is large enough: no allocation per block destroyed.
    texture_.assign(frameName);
}

bool Explosion::start(float x, float y, float width, float height, int n) {
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    (void)n;
    return false;
}

void Explosion::update(float dt) { (void)dt; }

void Explosion::reset() {}
