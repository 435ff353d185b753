#pragma once
// A loose prop of a level chunk: a crate, a plank, a barrel, a mine. One sprite
// on a box-shaped body of the sprite's size that can be pushed, shot to pieces
// and blown up. Destroyed, it bursts into debris cut from its own sprite, pays
// its record's score when the hero's bullets (or his vehicle) did it, and counts
// in the destroyed-elements statistic; blasts pay nothing.
//
// A transparent element (kind 0) lies on the ground and among other elements
// only: the hero, enemies and bullets pass through it, and enemies see through
// it (isTransparent), though it still stops an obstacle ray.
//
// Life cycle: parked far out of the world, hidden, with its body off -> placed
// by init (body still off) -> on screen (camera view plus 100 pixels right and above):
// body on, pushed around -> destroyed (debris, hidden, body off) or left more
// than 100 pixels behind the screen's left edge -> back in its pool.
//
// Units: positions in world pixels, life in hit points (one per bullet).
#include <box2d/box2d.h>

#include "base/Types.h"
#include "mapobjects/MapObject.h"
#include "physics/Collider.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
class ElementData;
class Explosion;
class ExplosiveSensor;
class ObjectData;
class PhysicNode;

class Element : public Collider, public MapObject {
public:
    enum ELEMENT_TYPE {
        ELEMENT_TRANSPARENT = 0,
        ELEMENT_SOLID = 1,
        ELEMENT_EXPLOSIVE = 2,
        ELEMENT_MINE = 3,
    };

    /// Body material besides the record's weight (its density).
    static constexpr float BODY_FRICTION = 0.1f;
    static constexpr int Z_ORDER = -1;
    /// Size of the empty sprite that stands in for a frame the sheets lack, pixels.
    static constexpr float DEFAULT_SIZE = 40.f;
    /// Debris of a destroyed element: pieces, and the square they start in (pixels).
    static constexpr int DEBRIS_PIECES = 5;
    static constexpr float DEBRIS_AREA = 30.f;
    /// Impulse per point of blast power that pushes an element a blast did not destroy.
    static constexpr float BLAST_PUSH = 20.f;
    /// Parked elements wait at (-10000 - r, -10000 - r') with r, r' below this, pixels.
    static constexpr long PARKING_SPREAD = 10000;
    static constexpr float PARKING_OFFSET = 10000.f;
    /// Margins right of and above the screen inside which a placed element's body is on.
    static constexpr float VISIBLE_MARGIN = 100.f;
    /// How far left of the screen's left edge an element goes back to its pool, pixels.
    static constexpr float RESPAWN_MARGIN = 100.f;

    /// A parked element of the "elements" record `data` on `layer` in `world`; `explosion`
    /// (shared debris, not owned, may be null) throws its pieces. A record whose frame the
    /// sheets lack gets an empty sprite of DEFAULT_SIZE (the pool logs it).
    Element(eng::Node* layer, b2World* world, const ElementData* data, Explosion* explosion);
    ~Element() override;

    /// Enemies see through transparent elements.
    bool isTransparent() const { return kind_ == ELEMENT_TRANSPARENT; }
    int getType() const { return kind_; }
    /// The id of the record it was built for; it only ever plays that record.
    int getId() const { return id_; }
    int getLife() const { return life_; }
    bool isDestroyed() const { return destroyed_; }
    /// Whether its pool may take it back now (used up).
    bool isRecyclable() const { return recyclable_; }
    PhysicNode* getPhysic() const { return body_; }
    eng::Sprite* getSprite() const { return sprite_; }
    const ElementData* getData() const { return data_; }

    // --- MapObject ---------------------------------------------------------------------
    /// Placed at (x, y) for `data` (a record of the same id), body off until on screen, full life.
    void init(float x, float y, const ObjectData* data) override;
    /// On screen: the body comes on (and the sprite shows) unless destroyed, else the
    /// sprite follows it. Off screen nothing changes.
    void update(float dt) override;
    /// More than 100 pixels left of the screen, or used up.
    bool canRespawn() override;
    /// Parked far out of the world, still, hidden and with its body off.
    void reset() override;

    // --- Collider ----------------------------------------------------------------------
    /// Bullets cost a point each (a grenade's or rocket's blast its power), a kamikaze's or an
    /// explosive's blast its power, a vehicle a point a frame; the hero only pushes it.
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override { return COLLISION_ELEMENT; }
    bool isCollisionActive() override { return true; }

    /// Whether a bullet touching its fixture `ownFixtureId` costs it a point.
    virtual bool handleBullet(int ownFixtureId);
    /// Bursts into debris, hides, body off, counted; ready to go back to the pool.
    virtual void destroy();

    /// One frame of a blast touching it: while the blast goes off, it costs its power at the
    /// element's position; what survives is pushed away.
    void checkExplosion(ExplosiveSensor* sensor);
    /// One more of this record in the destroyed-elements statistic.
    void incrementDestroyStat();
    /// Moves the body (and sprite) to `position`, pixels.
    void setPosition(const eng::Vec2& position);
    /// Body on or off.
    void setActive(bool active);

protected:
    /// An element of `kind` with no record, sprite or body: a stand-in for code that only
    /// reads the kind (enemy sight). Every operation on it is harmless.
    explicit Element(int kind) : kind_(kind) {}

    /// The body's position (pixels), the origin without a body.
    eng::Vec2 bodyPosition() const;
    /// Debris of its own frame from where it stands.
    void throwDebris();
    /// Life lost to a hit that pays the record's score when it destroys the element.
    void loseLifePoint(bool paysScore);

    PhysicNode* body_ = nullptr;     ///< owned
    eng::Sprite* sprite_ = nullptr;  ///< retained; a child of the layer
    bool destroyed_ = false;
    bool recyclable_ = false;
    int life_ = 0;
    const ElementData* data_ = nullptr;
    Explosion* explosion_ = nullptr;
    int kind_ = ELEMENT_SOLID;
    int id_ = 0;
    /// Margins added to the screen for the body to be on (min x, max x, min y, max y).
    eng::Rect visibilityRect_{0.f, 0.f, VISIBLE_MARGIN, VISIBLE_MARGIN};
    /// Left of the screen by this much (pixels) it may go back.
    eng::Vec2 respawnInterval_{RESPAWN_MARGIN, 1000.f};
};
