#pragma once
// The thin root of every enemy: alive flag and kind. (The behaviour lives in
// MovingEnnemy; this header holds what the sight sensors read.)
#include "physics/Collider.h"

class Ennemy : public Collider {
public:
    enum ENNEMY_TYPE {
        ENNEMY_HUMAN = 1,
        ENNEMY_ROBOT = 2,
        ENNEMY_FLYING_ROBOT = 3,
        ENNEMY_KAMIKAZE = 4,
    };

    explicit Ennemy(int kind) : kind_(kind) {}

    /// Dead enemies are looked through by the enemies' sight rays.
    bool isAlive() const { return alive_; }
    int getKind() const { return kind_; }

protected:
    bool alive_ = false;
    int kind_;
};
