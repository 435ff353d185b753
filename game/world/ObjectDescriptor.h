#pragma once
// One object of a chunk's "ennemis", "boxes" or "elements" group, waiting to
// be brought to life when it scrolls near the screen.
#include "base/Types.h"

struct ObjectDescriptor {
    int id = 0;                   ///< the object's "gid": a record id of its data section
    eng::Vec2 position;           ///< world position, pixels
    eng::Vec2 initialPosition;    ///< relative to the chunk origin, pixels
    bool spawned = false;         ///< already handed to its pool (or found without a record)
};
