#pragma once
// Everything that takes part in contacts. ContactsListener queues contacts
// during the world step and calls `collided` on both sides afterwards, once per
// frame while the two fixtures touch.
//
// The collision types double as the Box2D category bits of the fixtures. The
// masks below are the filters of every kind of body, each written as the sum
// of the types it collides with.

class Collider {
public:
    enum COLLISION_TYPE {
        COLLISION_NONE = 0,
        COLLISION_PLAYER_BULLET = 0x0001,
        COLLISION_GROUND = 0x0002,
        COLLISION_PLAYER = 0x0004,
        COLLISION_DEBRIS = 0x0008,  ///< category of physics particles; no collider returns it
        COLLISION_ENEMY = 0x0010,
        COLLISION_ENEMY_BULLET = 0x0020,
        COLLISION_PARTICLE = 0x0040,
        COLLISION_BOX = 0x0080,
        COLLISION_ELEMENT = 0x0100,  ///< also the category of explosion sensors
        COLLISION_VEHICLE = 0x0200,
        COLLISION_COIN = 0x0400,
        COLLISION_BULLET_SHELL = 0x0800,
    };

    /// Every category (0xFFFF; also what a mask or category of -1 means).
    static constexpr unsigned short MASK_ALL = 0xFFFF;
    static constexpr unsigned short MASK_NONE = 0;

    // --- masks of every body -------------------------------------------------
    /// Player, all three fixtures, in play (1458).
    static constexpr unsigned short MASK_PLAYER =
        COLLISION_COIN + COLLISION_ELEMENT + COLLISION_BOX + COLLISION_ENEMY_BULLET + COLLISION_ENEMY +
        COLLISION_GROUND;
    /// Player as built, before the first reset (1442).
    static constexpr unsigned short MASK_PLAYER_BUILT =
        COLLISION_COIN + COLLISION_ELEMENT + COLLISION_BOX + COLLISION_ENEMY_BULLET + COLLISION_GROUND;
    /// Player while dying (130).
    static constexpr unsigned short MASK_PLAYER_DYING = COLLISION_BOX + COLLISION_GROUND;
    /// Player in the title's demo run: nothing (0).
    static constexpr unsigned short MASK_PLAYER_DEMO = MASK_NONE;
    /// The player's front circle as built (306).
    static constexpr unsigned short MASK_PLAYER_FRONT =
        COLLISION_ELEMENT + COLLISION_ENEMY_BULLET + COLLISION_ENEMY + COLLISION_GROUND;
    /// The player's head circle as built (2).
    static constexpr unsigned short MASK_PLAYER_HEAD = COLLISION_GROUND;
    /// Projectiles of the player's and the vehicles' guns (274).
    static constexpr unsigned short MASK_PLAYER_BULLET = COLLISION_ELEMENT + COLLISION_ENEMY + COLLISION_GROUND;
    /// Enemy as built (807).
    static constexpr unsigned short MASK_ENEMY_BUILT = COLLISION_VEHICLE + COLLISION_ELEMENT +
                                                       COLLISION_ENEMY_BULLET + COLLISION_PLAYER +
                                                       COLLISION_GROUND + COLLISION_PLAYER_BULLET;
    /// Enemy placed in the world (823).
    static constexpr unsigned short MASK_ENEMY =
        COLLISION_VEHICLE + COLLISION_ELEMENT + COLLISION_ENEMY_BULLET + COLLISION_ENEMY + COLLISION_PLAYER +
        COLLISION_GROUND + COLLISION_PLAYER_BULLET;
    /// Enemy killed by the knife, run over or blown up (18).
    static constexpr unsigned short MASK_ENEMY_DEAD = COLLISION_ENEMY + COLLISION_GROUND;
    /// Enemy killed by bullets (258).
    static constexpr unsigned short MASK_ENEMY_DEAD_BULLETS = COLLISION_ELEMENT + COLLISION_GROUND;
    /// An enemy's extra hit box until the enemy is first placed (35).
    static constexpr unsigned short MASK_ENEMY_HITBOX =
        COLLISION_ENEMY_BULLET + COLLISION_GROUND + COLLISION_PLAYER_BULLET;
    /// Projectiles of the enemies' guns (790).
    static constexpr unsigned short MASK_ENEMY_BULLET =
        COLLISION_VEHICLE + COLLISION_ELEMENT + COLLISION_ENEMY + COLLISION_PLAYER + COLLISION_GROUND;
    /// Ground tiles collide with everything.
    static constexpr unsigned short MASK_GROUND = MASK_ALL;
    /// Boxes: the hero, his vehicles and the ground (518).
    static constexpr unsigned short MASK_BOX = COLLISION_VEHICLE + COLLISION_PLAYER + COLLISION_GROUND;
    /// Solid elements, explosives and mines: as placed enemies (823).
    static constexpr unsigned short MASK_ELEMENT = MASK_ENEMY;
    /// Transparent elements (258).
    static constexpr unsigned short MASK_ELEMENT_TRANSPARENT = COLLISION_ELEMENT + COLLISION_GROUND;
    /// Explosion sensors (278).
    static constexpr unsigned short MASK_EXPLOSION_SENSOR =
        COLLISION_ELEMENT + COLLISION_ENEMY + COLLISION_PLAYER + COLLISION_GROUND;
    /// Bike or car body (418).
    static constexpr unsigned short MASK_VEHICLE =
        COLLISION_ELEMENT + COLLISION_BOX + COLLISION_ENEMY_BULLET + COLLISION_GROUND;
    /// Bike or car extra box, fixture 100 (306).
    static constexpr unsigned short MASK_VEHICLE_BOX =
        COLLISION_ELEMENT + COLLISION_ENEMY_BULLET + COLLISION_ENEMY + COLLISION_GROUND;
    /// Title helicopter: category none, mask vehicles.
    static constexpr unsigned short MASK_TITLE_COPTER = COLLISION_VEHICLE;
    /// Coin once spawned (1030).
    static constexpr unsigned short MASK_COIN = COLLISION_COIN + COLLISION_PLAYER + COLLISION_GROUND;
    /// Bullet shells, blood drops, explosion debris and skeleton bones: ground only.
    static constexpr unsigned short MASK_BULLET_SHELL = COLLISION_GROUND;
    static constexpr unsigned short MASK_DEBRIS = COLLISION_GROUND;

    // --- fixture ids ---------------------------------------------------------
    /// The main fixture of every body (and an enemy's extra hit box).
    static constexpr int MAIN_FIXTURE = 0;
    /// An explosion sensor's fixture; also a bike's or car's extra box.
    static constexpr int EXPLOSION_SENSOR_FIXTURE = 100;

    Collider() = default;
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    /// Announces the destruction (COLLIDER_DESTROYED) so that no fixture keeps
    /// pointing here, before the object is gone.
    virtual ~Collider();

    /// One of this object's fixtures (`ownFixtureId`) touches `other`'s fixture `otherFixtureId` this frame.
    virtual void collided(int ownFixtureId, Collider* other, int otherFixtureId) = 0;
    /// One of COLLISION_TYPE.
    virtual int getCollisionType() = 0;
    /// Whether contacts are delivered to this object now.
    virtual bool isCollisionActive() = 0;
};

static_assert(Collider::MASK_PLAYER == 1458, "player mask");
static_assert(Collider::MASK_PLAYER_BUILT == 1442, "built player mask");
static_assert(Collider::MASK_PLAYER_DYING == 130, "dying player mask");
static_assert(Collider::MASK_PLAYER_FRONT == 306, "front circle mask");
static_assert(Collider::MASK_PLAYER_BULLET == 274, "player bullet mask");
static_assert(Collider::MASK_ENEMY_BUILT == 807, "built enemy mask");
static_assert(Collider::MASK_ENEMY == 823, "enemy mask");
static_assert(Collider::MASK_ENEMY_DEAD == 18, "dead enemy mask");
static_assert(Collider::MASK_ENEMY_DEAD_BULLETS == 258, "enemy killed by bullets mask");
static_assert(Collider::MASK_ENEMY_HITBOX == 35, "hit box mask");
static_assert(Collider::MASK_ENEMY_BULLET == 790, "enemy bullet mask");
static_assert(Collider::MASK_BOX == 518, "box mask");
static_assert(Collider::MASK_ELEMENT_TRANSPARENT == 258, "transparent element mask");
static_assert(Collider::MASK_EXPLOSION_SENSOR == 278, "explosion sensor mask");
static_assert(Collider::MASK_VEHICLE == 418, "vehicle mask");
static_assert(Collider::MASK_VEHICLE_BOX == 306, "vehicle box mask");
static_assert(Collider::MASK_COIN == 1030, "coin mask");
