#pragma once
// One block kind of the "tiles" section.
//
// Kind 0 is the background block, 1 ordinary (autotiled) ground; every kind
// of 2 or more is a special block that always shows its single sprite.
#include <string>

struct TileDescriptor {
    /// Sprite-frame name prefix of the kind; the autotile suffix and ".png" follow it.
    std::string basePath;
    /// Hit points of a block, and its resistance to explosions.
    int hardness = 0;
    /// Friction of the block's physics body.
    float friction = 0.f;
    /// The kind's number: the "plain" tile id that selects it.
    int id = 0;

    TileDescriptor() = default;
    TileDescriptor(std::string basePath_, int hardness_, float friction_, int id_)
        : basePath(std::move(basePath_)), hardness(hardness_), friction(friction_), id(id_) {}

    const std::string& getBasePath() const { return basePath; }
    int getHardness() const { return hardness; }
    float getFriction() const { return friction; }
    int getId() const { return id; }
};
