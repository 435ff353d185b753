#pragma once
// An element that explodes: when it is destroyed (bullets, a vehicle, another
// blast), when it lands hard on the ground or an enemy, or when a fuse set by
// makeExplode runs out. Its blast is an explosion sensor on its own body
// (fixture 100) whose power, the record's "power" per pixel short of its
// "radius", hurts the hero, enemies, ground blocks and other elements it
// touches; other explosives it destroys go off in turn, so barrels set each
// other off in chains.
//
// Going off: blast fixture, clip, shake, flash and sound; debris of its own
// frame; the sprite hides. The body stays on while the blast lasts (8 frames),
// then the sensor turns it off. It goes back to its pool once behind the
// camera (or at once, were the clip over when the blast ends).
//
// Units: speeds in metres per second, the fuse in seconds, radius in pixels.
#include "mapobjects/Element.h"
#include "world/ExplosiveCarrier.h"

class MovieClip;

class Explosive : public Element, public ExplosiveCarrier {
public:
    /// The blast's clip.
    static constexpr const char* EXPLOSION_CLIP = "anims/explosion/boum_%d.png";
    static constexpr int EXPLOSION_FRAMES = 18;
    static constexpr float EXPLOSION_RATE = 30.f;  ///< frames per second
    static constexpr float EXPLOSION_SCALE = 4.f;
    static constexpr int EXPLOSION_Z = 100;
    /// A fall faster than this (downwards, m/s) ends in a blast on ground or an enemy.
    static constexpr float HARD_LANDING_SPEED = -20.f;

    /// A parked explosive of `data` (its "radius" and "power" make the blast); `countsInStats`:
    /// destroying it counts in the destroyed-elements statistic and the run's exploded elements
    /// (pooled ones do; the reward scene's crates do not).
    Explosive(eng::Node* layer, b2World* world, const ElementData* data, Explosion* explosion, bool countsInStats);
    ~Explosive() override;

    /// Burns the fuse, drives the blast, notes the fall, then as any element.
    void update(float dt) override;
    /// Parked, with no fall noted, no fuse burning and the blast back to idle.
    void reset() override;
    /// As any element; then, after a hard fall, touching ground or an enemy sets it off.
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    /// A bullet costs a point unless it met the blast's fixture.
    bool handleBullet(int ownFixtureId) override;
    /// Goes off (counted in the statistic when it counts there).
    void destroy() override;

    /// The blast itself: sensor, debris, sprite hidden; counted in the run's summary.
    void explosion();
    /// Goes off `delay` seconds from now (a later call sets the fuse anew; 0 or less: at once);
    /// ignored once gone off.
    void makeExplode(float delay);

    // --- ExplosiveCarrier --------------------------------------------------------------
    ExplosiveSensor* getSensor() override { return sensor_; }

    /// Seconds left before a set fuse sets it off (0: none burning).
    float getFuse() const { return fuse_; }
    /// The fastest downward speed since it was last parked (m/s, negative down).
    float getLowestSpeedY() const { return lowestSpeedY_; }
    MovieClip* getClip() const { return clip_; }

protected:
    float lowestSpeedY_ = 0.f;
    MovieClip* clip_ = nullptr;          ///< retained; a child of the layer
    ExplosiveSensor* sensor_ = nullptr;  ///< owned
    float fuse_ = 0.f;
    bool countsInStats_;
};
