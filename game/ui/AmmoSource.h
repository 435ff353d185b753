#pragma once
// What the HUD reads of a gun: the rounds left and the rounds of a full load.
// The HUD reads the hero's own gun; anything else that should fill the gauge
// (a vehicle's weapon, a test's gun) implements this and is given to the HUD.
class AmmoSource {
public:
    /// Rounds left; -1 for a weapon that never runs out.
    virtual int getAmmoCount() const = 0;
    /// Rounds of the last reload (the full gauge); -1 for a weapon that never runs out.
    virtual int getInitialAmmoCount() const = 0;

protected:
    ~AmmoSource() = default;
};
