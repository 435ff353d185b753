#pragma once
// A pooled ground or special block: a sprite on the world layer, a static box
// body of the sprite's width, and for ordinary ground (kind 1) a decoration
// sprite on top (grass) shown only where the sheet has a decoration frame for
// the current suffix.
//
// Frames: the kind's basePath + suffix + ".png" for the block,
// "tiles_01_fg/blocs_01" + suffix + ".png" for the decoration.
#include <box2d/box2d.h>

#include <string>

#include "world/BasePoolTile.h"
#include "world/TileDescriptor.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
class Collider;
class PhysicNode;

class TileInPool : public BasePoolTile {
public:
    /// Prefix of the decoration frames of ordinary ground.
    static constexpr const char* DECORATION_PREFIX = "tiles_01_fg/blocs_01";
    /// Side of the body when the block frame is missing from the sheets, pixels.
    static constexpr int FALLBACK_SIZE = 64;

    /// A parked tile showing `suffix` for the kind `descriptor` (copied).
    TileInPool(eng::Node* layer, b2World* world, const std::string& suffix, const TileDescriptor& descriptor);
    ~TileInPool() override;

    void setPosition(float x, float y) override;
    eng::Vec2 getPosition() override;
    /// On: body active, sprite (and decoration, where available) shown in the tile colour. Off: parked.
    void setEnabled(bool on) override;
    void setTileName(const std::string& suffix) override;
    TileInPool* asTileInPool() override { return this; }

    /// The block above this one was blasted away: the grass goes.
    void fromDestroy();
    /// Contacts of the body's fixture `fixtureId` go to `collider` (null: nobody).
    void setCollider(Collider* collider, int fixtureId);
    PhysicNode* getNode() const { return node_; }
    eng::Sprite* getSprite() const { return sprite_; }
    eng::Sprite* getDecoration() const { return decoration_; }
    bool isDecorationAvailable() const { return decorationAvailable_; }
    /// Frame name the block sprite shows (basePath + suffix + ".png").
    const std::string& getFrameName() const { return frameName_; }
    const TileDescriptor& getDescriptor() const { return descriptor_; }

    /// The colour tiles take when they are enabled (the current ambiance's tile colour; white by default).
    static void setTileColor(const eng::Color3B& color);
    static const eng::Color3B& getTileColor();

private:
    void buildFrameName(const std::string& suffix);
    /// Decoration frame name for `suffix` into scratch_; true when the sheets have it.
    bool decorationFrameFor(const std::string& suffix);

    std::string frameName_;
    PhysicNode* node_ = nullptr;
    eng::Sprite* sprite_ = nullptr;      // retained
    eng::Sprite* decoration_ = nullptr;  // retained, or null
    TileDescriptor descriptor_;
    bool decorationAvailable_ = false;
    /// The suffix whose frames the tile shows, and whether the sheets have its decoration.
    std::string shownSuffix_;
    bool decorationFound_ = false;
    std::string scratch_;
};
