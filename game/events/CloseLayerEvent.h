#pragma once
#include "events/BaseEvent.h"

namespace eng {
class Layer;
}

/// CLOSE_LAYER: a screen layer has just been closed (already removed from its parent).
class CloseLayerEvent : public BaseEvent {
public:
    explicit CloseLayerEvent(eng::Layer* layer) : BaseEvent(CLOSE_LAYER), layer_(layer) {}
    eng::Layer* getLayer() const { return layer_; }

private:
    eng::Layer* layer_;
};
