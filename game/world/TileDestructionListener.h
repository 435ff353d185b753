#pragma once
// Told by a ground block when it is destroyed, while the block still holds
// its pooled sprite (so the listener can read the sprite's frame name).
class GroundTile;

class TileDestructionListener {
public:
    virtual ~TileDestructionListener() = default;
    virtual void tileDestructed(GroundTile* tile) = 0;
};
