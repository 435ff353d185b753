#pragma once
// The common part of the projectiles that explode: the hand grenade, the
// launched grenade and the rocket. Each carries an explosion sensor on its own
// body; when its fuse runs out (or, for some kinds, when it hits something)
// it goes off: the sensor plays the blast and, for a few frames, lets every
// block, enemy and prop it touches read its power. The body itself harms
// nothing.
//
// States: never fired (0) -> flying (1) -> exploded (2) -> finished (3, then
// disabled). A grenade that leaves the camera in any state is disabled and
// goes back to the pool.
//
// Units: fuse in seconds, explosion radius in pixels (the power falls off
// over it; the sensor's own circle follows the whole-metre rule of extra
// circles, see ExplosiveSensor).
#include "weapons/Bullet.h"
#include "world/ExplosiveCarrier.h"

class ExplosiveSensor;
class MovieClip;

class Grenade : public Bullet, public ExplosiveCarrier {
public:
    enum STATE { STATE_NEVER_FIRED = 0, STATE_FLYING = 1, STATE_EXPLODED = 2, STATE_FINISHED = 3 };

    /// The explosion clip of every grenade and rocket.
    static constexpr const char* EXPLOSION_CLIP = "anims/explosion/boum_%d.png";
    static constexpr int EXPLOSION_FRAMES = 18;
    static constexpr float EXPLOSION_RATE = 30.f;  ///< frames per second
    static constexpr float EXPLOSION_SCALE = 2.f;
    static constexpr int EXPLOSION_Z = 100;
    static constexpr float EXPLOSION_POWER_FACTOR = 1.f;

    ~Grenade() override;

    /// On: flying with a fresh fuse. Off: also puts the sensor back to idle.
    void setEnabled(bool on) override;
    /// While the camera sees it and it flies or its blast plays; otherwise it disables itself.
    bool isEnabled() override;
    /// Follows the body, drives the sensor, burns the fuse; goes off when the fuse is out,
    /// and finishes once the blast is over.
    void update(float dt) override;

    // --- ExplosiveCarrier --------------------------------------------------------------
    ExplosiveSensor* getSensor() override { return sensor_; }

    int getState() const { return state_; }
    float getFuse() const { return fuse_; }
    float getFuseTimer() const { return fuseTimer_; }
    float getExplosionRadius() const { return radius_; }
    MovieClip* getExplosionClip() const { return clip_; }

protected:
    /// A parked grenade of `bulletType` built as `def`, with its fuse (seconds) and explosion
    /// radius (pixels); the sensor is made at once (initSensor).
    Grenade(eng::Node* layer, b2World* world, int bulletType, const BulletDef& def, float fuse, float radius);

    /// The explosion clip on the layer and the sensor on the body, with this grenade as the
    /// collider the things hit see; the sensor parks the body when its lifetime ends.
    void initSensor();
    /// Goes off: sensor, clip, sound, shake and flash; the body stops and the sprite hides.
    virtual void explode();
    /// Whether touching a thing of this collision type sets off a flying grenade that
    /// explodes on impact: ground, hero, enemies, props and vehicles.
    static bool explodesOnContactWith(int collisionType);

    ExplosiveSensor* sensor_ = nullptr;  ///< owned
    MovieClip* clip_ = nullptr;          ///< retained; a child of the layer
    int state_ = STATE_NEVER_FIRED;
    float fuseTimer_ = 0.f;
    float fuse_;
    float radius_;
};
