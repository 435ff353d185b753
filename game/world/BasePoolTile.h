#pragma once
// A pooled block sprite that the tile pool lends to ground blocks: an
// ordinary or special ground tile (with a body) or a background tile.
#include <string>

#include "base/Types.h"

class TileInPool;

class BasePoolTile {
public:
    explicit BasePoolTile(int type) : type_(type) {}
    virtual ~BasePoolTile() = default;
    BasePoolTile(const BasePoolTile&) = delete;
    BasePoolTile& operator=(const BasePoolTile&) = delete;

    /// World position, pixels.
    virtual void setPosition(float x, float y) = 0;
    virtual eng::Vec2 getPosition() = 0;
    /// Shown (with its body on) or parked.
    virtual void setEnabled(bool on) = 0;
    /// Shows the sprite of another autotile suffix ("_42"...).
    virtual void setTileName(const std::string& suffix) = 0;
    /// The ground tile behind this pointer, or null for a background tile.
    virtual TileInPool* asTileInPool() { return nullptr; }

    /// Block kind id (0 background, 1 ordinary ground, 2 and more special blocks).
    int getType() const { return type_; }

protected:
    int type_;
};
