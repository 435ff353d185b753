#pragma once
// A crate of the reward scene's wall: an explosive that stands where it is put,
// its body off, until its fuse runs out. It belongs to the scene's own world
// and layer, never to the camera's view of the game world, and it is not a
// prop of a run: it never counts in the destroyed-elements statistic.
#include "mapobjects/Explosive.h"

class RewardCrate : public Explosive {
public:
    RewardCrate(eng::Node* layer, b2World* world, const ElementData* data, Explosion* explosion);

    /// Standing at (x, y) of the scene, shown, whole, body off.
    void place(const eng::Vec2& position);
    /// Burns the fuse and drives the blast; the body, once a blast turned it on, moves its picture.
    void update(float dt) override;
};
