#include "world/BgTile.h"

#include <cstdlib>

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "world/TileInPool.h"

BgTile::BgTile(eng::Node* layer, const std::string& suffix) : BasePoolTile(0), tileName_(suffix) {
    frameName_.reserve(48);
    buildFrameName(suffix);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    if (cache->hasSpriteFrame(frameName_)) {
        sprite_ = eng::Sprite::createWithSpriteFrameName(frameName_);
    } else {
        ENG_LOG_REPEATED_WARNING("tile frame \"%s\" is missing", frameName_.c_str());
    }
    if (!sprite_) {
        sprite_ = eng::Sprite::create();
        sprite_->setContentSize(eng::Size((float)TileInPool::FALLBACK_SIZE, (float)TileInPool::FALLBACK_SIZE));
    }
    sprite_->retain();
    sprite_->setDrawBoxCached(true);  // still while lent: the world layer keeps its box
    if (layer) layer->addChild(sprite_, Z_ORDER);
    setEnabled(false);
}

BgTile::~BgTile() {
    if (sprite_) {
        sprite_->removeFromParent();
        sprite_->release();
    }
}

void BgTile::buildFrameName(const std::string& suffix) {
    frameName_.assign(FRAME_PREFIX);
    frameName_.append(suffix);
    frameName_.append(".png");
}

void BgTile::setTileName(const std::string& suffix) {
    if (suffix == tileName_) return;  // shown already (the sheets do not change in a run)
    tileName_.assign(suffix);
    buildFrameName(suffix);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    if (cache->hasSpriteFrame(frameName_)) sprite_->setSpriteFrame(cache->getSpriteFrameByName(frameName_));
}

void BgTile::setPosition(float x, float y) { sprite_->setPosition(x, y); }

eng::Vec2 BgTile::getPosition() { return sprite_->getPosition(); }

void BgTile::setEnabled(bool on) {
    sprite_->setVisible(on);
    if (on) return;
    // Parked far out of the world as well as hidden; the two draws are part of the
    // game's random sequence, which a run replays exactly.
    float a = (float)(lrand48() % 10000);
    float b = (float)(lrand48() % 10000);
    sprite_->setPosition(-10000.f - a, -10000.f - b);
}
