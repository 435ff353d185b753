#pragma once
// One Box2D body joined to the sprite that follows it.
//
// Units: positions and sizes given here are in pixels (32 pixels a metre);
// the body lives in metres. Velocities and speed limits are in metres per
// second, impulses in kg·m/s, forces in newtons. Categories and masks are the
// collision types of Collider; -1 (0xFFFF) means every category.
//
// The node does not own its body: bodies stay in the world until the world is
// destroyed (objects are pooled for the life of the scene). Every fixture made
// here carries a FixtureUserData (fixture id, collider).
#include <box2d/box2d.h>

#include "base/Types.h"
#include "events/Listener.h"

namespace eng {
class Sprite;
}
class Collider;
class RayCaster;

class PhysicNode : public b2RayCastCallback, public Listener {
public:
    /// Pixels in one metre.
    static constexpr float PTM_RATIO = 32.f;
    /// Metres in one pixel.
    static constexpr float MTP_RATIO = 0.03125f;

    /// A body at the origin with one box fixture of width × height pixels
    /// (exactly -1 takes the sprite's content width / height).
    static PhysicNode* createBox(eng::Sprite* sprite, b2World* world, float density, float friction,
                                 float restitution, bool dynamic, Collider* collider, int width, int height,
                                 unsigned short category, unsigned short mask, int fixtureId, bool rotates,
                                 bool sensor);
    /// A body at the origin with one circle fixture of `diameter` pixels
    /// (radius = diameter / 64 m exactly; a negative diameter takes the sprite's content height).
    static PhysicNode* createCircle(eng::Sprite* sprite, b2World* world, float density, float friction,
                                    float restitution, bool dynamic, Collider* collider, int diameter,
                                    unsigned short category, unsigned short mask, int fixtureId, bool rotates,
                                    bool sensor);

    PhysicNode(b2Body* body, eng::Sprite* sprite, b2World* world, bool rotates);
    ~PhysicNode() override;

    // --- further fixtures --------------------------------------------------------
    /// Box of width × height pixels centred at (offsetX, offsetY) pixels from the origin; never a sensor.
    void addBox(float density, float friction, float restitution, bool unused, int width, int height,
                float offsetX, float offsetY, Collider* collider, int fixtureId, unsigned short category,
                unsigned short mask);
    /// Circle centred at the offset. Its radius is in whole metres: the pixel
    /// diameter divided by 32 in integers, then halved (35 pixels give 0.5 m).
    void addCircle(float density, float friction, float restitution, bool unused, int diameter, float offsetX,
                   float offsetY, Collider* collider, int fixtureId, unsigned short category,
                   unsigned short mask, bool sensor);
    /// Destroys every fixture whose user data carries `fixtureId`.
    void destroyFixture(int fixtureId);

    // --- conversion (shared scratch: copy the result at once) --------------------
    static const b2Vec2& scenaToBoxPosition(float x, float y);
    static const eng::Vec2& boxToscenaPosition(float x, float y);

    /// Once per frame after the world step: sprite follows the body, then the speed clamps.
    void update(float dt);

    // --- motion ---------------------------------------------------------------------
    void applyLinearImpulse(float x, float y);
    void applyForce(float x, float y);
    void applyAngularForce(float impulse);
    /// Speed limits (m/s) used by update; a value <= 0 switches that axis' limit off.
    void setMaxSpeed(float maxX, float maxY);
    float getMaxSpeedX() const { return maxSpeedX_; }
    float getMaxSpeedY() const { return maxSpeedY_; }
    void enableGravity(bool on);
    void setBullet(bool on);
    void setFriction(float friction);
    /// Zero linear velocity; zero angular velocity unless the body is static.
    void reset();
    const b2Vec2& getLastImpulse() const { return lastImpulse_; }

    // --- state ------------------------------------------------------------------------
    /// Moves the sprite to (x, y) pixels and teleports the body there with angle 0.
    void setPosition(float x, float y);
    /// The sprite's position when there is a sprite, else the body's, in pixels.
    const eng::Vec2& getPosition();
    float getSpeedX() const;
    float getSpeedY() const;
    float getSpeed() const;
    bool isFalling() const;    ///< vertical speed < -2 m/s
    bool isInTheAir() const;   ///< |vertical speed| > 2 m/s
    bool isStopped() const;    ///< -1 < vertical speed < 1 m/s
    /// Activates or parks the body; parking also calls reset.
    void setEnabled(bool on);
    bool isEnabled() const;
    void setSensor(bool on);
    /// Category and mask of every fixture; group indexes stay.
    void setCollisionFilter(unsigned short category, unsigned short mask);
    /// Box2D's group index of every fixture: two fixtures of the same negative group never touch.
    void setGroupIndex(short group);
    /// Stores `collider` in the user data of every fixture with this id.
    void setCollider(Collider* collider, int fixtureId);
    /// The collider of the first fixture with user data, else null.
    Collider* getCollider() const;
    void setSprite(eng::Sprite* sprite) { sprite_ = sprite; }
    eng::Sprite* getSprite() const { return sprite_; }
    void setDebugLog(bool on) { debugLog_ = on; }
    b2Body* getBody() const { return body_; }
    b2World* getWorld() const { return world_; }
    bool isRotating() const { return rotates_; }

    // --- ray casts ----------------------------------------------------------------------
    /// Casts a ray between two points (pixels); reports reach `caster` before this returns.
    /// The fixtures of this node's own body are never reported.
    void rayCast(const eng::Vec2& from, const eng::Vec2& to, RayCaster* caster);
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    /// COLLIDER_DESTROYED: forget the destroyed collider in every fixture of the body.
    void notify(BaseEvent& event) override;

private:
    static b2Body* makeBody(b2World* world, bool dynamic, bool rotates, b2BodyDef& def);
    /// A node on a fresh body made by makeBody; keeps the body definition.
    static PhysicNode* makeNode(eng::Sprite* sprite, b2World* world, bool dynamic, bool rotates);
    void attachFixture(b2FixtureDef& def, int fixtureId, Collider* collider);

    b2PolygonShape polygonShape_;
    b2CircleShape circleShape_;
    b2FixtureDef fixtureDef_;
    b2BodyDef bodyDef_;
    b2Body* body_ = nullptr;
    b2World* world_ = nullptr;
    eng::Sprite* sprite_ = nullptr;
    b2Vec2 lastImpulse_{0.f, 0.f};
    float maxSpeedX_ = -1.f;
    float maxSpeedY_ = -1.f;
    bool debugLog_ = false;
    RayCaster* rayCaster_ = nullptr;
    eng::Vec2 position_;
    bool rotates_ = false;
    b2Vec2 transform_{0.f, 0.f};  ///< target of the last setPosition, metres
    /// FixtureUserData::worldId of the world at construction: a collider
    /// destroyed after the world (scene teardown) must not make this node walk
    /// a body that went with it.
    unsigned long worldId_ = 0;
};
