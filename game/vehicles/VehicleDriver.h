#pragma once
// What a vehicle needs of whoever rides it (the hero): his entity, which the
// vehicle carries and animates; his weapon, gun and aim orientation, which a
// vehicle's own weapon borrows; the skeleton explosion that blows a wrecked
// vehicle apart; and the vehicle crate's request for a vehicle, passed on
// when the vehicle itself runs into one (a rider already riding ignores it).
class Gun;
class SkeletonExplosion;
class SpineEntity;
class WeaponDescriptor;

class VehicleDriver {
public:
    virtual ~VehicleDriver() = default;
    virtual SpineEntity* getEntity() = 0;
    /// The weapon carried, in the player data; may be null.
    virtual const WeaponDescriptor* getCurrentWeapon() const = 0;
    virtual SkeletonExplosion* getExplosion() = 0;
    virtual void switchVehicle() = 0;
    virtual Gun* getGun() const = 0;
    /// Turns the arms and gun, degrees.
    virtual void setShootOrientation(float degrees) = 0;
};
