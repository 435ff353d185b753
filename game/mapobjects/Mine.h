#pragma once
// An explosive that goes off a fifth of a second after anything touches it:
// the hero, an enemy, a bullet. Contacts come on every frame of touching, so
// each of them sets the fuse back to the full delay and the mine goes off that
// long after the last frame it was touched. A hard landing does not set it off.
#include "mapobjects/Explosive.h"

class Mine : public Explosive {
public:
    /// Seconds from the last touch to the blast.
    static constexpr float FUSE = 0.2f;

    /// A parked mine of `data`; it counts in the destroyed-elements statistic.
    Mine(eng::Node* layer, b2World* world, const ElementData* data, Explosion* explosion);
    ~Mine() override;

    /// As any element; then the hero, an enemy or a bullet arms it.
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
};
