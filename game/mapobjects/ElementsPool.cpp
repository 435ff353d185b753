/*
 * Builds a fixed stock of elements from the records up front and serves spawn requests from it.
 * Both constructors pass their records to build, which filters them and has initPool make, park
 * and free the elements. After that the base class moves them between its free and placed lists,
 * asking isEligible which one fits, while elements_ owns them throughout.
 */
#include "mapobjects/ElementsPool.h"

#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/ObjectData.h"
#include "data/ObjectsData.h"
#include "mapobjects/Element.h"
#include "mapobjects/Explosive.h"
#include "mapobjects/Mine.h"

ElementsPool::ElementsPool(eng::Node* layer, b2World* world, Explosion* explosion)
    : ObjectsPool(layer, world), explosion_(explosion) {
    build(Gamedata::getInstance()->getElementsData());
}

ElementsPool::ElementsPool(eng::Node* layer, b2World* world, Explosion* explosion, const ElementsData* records)
    : ObjectsPool(layer, world), explosion_(explosion) {
    build(records);
}

ElementsPool::~ElementsPool() {
    // The base class lists point at these same objects, placed or free, so each is deleted once,
    // here.
    for (Element* element : elements_) delete element;
}

void ElementsPool::build(const ElementsData* records) {
    if (!world_ || !records) return;  // a stand-in pool
    // Ten records reserve room for 80 elements; skipped records merely leave some of it unused.
    const std::size_t total = records->size() * static_cast<std::size_t>(ELEMENTS_PER_RECORD);
    reserve(total);
    elements_.reserve(total);
    for (const auto& entry : *records) {
        const auto* data = static_cast<const ElementData*>(entry.second);
        if (!data) continue;
        if (data->getType() < Element::ELEMENT_TRANSPARENT || data->getType() > Element::ELEMENT_MINE) {
            eng::logWarning("elements record %d: kind %d is no element's (0 to 3), skipped", data->getId(),
                            data->getType());
            continue;
        }
        // Only a warning: the record is still built below.
        if (!eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(data->getSkin()))
            eng::logWarning("elements record %d: sprite frame \"%s\" is missing, its elements show an empty %g x %g "
                            "sprite",
                            data->getId(), data->getSkin().c_str(), Element::DEFAULT_SIZE, Element::DEFAULT_SIZE);
        initPool(data, ELEMENTS_PER_RECORD);
    }
}

Element* ElementsPool::makeElement(const ElementData* data) {
    switch (data->getType()) {
        case Element::ELEMENT_TRANSPARENT:
        case Element::ELEMENT_SOLID:
            return new Element(layer_, world_, data, explosion_);
        case Element::ELEMENT_EXPLOSIVE:
            return new Explosive(layer_, world_, data, explosion_, true);
        case Element::ELEMENT_MINE:
            return new Mine(layer_, world_, data, explosion_);
        default:
            return nullptr;
    }
}

void ElementsPool::initPool(const ElementData* data, int count) {
    for (int i = 0; i < count; ++i) {
        Element* element = makeElement(data);
        if (!element) return;
        elements_.push_back(element);
        // Parking comes before the element is offered as free, since its constructor neither hides
        // the sprite nor switches the body off.
        element->reset();
        addFree(element);
    }
}

bool ElementsPool::isEligible(const ObjectData* data, MapObject* object) {
    if (!data) return false;
    auto* element = dynamic_cast<Element*>(object);
    // Ids are compared, not record pointers, so another record object with the same id also
    // matches.
    return element && element->getId() == data->getId();
}

Element* ElementsPool::spawnElement(const ElementData* data, float x, float y) {
    return dynamic_cast<Element*>(spawn(data, x, y));
}
