/*
 * Puts together one reusable block from a sprite, a physics box and, for kind 1, a possible
 * decoration sprite, and changes its look without building it again. The constructor makes
 * everything and leaves the tile parked. A borrower then picks the frames with setTileName, places
 * the tile and enables it. The physics node carries the position, and the decoration copies the
 * block sprite's. One tint is shared by every tile and is read at the moment of enabling.
 */
#include "world/TileInPool.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "physics/Collider.h"
#include "physics/PhysicNode.h"

namespace {
eng::Color3B& tileColor() {
    static eng::Color3B color = eng::Color3B::white();
    return color;
}
}  // namespace

void TileInPool::setTileColor(const eng::Color3B& color) { tileColor() = color; }
const eng::Color3B& TileInPool::getTileColor() { return tileColor(); }

TileInPool::TileInPool(eng::Node* layer, b2World* world, const std::string& suffix,
                       const TileDescriptor& descriptor)
    : BasePoolTile(descriptor.id), descriptor_(descriptor) {
    frameName_.reserve(descriptor_.basePath.size() + 16);
    scratch_.reserve(48);
    shownSuffix_.reserve(16);
    // Recorded up front so that a first setTileName with the same suffix takes the short path
    // there.
    shownSuffix_.assign(suffix);
    buildFrameName(suffix);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    if (cache->hasSpriteFrame(frameName_)) {
        sprite_ = eng::Sprite::createWithSpriteFrameName(frameName_);
    } else {
        ENG_LOG_REPEATED_WARNING("tile frame \"%s\" is missing", frameName_.c_str());
    }
    if (!sprite_) {
        sprite_ = eng::Sprite::create();
        sprite_->setContentSize(eng::Size((float)FALLBACK_SIZE, (float)FALLBACK_SIZE));
    }
    sprite_->retain();
    // Ground tiles stand still while lent: the world layer keeps their boxes and tests
    // them against the screen without touching the sprites.
    sprite_->setDrawBoxCached(true);
    if (layer) layer->addChild(sprite_, 0);

    int side = (int)sprite_->getContentSize().width;
    if (side <= 0) side = FALLBACK_SIZE;  // a zero-sized box is no body
    node_ = PhysicNode::createBox(sprite_, world, 10.f, descriptor_.friction, 0.f, false, nullptr, side, side,
                                  Collider::COLLISION_GROUND, Collider::MASK_ALL, Collider::MAIN_FIXTURE, false,
                                  false);

    // Whether the tile owns a decoration is settled here: if the first suffix has no decoration
    // frame, decoration_ stays null and setTileName does not add one later. The check leaves the
    // full frame name in scratch_, which the next line uses.
    if (type_ == 1 && decorationFrameFor(suffix)) {
        decoration_ = eng::Sprite::createWithSpriteFrameName(scratch_);
        decorationFound_ = true;
        if (decoration_) {
            decoration_->retain();
            decoration_->setDrawBoxCached(true);
            if (layer) layer->addChild(decoration_, 0);
            decorationAvailable_ = true;
        }
    }
    // Comes last because it uses node_ and sprite_, and hides the decoration only once
    // decorationAvailable_ is set.
    setEnabled(false);
}

TileInPool::~TileInPool() {
    // The node was built around sprite_, so it goes first, while this tile still holds its
    // reference to the sprite.
    delete node_;
    if (decoration_) {
        decoration_->removeFromParent();
        decoration_->release();
    }
    if (sprite_) {
        sprite_->removeFromParent();
        sprite_->release();
    }
}

void TileInPool::buildFrameName(const std::string& suffix) {
    frameName_.assign(descriptor_.basePath);
    frameName_.append(suffix);
    frameName_.append(".png");
}

bool TileInPool::decorationFrameFor(const std::string& suffix) {
    scratch_.assign(DECORATION_PREFIX);
    scratch_.append(suffix);
    scratch_.append(".png");
    return eng::SpriteFrameCache::getInstance()->hasSpriteFrame(scratch_);
}

void TileInPool::setTileName(const std::string& suffix) {
    // The short path still has to restore visibility, since fromDestroy may have hidden the
    // decoration while the suffix stayed the same.
    if (suffix == shownSuffix_) {
        // The frames this suffix names are shown already (the sheets do not change in a run):
        // only the decoration's visibility is set again, as a lookup would set it.
        if (type_ == 1 && decoration_) {
            decoration_->setVisible(decorationFound_);
            decorationAvailable_ = decorationFound_;
        }
        return;
    }
    shownSuffix_.assign(suffix);
    buildFrameName(suffix);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    // When the sheets lack the frame, the sprite keeps the one it had.
    if (eng::SpriteFrame* frame = cache->hasSpriteFrame(frameName_) ? cache->getSpriteFrameByName(frameName_) : nullptr)
        sprite_->setSpriteFrame(frame);
    if (type_ == 1 && decoration_) {
        decorationFound_ = decorationFrameFor(suffix);
        if (decorationFound_) {
            decoration_->setSpriteFrame(cache->getSpriteFrameByName(scratch_));
            decoration_->setVisible(true);
            decorationAvailable_ = true;
        } else {
            decoration_->setVisible(false);
            decorationAvailable_ = false;
        }
    }
}

void TileInPool::setPosition(float x, float y) {
    node_->setPosition(x, y);
    // Reads the sprite's position after the node call instead of using x and y, so both sprites
    // coincide.
    if (decoration_) decoration_->setPosition(sprite_->getPosition());
}

eng::Vec2 TileInPool::getPosition() { return node_->getPosition(); }

void TileInPool::setEnabled(bool on) {
    node_->setEnabled(on);
    sprite_->setVisible(on);
    // Without a decoration frame for the current suffix the decoration is left alone, hidden as
    // setTileName left it.
    if (decoration_ && decorationAvailable_) {
        decoration_->setPosition(sprite_->getPosition());
        decoration_->setVisible(on);
    }
    if (on) {
        // A later setTileColor does not reach a tile already enabled; it takes the new colour the
        // next time it is enabled.
        sprite_->setColor(getTileColor());
        if (decoration_) decoration_->setColor(getTileColor());
    }
}

void TileInPool::fromDestroy() {
    // Only visibility changes: decorationAvailable_ stays as it was, so the next setTileName or
    // setEnabled(true) can show the decoration again.
    if (decoration_) decoration_->setVisible(false);
}

void TileInPool::setCollider(Collider* collider, int fixtureId) { node_->setCollider(collider, fixtureId); }
