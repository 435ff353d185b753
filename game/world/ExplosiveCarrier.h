#pragma once
// A collider that carries an explosion sensor: grenades and rockets,
// kamikazes, explosive elements. Whatever the sensor's fixture touches asks
// the carrier for the sensor to read its power (ground blocks do, for one).
class ExplosiveSensor;

class ExplosiveCarrier {
public:
    virtual ~ExplosiveCarrier() = default;
    /// The explosion sensor on this object's body (never null for a carrier).
    virtual ExplosiveSensor* getSensor() = 0;
};
