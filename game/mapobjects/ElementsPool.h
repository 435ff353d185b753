#pragma once
// The elements placed by level chunks: props, explosive barrels and mines.
// Built once with the gameplay scene: eight for every record of the game
// data's "elements" section, each built by the record's kind (a plain element,
// an explosive, a mine) and only ever playing that record, all parked. A
// request takes the first parked element of that record; one made while all
// eight are placed, or for no record, places nothing.
//
// A record of a kind no element has (outside 0 to 3) is skipped with a log line;
// one whose sprite frame the sheets lack is built with an empty sprite (also
// logged). A pool without a world builds nothing.
#include <box2d/box2d.h>

#include <vector>

#include "mapobjects/ObjectsPool.h"

namespace eng {
class Node;
}
class Element;
class ElementData;
class ElementsData;
class Explosion;
class MapObject;
class ObjectData;

class ElementsPool : public ObjectsPool {
public:
    /// Elements built for every "elements" record.
    static constexpr int ELEMENTS_PER_RECORD = 8;

    /// Builds the elements of the game data's "elements" section on `layer` in `world`;
    /// `explosion` (not owned, may be null) throws the debris of every element.
    ElementsPool(eng::Node* layer, b2World* world, Explosion* explosion);
    /// The same for the records of `records` (not owned; they must outlive the pool).
    ElementsPool(eng::Node* layer, b2World* world, Explosion* explosion, const ElementsData* records);
    ~ElementsPool() override;

    /// Places an element of that "elements" record at (x, y) pixels; null when none can play it.
    virtual Element* spawnElement(const ElementData* data, float x, float y);

    /// Every element, placed or not, in the order they were built.
    const std::vector<Element*>& getElements() const { return elements_; }

protected:
    /// Only an element built for a record of the same id.
    bool isEligible(const ObjectData* data, MapObject* object) override;

private:
    void build(const ElementsData* records);
    /// Builds `count` elements of `data`, each parked and free.
    void initPool(const ElementData* data, int count);
    /// A new parked element of `data`'s kind; null for a kind no element has.
    Element* makeElement(const ElementData* data);

    Explosion* explosion_;
    std::vector<Element*> elements_;  ///< owned
};
