#pragma once
// What the world (ground blocks, chunk layers, the streamer, the camera and
// the enemies) reads of the hero. The Player implements it; tests drive the world with a
// stand-in. Kept narrow on purpose: the world never steers the hero.
#include "base/Types.h"

namespace eng {
class Node;
}
class ExplosiveSensor;

class WorldHero {
public:
    virtual ~WorldHero() = default;

    /// The hero's scene node: the camera follows it, the enemies target it,
    /// and its position (world pixels) is the hero's position.
    virtual eng::Node* getHeroNode() = 0;
    /// Vertical speed of the hero's body, metres per second (falling below -2).
    virtual float getHeroSpeedY() = 0;
    /// True while the death animation plays.
    virtual bool isHeroDying() = 0;
    /// True while the knife is out (the front circle then cuts blocks).
    virtual bool isHeroKnifing() = 0;
    /// The landing explosion carried by the hero's body, or null.
    virtual ExplosiveSensor* getHeroFallSensor() = 0;
    /// Kind of the vehicle ridden (1 jetpack, 2 motorbike, 3 jeep), 0 on foot.
    virtual int getHeroVehicleKind() = 0;
    /// True while the hero hangs under the title's helicopter (nobody may spot him then).
    virtual bool isHeroDemoMode() { return false; }
};
