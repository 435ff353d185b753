#pragma once
// A pooled background block: a sprite behind the ground (z-order -10), no
// body. Frame: "tiles_01_bg/blocs_01_b" + suffix + ".png". A parked
// background tile is hidden (so drawing never walks it) and moved far out of
// the world.
#include <string>

#include "world/BasePoolTile.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class BgTile : public BasePoolTile {
public:
    static constexpr const char* FRAME_PREFIX = "tiles_01_bg/blocs_01_b";
    /// Draw order of background blocks on the world layer (behind the ground).
    static constexpr int Z_ORDER = -10;

    BgTile(eng::Node* layer, const std::string& suffix);
    ~BgTile() override;

    void setPosition(float x, float y) override;
    eng::Vec2 getPosition() override;
    /// Enabling shows the tile (the next setPosition places it); disabling hides it and
    /// parks it somewhere in (-20000, -20000) .. (-10000, -10000).
    void setEnabled(bool on) override;
    void setTileName(const std::string& suffix) override;

    const std::string& getTileName() const { return tileName_; }
    eng::Sprite* getSprite() const { return sprite_; }

private:
    void buildFrameName(const std::string& suffix);

    std::string tileName_;
    eng::Sprite* sprite_ = nullptr;  // retained
    std::string frameName_;
};
