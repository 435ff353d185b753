#pragma once
// Every explosion of the game: the hero's landing, a kamikaze, a barrel or a
// mine, a grenade or a rocket. Going off adds, for `lifetime` frames, a circular
// sensor fixture to the exploding object's body; whatever touches it asks the
// sensor for its power at its own position and takes damage by its own rules.
// It also plays the explosion clip and sound, shakes the camera and flashes
// the screen.
//
// The sensor fixture's size follows the whole-metre rule of extra circles
// (PhysicNode::addCircle): a radius value of 250 gives a 3.5 m (112-pixel)
// circle. The power still falls off over the full radius, in pixels.
//
// States: idle (0) -> createSensor -> exploding (1), fixture present for
// `lifetime` updates -> fixture gone; done (2) when the clip had already
// finished by then, else still 1 -> reset -> idle.
#include "base/Types.h"

class Collider;
class MovieClip;
class PhysicNode;

class ExplosiveSensor {
public:
    enum STATE { STATE_IDLE = 0, STATE_EXPLODING = 1, STATE_DONE = 2 };

    /// Frames every sensor of the game stays present.
    static constexpr int DEFAULT_LIFETIME = 8;
    /// Camera shake strength of every explosion.
    static constexpr float SHAKE_FORCE = 2.f;

    /// `node` carries the fixture and `collider` is named in it (neither owned);
    /// `clip` (not owned, may be null) is hidden, stopped, not looping and hides
    /// itself at its end. `radius` in pixels; `disableAtEnd` parks the body when
    /// the lifetime ends.
    ExplosiveSensor(PhysicNode* node, Collider* collider, int lifetime, MovieClip* clip, float radius,
                    float powerFactor, bool disableAtEnd);
    virtual ~ExplosiveSensor() = default;
    ExplosiveSensor(const ExplosiveSensor&) = delete;
    ExplosiveSensor& operator=(const ExplosiveSensor&) = delete;

    /// Goes off: fixture, clip, shake, WHITE_FLASH, sound.
    virtual void createSensor();
    /// Destroys the node's explosion-sensor fixtures.
    virtual void destroySensor();

    /// Owners call it once per frame: drives the clip and counts the lifetime down.
    void update(float dt);
    /// Back to idle (fixture destroyed if any); the clip is hidden.
    void reset();
    void hideAnime();

    /// (radius - distance) × power factor at `point` (pixels), never below 0.
    float getPower(const eng::Vec2& point);
    /// The carrying body's position, pixels.
    const eng::Vec2& getPosition();
    Collider* getCollider() const { return collider_; }
    int getState() const { return state_; }
    int getRemainingFrames() const { return remainingFrames_; }
    int getLifetime() const { return lifetime_; }
    float getRadius() const { return radius_; }
    float getPowerFactor() const { return powerFactor_; }
    MovieClip* getClip() const { return clip_; }
    PhysicNode* getNode() const { return node_; }
    /// Whether the sensor fixture is on the body now.
    bool hasFixture() const { return fixturePresent_; }

private:
    PhysicNode* node_;
    Collider* collider_;
    int remainingFrames_ = 0;
    int lifetime_;
    MovieClip* clip_;
    int state_ = STATE_IDLE;
    float radius_;
    float powerFactor_;
    bool disableAtEnd_;
    bool fixturePresent_ = false;
};
