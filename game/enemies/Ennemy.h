#pragma once
// The thin root of every enemy: alive flag, kind, what it attacks and the
// record of its current placement. The behaviour lives in MovingEnnemy; the
// pool, the hero's aim and the sight sensors only need what is here.
#include "base/Types.h"
#include "physics/Collider.h"

namespace eng {
class Node;
}
class EnnemiData;

class Ennemy : public Collider {
public:
    enum ENNEMY_TYPE {
        ENNEMY_HUMAN = 1,
        ENNEMY_ROBOT = 2,
        ENNEMY_FLYING_ROBOT = 3,
        ENNEMY_KAMIKAZE = 4,
    };

    explicit Ennemy(int kind) : kind_(kind) {}
    ~Ennemy() override = default;

    // --- Collider ---------------------------------------------------------------
    void collided(int /*ownFixtureId*/, Collider* /*other*/, int /*otherFixtureId*/) override {}
    int getCollisionType() override { return COLLISION_NONE; }
    /// Contacts reach living enemies only.
    bool isCollisionActive() override { return alive_; }

    /// Alive no more (the kinds also stop spotting).
    virtual void setDead() { alive_ = false; }
    /// Parked by the pool: out of the world until the next placement.
    virtual void respawn() { alive_ = false; }
    /// What the enemy attacks (the hero in play; null at game over).
    virtual void setTarget(eng::Node* target) { target_ = target; }
    /// Placed at (x, y) pixels with the record `data`; called after reset.
    virtual void initEnnemy(float /*x*/, float /*y*/, const EnnemiData* data) {
        data_ = data;
        alive_ = true;
    }
    /// Before every placement.
    virtual void reset() { alive_ = true; }
    /// Moves the body to its spawn position plus (dx, dy) pixels.
    virtual void appendToPosition(float dx, float dy) = 0;
    /// The point that is aimed at: 25 pixels above the body's centre, world pixels.
    virtual const eng::Vec2& getRealPosition() = 0;
    /// Once per frame while placed.
    virtual void update(float dt) = 0;
    /// True once the enemy is far enough behind the camera to be parked.
    virtual bool canRespawn() = 0;

    /// Dead enemies are looked through by the enemies' sight rays and skipped by the hero's aim.
    bool isAlive() const { return alive_; }
    int getKind() const { return kind_; }
    eng::Node* getTarget() const { return target_; }
    /// The record of the current placement; null before the first.
    const EnnemiData* getData() const { return data_; }

protected:
    bool alive_ = false;
    int kind_;
    eng::Node* target_ = nullptr;
    const EnnemiData* data_ = nullptr;
};
