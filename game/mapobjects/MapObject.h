#pragma once
// Everything a pool of map objects places for a level chunk: crates, elements
// and (later) vehicles. The pools hold this part of each object and cast back
// to the concrete class when they hand one out.
class ObjectData;

class MapObject {
public:
    virtual ~MapObject() = default;
    /// Placed at (x, y) pixels for the record `data`, ready to play.
    virtual void init(float x, float y, const ObjectData* data) = 0;
    /// Once per frame while placed.
    virtual void update(float dt) = 0;
    /// True when the pool may take it back (behind the camera, or used up).
    virtual bool canRespawn() = 0;
    /// Parked: out of play until the next init.
    virtual void reset() = 0;
};
