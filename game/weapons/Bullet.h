#pragma once
// One pooled projectile of the game: the common part of the straight bullet,
// the two grenades and the rocket. A gun takes it from the BulletsPool,
// enables it, gives it the gun's collision filter, puts it at the muzzle and
// fires it; it flies until it hits something or leaves the camera, then
// disables itself and the pool takes it back. What a hit does to the thing
// hit is that thing's business: a projectile only disappears or explodes.
//
// Units: positions in world pixels; the shoot angle in radians from straight
// up towards the right (0 up, pi/2 straight ahead), the projectile moving
// along (sin, cos); the speed factor is the weapon's "bulletForce", used as a
// Box2D impulse (kg m/s) and, for bullets and rockets, as the top speed (m/s).
#include <box2d/box2d.h>

#include "base/Types.h"
#include "physics/Collider.h"

namespace eng {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace eng
class PhysicNode;

/// How a kind of projectile is built: its picture and its body.
struct BulletDef {
    const char* frame = "";               ///< sprite frame of the sheet
    float scale = 1.f;                    ///< sprite scale
    int zOrder = 0;                       ///< on the pool's layer
    eng::Vec2 anchor{0.5f, 0.5f};         ///< sprite anchor (the body sits at it)
    bool circle = false;                  ///< a circle body, else a box
    int width = -1;                       ///< box, pixels (-1: the sprite's unscaled content width)
    int height = -1;                      ///< box, pixels (-1: the sprite's unscaled content height)
    int diameter = 0;                     ///< circle, pixels
    float density = 50.f;                 ///< kg per square metre
    float friction = 0.f;
    float restitution = 0.f;
    bool gravity = false;                 ///< falls under the world's gravity
    bool rotates = false;                 ///< the body turns (and the sprite with it)
    unsigned short category = Collider::COLLISION_PLAYER_BULLET;  ///< filter until a gun sets its own
    unsigned short mask = Collider::MASK_ALL;
};

class Bullet : public Collider {
public:
    enum BULLET_TYPE {
        BULLET_STANDARD = 0,
        BULLET_HAND_GRENADE = 1,
        BULLET_GRENADE_LAUNCHED = 2,
        BULLET_ROCKET = 3,
    };
    /// Number of projectile kinds (types 0 to BULLET_TYPE_COUNT - 1).
    static constexpr int BULLET_TYPE_COUNT = 4;
    /// How far outside the screen a projectile still flies, pixels on each side.
    static constexpr float VISIBILITY_MARGIN = 100.f;
    /// Where a disabled projectile waits, pixels.
    static constexpr float PARKED = -1000.f;

    static bool isBulletType(int type) { return type >= 0 && type < BULLET_TYPE_COUNT; }

    ~Bullet() override;

    // --- Collider ---------------------------------------------------------------------
    /// The base does nothing: each kind decides what ends its flight.
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    /// The category of the gun that fired it (COLLISION_PLAYER_BULLET before any shot).
    int getCollisionType() override { return collisionType_; }
    /// While the body is enabled.
    bool isCollisionActive() override;

    /// Enables it, remembers angle, speed factor and gun type, gives it an impulse of
    /// the speed factor along the angle and turns the sprite to the angle.
    virtual void fire(float angle, float speed, int gunType);
    /// Still in flight: the sprite is shown. The pool takes back a projectile that is not.
    virtual bool isEnabled();
    /// Once per frame while in flight: the sprite follows the body; out of the camera's
    /// sight (with the margin) it disables itself.
    virtual void update(float dt);
    /// The body's filter; the category becomes the collision type.
    virtual void setCollisionFilter(unsigned short category, unsigned short mask);
    /// On: body enabled, sprite shown. Off: body disabled and parked, sprite hidden.
    virtual void setEnabled(bool on);
    /// Whether a gun ejects a shell / shows its muzzle flash for this kind.
    virtual bool showShell() const = 0;
    virtual bool showMuzzle() const = 0;

    /// Moves the body (and sprite) to (x, y) pixels.
    void setPosition(float x, float y);
    /// Where it is now, pixels.
    const eng::Vec2& getPosition();
    /// Where the last setPosition put it (the muzzle of the shot), pixels.
    const eng::Vec2& getLaunchPosition() const { return lastPosition_; }
    float getShootAngle() const { return angle_; }
    float getSpeed() const { return speed_; }
    int getBulletType() const { return bulletType_; }
    /// The gun type of the last shot (a weapon's 1-based position; 0 for enemies).
    int getGunType() const { return gunType_; }
    PhysicNode* getPhysic() const { return physic_; }
    eng::Sprite* getSprite() const { return sprite_; }
    eng::Node* getLayer() const { return layer_; }

protected:
    /// A disabled projectile of `bulletType` on `layer` in `world`, built as `def` says.
    Bullet(eng::Node* layer, b2World* world, int bulletType, const BulletDef& def);

    /// The sprite follows the body; false (and disabled) once the camera no longer sees it.
    bool followBody();
    /// Whether the camera sees the projectile with the margin (always, without a camera).
    bool isSeen();
    /// A further impulse of the speed factor times `burst` along the angle, and speed caps
    /// of the speed factor along each axis: the projectile flies straight at its top speed.
    void launchAtTopSpeed(float burst);
    /// An impulse of the speed factor along the angle (keeps a capped projectile at its top speed).
    void push();
    /// A stopped emitter read from `file`, showing the sheet frame `frame`, added to
    /// `parent` (a particle batch of the same texture) or else to the layer at `zOrder`;
    /// null (logged) when the file cannot be used. Retained: release it with the projectile.
    eng::ParticleSystem* makeEmitter(const char* file, const char* frame, eng::Node* parent, int zOrder);
    /// Takes an emitter made by makeEmitter off the scene and releases it.
    static void dropEmitter(eng::ParticleSystem*& emitter);

    PhysicNode* physic_ = nullptr;  ///< owned
    eng::Sprite* sprite_ = nullptr; ///< retained; a child of the layer
    eng::Node* layer_;
    float angle_ = 0.f;
    float speed_ = 0.f;
    eng::Vec2 margin_{VISIBILITY_MARGIN, VISIBILITY_MARGIN};
    eng::Vec2 lastPosition_;
    int collisionType_ = COLLISION_PLAYER_BULLET;
    int bulletType_;
    int gunType_ = 0;
};
