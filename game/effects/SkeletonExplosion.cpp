#include "effects/SkeletonExplosion.h"

bool SkeletonExplosion::start(float x, float y, float width, float height, int n) {
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    (void)n;
    ++bursts_;
    return false;
}
