#pragma once
// One finger on the screen. Locations are in design units with the origin at
// the lower-left of the screen. The event dispatcher owns a fixed set of
// touches and reuses them, so a pointer stays valid for the whole program;
// compare start locations (or ids) to tell fingers apart after they lifted.
#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    /// Where the finger came down.
    Vec2 getStartLocation() const { return start_; }
    /// Location minus previous location.
    Vec2 getDelta() const { return location_ - previous_; }

    /// A new finger: start, previous and current location all at `location`.
    void begin(int id, const Vec2& location) {
        id_ = id; start_ = previous_ = location_ = location;
    }
    /// The finger moved (or lifted) at `location`: the old location becomes the previous one.
    void moveTo(const Vec2& location) { previous_ = location_; location_ = location; }

private:
    int id_ = -1;
    Vec2 start_, previous_, location_;
};

}  // namespace eng
