#pragma once
// A crate that a level chunk drops in the hero's way: a small skeleton on a
// round body that only touches the hero and the ground. The hero running into
// it makes it vanish at once; what it gives him (a life, a refill, a vehicle,
// a weapon) is the hero's business, read from getType in his own contacts.
//
// A crate keeps its body off until the camera sees it (with a 100-pixel margin
// on the right), so one placed high ahead of the screen only falls and comes
// to rest once on screen. It goes back to its pool once collected or more than
// 100 pixels left of the screen. Every placement sets its kind and skin anew
// from the "boxes" record.
//
// Units: positions in world pixels.
#include <box2d/box2d.h>

#include <string>

#include "base/Types.h"
#include "entity/SpineEntity.h"
#include "mapobjects/MapObject.h"

namespace eng {
class Node;
}

class Box : public SpineEntity, public MapObject {
public:
    /// The kind of a crate: the id of its "boxes" record, also the gid of a box object in a chunk.
    enum BOX_TYPE {
        BOX_LIFE = 301,           ///< one more life, up to the maximum; revives a dying hero
        BOX_AMMO = 302,           ///< refills the current weapon
        BOX_VEHICLE = 303,        ///< a vehicle
        BOX_RANDOM_WEAPON = 304,  ///< never placed as such: the chunk draws one of 305 to 310
        BOX_GUN = 305,
        BOX_KALASH = 306,
        BOX_POMPE = 307,
        BOX_GATLINE = 308,
        BOX_GRENADELAUNCHER = 309,
        BOX_ROCKET = 310,
    };

    /// The animation every crate loops on track 0.
    static constexpr const char* ANIME_IDLE = "animation";
    /// The skin of a crate built as an ammunition crate.
    static constexpr const char* SKIN_AMMO = "weapons";
    /// Body: circle diameter (pixels), density, friction.
    static constexpr int BODY_DIAMETER = 85;
    static constexpr float BODY_DENSITY = 10.f;
    static constexpr float BODY_FRICTION = 10.f;
    static constexpr float SKELETON_SCALE = 0.1f;
    static constexpr int Z_ORDER = -1;
    /// How far left of the screen's left edge a crate goes back to its pool, pixels.
    static constexpr float RESPAWN_MARGIN = 100.f;
    /// Margin right of the screen inside which a crate's body is on, pixels.
    static constexpr float VISIBLE_MARGIN_RIGHT = 100.f;

    /// A parked crate of skeleton NAME.json on `layer` in `world`, of kind `kind`.
    Box(const std::string& skeletonName, eng::Node* layer, b2World* world, int kind);
    ~Box() override;

    /// The kind (BOX_TYPE) of the record it was last placed for.
    int getType() const { return kind_; }
    /// From placement until collected or parked.
    bool isActive() const { return active_; }
    /// The player data's weapon name a weapon crate of `kind` gives; null for other kinds.
    static const std::string* weaponName(int kind);

    // --- MapObject (the skeleton's update and the pool's are this one) ------------
    using SpineEntity::init;  // the sprite's own init stays reachable beside the placement
    /// Placed at (x, y) for the "boxes" record `data`, body off until on screen.
    void init(float x, float y, const ObjectData* data) override;
    /// The skeleton plays; the body is on while on screen, off while not.
    void update(float dt) override;
    bool canRespawn() override;
    /// Inactive, body off, hidden.
    void reset() override;

    // --- Collider ------------------------------------------------------------------
    /// The hero takes it: it vanishes at once (counted as a crate opened).
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override { return COLLISION_BOX; }

private:
    /// Wears the record's skin; a skin the skeleton lacks (logged once) shows the default one.
    void wearSkin(const ObjectData& data);

    int kind_;
    bool active_ = false;
    /// Left of the screen by this much (pixels) it may go back.
    eng::Vec2 respawnInterval_{RESPAWN_MARGIN, 1000.f};
    /// Margins added to the screen for the body to be on (min x, max x, min y, max y).
    eng::Rect visibilityRect_{0.f, 0.f, VISIBLE_MARGIN_RIGHT, 0.f};
};
