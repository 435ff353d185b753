#pragma once
// The screen's edges as the camera sees them at one moment, in world pixels,
// for testing many points against the same view (every block of a chunk,
// once a frame). Each edge is kept without its margin, so a test adds the
// margin last, exactly as the camera's own tests do: both give the same
// answer for the same camera and hero.
#include "base/Types.h"

struct CameraView {
    float left = 0.f;    ///< world x of the left edge
    float right = 0.f;   ///< world x of the right edge (1.2 half screens right of centre)
    float bottom = 0.f;  ///< world y of the bottom edge (the lower of the view's and the hero's)
    float top = 0.f;     ///< world y of the top edge (the higher of the two)

    /// Inside the screen widened by `size` on each side.
    bool isVisible(const eng::Vec2& p, const eng::Vec2& size) const {
        return p.x >= left + -size.x && p.x <= right + size.x && p.y >= bottom + -size.y && p.y <= top + size.y;
    }
};
