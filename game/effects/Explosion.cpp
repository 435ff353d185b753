#include "effects/Explosion.h"

#include "2d/Node.h"
#include "2d/ParticleBatchNode.h"
#include "2d/ParticleSystem.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "effects/ExplosionParticle.h"
#include "io/FileUtils.h"
#include "io/Plist.h"

Explosion::Explosion(eng::Node* layer, b2World* world, int count, const std::string& texture, const char* smokeFile)
    : PhysicParticleSystem(layer, world, count), smokeFile_(smokeFile ? smokeFile : SMOKE_FILE) {
    texture_.reserve(64);  // frame names change with every destroyed block: no allocation then
    texture_.assign(texture);
    if (layer_ && world_) {
        adoptFrame(findFrame());
        prepareSmoke(smokeFile_);
    }
    init();
    eng::ValueMap().swap(smokeSettings_);  // the emitters have their own copies of the settings
}

Explosion::~Explosion() {
    // The pieces (deleted after this, by the base) hold their own emitters and sprites.
    if (smokeBatch_) {
        smokeBatch_->removeFromParent();
        smokeBatch_->release();
    }
    if (smokeFrame_) smokeFrame_->release();
    if (frame_) frame_->release();
}

// --- content ----------------------------------------------------------------------------------------

eng::SpriteFrame* Explosion::findFrame() const {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    if (!cache->hasSpriteFrame(texture_)) {
        ENG_LOG_REPEATED_WARNING("debris frame \"%s\" is missing: no debris from it", texture_.c_str());
        return nullptr;
    }
    eng::SpriteFrame* frame = cache->getSpriteFrameByName(texture_);
    if (!frame) return nullptr;
    const eng::Size& size = frame->getRect().size;
    if (!(size.width >= 1.f && size.height >= 1.f)) {
        ENG_LOG_REPEATED_WARNING("debris frame \"%s\" has no pixels: no debris from it", texture_.c_str());
    } else if (size.width < (float)ExplosionParticle::MIN_CHIP || size.height < (float)ExplosionParticle::MIN_CHIP) {
        ENG_LOG_REPEATED_WARNING("debris frame \"%s\" is %g x %g pixels, less than a %d-pixel chip: chips of the "
                                 "whole frame",
                                 texture_.c_str(), (double)size.width, (double)size.height,
                                 ExplosionParticle::MIN_CHIP);
    }
    return frame;
}

void Explosion::adoptFrame(eng::SpriteFrame* frame) {
    if (frame) frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    const eng::Size size = frame_ ? frame_->getRect().size : eng::Size();
    chipsPossible_ = size.width >= 1.f && size.height >= 1.f;
}

bool Explosion::prepareSmoke(const char* smokeFile) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    eng::SpriteFrame* frame = cache->hasSpriteFrame(SMOKE_FRAME) ? cache->getSpriteFrameByName(SMOKE_FRAME) : nullptr;
    if (!frame || !frame->getTexture()) {
        ENG_LOG_REPEATED_WARNING("debris smoke frame \"%s\" is missing: debris flies without smoke", SMOKE_FRAME);
        return false;
    }
    smokeSettings_ = eng::readPlistFile(smokeFile);
    if (smokeSettings_.empty()) {
        ENG_LOG_REPEATED_WARNING("debris smoke \"%s\" is missing or not a property list: debris flies without smoke",
                                 smokeFile);
        return false;
    }
    smokeDirectory_ = eng::FileUtils::directoryOf(smokeFile);
    smokeFrame_ = frame;
    smokeFrame_->retain();
    // One batch for every emitter: all the smoke is one run of the renderer.
    smokeBatch_ = eng::ParticleBatchNode::createWithTexture(frame->getTexture(), SMOKE_BATCH_CAPACITY);
    if (smokeBatch_) {
        smokeBatch_->retain();
        layer_->addChild(smokeBatch_, SMOKE_Z);
        smokeParent_ = smokeBatch_;
    } else {
        smokeParent_ = layer_;
    }
    return true;
}

eng::ParticleSystem* Explosion::makeSmoke() {
    if (!smokeParent_) return nullptr;
    auto* smoke = new eng::ParticleSystem();
    if (smoke->initWithDictionary(smokeSettings_, smokeDirectory_, smokeFile_)) {
        smoke->setSpriteFrame(smokeFrame_);
        smoke->stopSystem();
        smokeParent_->addChild(smoke, smokeParent_ == layer_ ? SMOKE_Z : 0);
        if (smoke->getParent()) return smoke;
    }
    // Every emitter reads the same settings: if this one cannot be used, none can.
    ENG_LOG_REPEATED_WARNING("debris smoke \"%s\" cannot be used: debris flies without smoke", smokeFile_);
    smoke->release();
    smokeParent_ = nullptr;
    return nullptr;
}

// --- the system ---------------------------------------------------------------------------------------

PhysicParticle* Explosion::createParticle() {
    if (!layer_ || !world_) return nullptr;
    return new ExplosionParticle(layer_, world_, frame_, makeSmoke());
}

void Explosion::setTexture(const std::string& frameName) {
    if (frame_ && frameName == texture_) return;  // every block of a kind asks for its own frame again
    // assign() keeps the buffer once it is large enough: no allocation per block destroyed.
    texture_.assign(frameName);
    adoptFrame((layer_ && world_) ? findFrame() : nullptr);
    if (!frame_) return;
    for (PhysicParticle* p : getParticles())
        if (p->available()) static_cast<ExplosionParticle*>(p)->setTexture(frame_);
}

void Explosion::beforeSpawn(PhysicParticle* particle) { static_cast<ExplosionParticle*>(particle)->setTexture(frame_); }

bool Explosion::start(float x, float y, float width, float height, int n) {
    // Nothing to cut chips from: no piece, but the frame rate is still checked and answered.
    return PhysicParticleSystem::start(x, y, width, height, chipsPossible_ ? n : 0);
}

void Explosion::update(float dt) {
    PhysicParticleSystem::update(dt);
    const int flying = activeCount();
    RunStats& stats = RunStats::get();
    if (flying > stats.debrisMax) stats.debrisMax = flying;
}
