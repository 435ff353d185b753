#include "effects/Blood.h"

void Blood::update(float dt) { (void)dt; }

void Blood::reset() {}

void Blood::eraseBloodFromTile(float x, float y, int size) {
    (void)x;
    (void)y;
    (void)size;  // no splat exists yet
}

bool Blood::start(float x, float y, float width, float height, int count) {
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    (void)count;
    ++spurts_;
    return false;
}
