#pragma once
// A loose prop of a level chunk. (This header holds what the sight sensors
// read; the element's behaviour is added with its pool.)
#include "physics/Collider.h"

class Element : public Collider {
public:
    enum ELEMENT_TYPE {
        ELEMENT_TRANSPARENT = 0,
        ELEMENT_SOLID = 1,
        ELEMENT_EXPLOSIVE = 2,
        ELEMENT_MINE = 3,
    };

    explicit Element(int kind) : kind_(kind) {}

    /// Enemies see through transparent elements.
    bool isTransparent() const { return kind_ == ELEMENT_TRANSPARENT; }
    int getType() const { return kind_; }

protected:
    int kind_;
};
