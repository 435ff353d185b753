#pragma once
// The camera: an engine follow action run on the world layer that moves the
// layer so the hero stays near a fixed point of the screen. The layer follows
// like a damped spring, runs ahead downwards while the hero falls, never goes
// above y = 0 (the view never sinks below the bottom of the world), and
// shakes on shots and explosions. It also answers, for the whole game,
// whether a point of the world is on screen.
//
// Units: positions in world pixels, the camera's velocity in pixels per
// second; the hero's vertical speed in metres per second.
#include "actions/Follow.h"
#include "player/CameraView.h"

class WorldHero;

class PlayerCamera : public eng::Follow {
public:
    /// Most shake kicks that can wait at once (each shake schedules one, 0.1 s on).
    static constexpr int MAX_PENDING_SHAKES = 16;
    /// Delay between the two kicks of one shake, seconds.
    static constexpr float SHAKE_INTERVAL = 0.1f;
    /// Vertical speed below which the hero counts as falling, m/s.
    static constexpr float FALLING_SPEED = -2.f;

    /// A camera following `followed` (the hero; when it is a WorldHero its body's
    /// vertical speed drives the look-ahead). An empty `rect` means no bounds.
    /// Becomes the instance. Autoreleased, like every action.
    static PlayerCamera* create(eng::Node* followed, const eng::Rect& rect = eng::Rect());
    /// The same for a hero given through its world interface.
    static PlayerCamera* create(WorldHero* hero, const eng::Rect& rect = eng::Rect());
    /// The camera created last (null before the first, or once it is gone).
    static PlayerCamera* getInstance();

    ~PlayerCamera() override;
    PlayerCamera* clone() const override;

    /// Copies the offset and the spring values from the game data's gameplay section.
    void setOffset();
    /// Sets the offset directly (pixels: where the hero sits relative to the screen centre).
    void setOffset(const eng::Vec2& offset) { offset_ = offset; }
    const eng::Vec2& getOffset() const { return offset_; }
    /// The spring: velocity multiplier per frame, stiffness, shake multiplier, fall look-ahead.
    void setParameters(float friction, float forceCoef, float shakeForce, float fallingFactor);
    void setHero(WorldHero* hero) { hero_ = hero; }

    void startWithTarget(eng::Node* target) override;
    void step(float dt) override;
    /// Puts the moved layer at the followed node's position; the spring brings it to its place.
    void reset();

    /// Two kicks 0.1 s apart in random directions, of strength `force` × the shake multiplier
    /// (half that while the reduced-flash setting is on).
    void shakeScreen(float force);
    void doShakeScreen();
    /// The spring force pulling `to` towards `from`: stiffness × (to − from).
    eng::Vec2 forceToDistance(const eng::Vec2& from, const eng::Vec2& to) const;

    // --- visibility (world pixels) ----------------------------------------------
    /// The edges now (valid until the layer or the hero moves).
    CameraView getView() const;
    float getLeft(float x) const;
    float getRight(float x) const;
    float getTop(float y) const;
    float getBottom(float y) const;
    /// Inside the screen widened by `size` on each side.
    bool isVisible(const eng::Vec2& point, const eng::Vec2& size) const;
    /// Inside the screen widened by the rectangle's min x, max x, min y and max y.
    bool isVisibleWithRect(const eng::Vec2& point, const eng::Rect& rect) const;
    bool isOnLeft(const eng::Vec2& point, const eng::Vec2& size) const;
    bool isOnRight(const eng::Vec2& point, const eng::Vec2& size) const;
    /// Within `interval` pixels right of the screen's right edge.
    bool isOnRightWithInterval(const eng::Vec2& point, float interval) const;

    const eng::Vec2& getVelocity() const { return velocity_; }
    void setVelocity(const eng::Vec2& v) { velocity_ = v; }
    const eng::Vec2& getForce() const { return force_; }
    /// The layer position the last step started from.
    const eng::Vec2& getStepTarget() const { return stepTarget_; }
    float getShakeForce() const { return shakeForce_; }
    int getPendingShakes() const { return pendingCount_; }

protected:
    PlayerCamera() = default;
    bool initCamera(eng::Node* followed, WorldHero* hero, const eng::Rect& rect);

private:
    float heroY() const;

    WorldHero* hero_ = nullptr;
    eng::Vec2 velocity_;
    eng::Vec2 force_;
    eng::Vec2 offset_;
    eng::Vec2 stepTarget_;
    float shakeForce_ = 0.f;

    float friction_ = 0.8f;
    float forceCoef_ = 0.1f;
    float shakeMultiplier_ = 4.f;
    float fallingFactor_ = 2.f;

    /// Seconds left before each waiting second kick (a fixed ring: shaking never allocates).
    float pending_[MAX_PENDING_SHAKES] = {};
    int pendingCount_ = 0;
};
