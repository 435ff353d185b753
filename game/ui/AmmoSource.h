#pragma once
// What the HUD reads of the hero's gun: the rounds left and the rounds of a
// full load. A gun (or whatever stands for it) implements this; the HUD only
// reads it, once a frame, and keeps no other tie to the gun.
class AmmoSource {
public:
    /// Rounds left; -1 for a weapon that never runs out.
    virtual int getAmmoCount() const = 0;
    /// Rounds of the last reload (the full gauge); -1 for a weapon that never runs out.
    virtual int getInitialAmmoCount() const = 0;

protected:
    ~AmmoSource() = default;
};
