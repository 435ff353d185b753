#pragma once
// The hero never aims by hand: an aim picks the nearest visible living enemy
// ahead of him, draws a pulsing crosshair on it and gives the angle his gun
// fires at. The hero owns three: a default aim with a small random spread, one
// without spread for rockets, and the grenade launcher's, which lifts its aim
// point for far targets so that launched grenades arc onto them.
//
// The search runs on one frame in six; between searches the shoot angle and
// the aim point stay, and only the crosshair follows the living target.
//
// Units: positions in world pixels; the shoot angle in radians from straight
// up towards the right (0 up, pi/2 straight ahead), a shot at angle a moving
// along (sin a, cos a).
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "base/Types.h"
#include "physics/EnemyRaySensor.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
class Ennemy;
class EnnemisPool;
class PhysicNode;

class AutoAim {
public:
    /// The crosshair's sheet frame unless the ambiance names another.
    static constexpr const char* DEFAULT_CROSSHAIR = "crosshair.png";
    /// The crosshair's z order on the world layer.
    static constexpr int CROSSHAIR_Z = 500;
    /// Frames counted between two searches: the search runs when the counter has passed this.
    static constexpr int SEARCH_WAIT = 4;
    /// Without a target the gun aims this far ahead of the body, at muzzle height, pixels.
    static constexpr float DEFAULT_AIM_DISTANCE = 400.f;
    /// Nothing farther than this many screen widths is ever a target.
    static constexpr float MAX_DISTANCE_SCREENS = 10.f;
    /// The crosshair's pulse: scale units per second, and the scales it turns at.
    static constexpr float PULSE_SPEED = 10.f;
    static constexpr float PULSE_MIN = 0.5f;
    static constexpr float PULSE_MAX = 2.5f;
    /// The spread: k / 180 × PI − SPREAD_OFFSET radians, k a pseudo-random 0..SPREAD_STEPS − 1
    /// (−2.5, −1.5, −0.5, +0.5 or +1.5 degrees).
    static constexpr int SPREAD_STEPS = 5;
    static constexpr float SPREAD_OFFSET = 0.0436332f;
    static constexpr float PI = 3.14159f;

    /// An aim whose crosshair goes on `layer` (the world layer; may be null), showing the
    /// default crosshair (hidden until a target is found). `spread` adds the random deviation.
    AutoAim(eng::Node* layer, b2World* world, bool spread);
    virtual ~AutoAim();
    AutoAim(const AutoAim&) = delete;
    AutoAim& operator=(const AutoAim&) = delete;

    /// Shows the sheet frame `frameName` as the crosshair (the sprite is made again only
    /// when the name changes). A frame the sheets lack is logged and leaves no crosshair.
    void setCrosshair(const std::string& frameName);
    void setDefaultCrosshair();

    /// Once per frame through the hero: the crosshair follows and pulses; with a weapon,
    /// one frame in six searches `enemies` (in their order) from `body`, whose muzzle is
    /// `gunYOffset` pixels above it, and sets the aim point and the shoot angle.
    void update(float dt, bool hasWeapon, float gunYOffset, PhysicNode* body, const std::vector<Ennemy*>& enemies);
    /// The same over the enemies placed by `pool` (none when it is null).
    void update(float dt, bool hasWeapon, float gunYOffset, PhysicNode* body, EnnemisPool* pool);
    /// Crosshair hidden at scale 1 pulsing up, search counter 0, no target.
    void reset();

    /// The angle the gun fires at now, radians (pi/2, straight ahead, before the first search).
    float getShootAngle() const { return shootAngle_; }
    /// Where the gun aims now: the target's aimed point, or the default point ahead.
    const eng::Vec2& getTargetPos() const { return aimPoint_; }
    /// The last search found an enemy and it is still alive.
    bool hasTarget() const;
    /// The enemy of the last search, null when none (it may have died since: see hasTarget).
    Ennemy* getTarget() const { return target_; }
    bool hasSpread() const { return spread_; }
    eng::Sprite* getCrosshair() const { return crosshair_; }
    const std::string& getCrosshairName() const { return crosshairName_; }
    float getCrosshairScale() const { return crosshairScale_; }
    int getSearchCounter() const { return searchCounter_; }

protected:
    /// After a search, before the angle is computed: `distance` is the target's distance
    /// from the body (pixels), 0 without a target. The base aims straight at the point.
    virtual void doAim(bool hasTarget, float distance);

    eng::Vec2 aimPoint_;

private:
    /// The search of one frame in six: target, aim point and shoot angle.
    void search(float gunYOffset, PhysicNode* body, const std::vector<Ennemy*>& enemies);

    float shootAngle_;
    eng::Sprite* crosshair_ = nullptr;  ///< retained; a child of the layer
    std::string crosshairName_;
    float crosshairScale_ = 1.f;
    float pulseDirection_ = 1.f;
    int searchCounter_ = 0;
    Ennemy* target_ = nullptr;
    bool spread_;
    EnemyRaySensor sight_;
    eng::Node* layer_;
};

/// The grenade launcher's aim: no spread, and a far target (beyond FAR_DISTANCE) is aimed
/// at LOB_RISE pixels above it so that the launched grenade's arc comes down on it.
class GrenadeLauncherAutoAim : public AutoAim {
public:
    static constexpr float FAR_DISTANCE = 400.f;  ///< pixels
    static constexpr float LOB_RISE = 120.f;      ///< pixels

    GrenadeLauncherAutoAim(eng::Node* layer, b2World* world);

protected:
    void doAim(bool hasTarget, float distance) override;
};
