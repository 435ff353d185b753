#pragma once
// A thrown grenade: a round, spinning body that falls, bounces off whatever
// it meets and goes off when its 0.8 s fuse runs out, blinking red all the
// while. No shell, no muzzle flash.
#include "weapons/Grenade.h"

namespace eng {
class Action;
}

class HandGrenade : public Grenade {
public:
    static constexpr const char* FRAME = "bullets/grenade.png";
    static constexpr float SCALE = 1.2f;
    static constexpr int DIAMETER = 24;        ///< body, pixels
    static constexpr float FUSE = 0.8f;        ///< seconds
    static constexpr float RADIUS = 200.f;     ///< explosion, pixels
    static constexpr float BLINK_TIME = 0.2f;  ///< seconds to red, and as many back to white

    HandGrenade(eng::Node* layer, b2World* world);
    ~HandGrenade() override;

    /// Thrown: a random spin and the red blink.
    void fire(float angle, float speed, int gunType) override;
    /// Off also ends the blink.
    void setEnabled(bool on) override;
    bool showShell() const override { return false; }
    bool showMuzzle() const override { return false; }

    eng::Action* getBlink() const { return blink_; }

private:
    static BulletDef definition();

    eng::Action* blink_ = nullptr;  ///< retained; run again at every throw
};
