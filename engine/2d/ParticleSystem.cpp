/*
 * Simulates and draws the particles of one emitter. Settings come from a property list or from
 * setters; allocate() then fixes the size of the pool, in which the slots below count_ are the
 * live particles. While the node is entered, update() turns elapsed time into births through
 * addParticle(), ages and moves the live particles and closes the gaps left by dead ones; draw()
 * turns each survivor into one quad. addParticle() makes every random choice at birth and stores
 * rates of change per second, so update() only has to add them up.
 */
#include "2d/ParticleSystem.h"

#include <cmath>

#include "2d/SpriteFrame.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/Plist.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace eng {

namespace {

// Shared by all emitters and stepped once in each constructor without a lock, so emitters have to
// be constructed on one thread. It starts from a constant: the same order of creation gives the
// same sequences in every run.
uint32_t g_seedCounter = 0x2545F491u;

/// Largest magnitude a setting of the file may have (design units, seconds,
/// degrees...): far beyond any effect, and small enough that a particle's
/// motion stays finite over any life time.
constexpr double kMaxMagnitude = 1e6;

/// A number of the file: the fallback when absent or not finite, else clamped
/// to +-kMaxMagnitude.
float num(const ValueMap& d, const char* key, float fallback = 0.f) {
    const Value& v = valueAt(d, key);
    if (v.isNull()) return fallback;
    double x = v.asDouble();
    if (!std::isfinite(x)) return fallback;
    if (x > kMaxMagnitude) x = kMaxMagnitude;
    if (x < -kMaxMagnitude) x = -kMaxMagnitude;
    return static_cast<float>(x);
}

/// A whole number of the file in [lo, hi]; `fallback` when absent; false when
/// present but out of range (or not a number at all).
bool wholeNumber(const ValueMap& d, const char* key, int fallback, int lo, int hi, int& out) {
    const Value& v = valueAt(d, key);
    if (v.isNull()) {
        out = fallback;
        return true;
    }
    double x = v.asDouble();
    if (!(x >= lo && x <= hi)) return false;  // NaN too
    // The range test above was made in double, so this cast cannot overflow. A fraction is cut
    // off, not refused: 2.7 becomes 2.
    out = static_cast<int>(x);
    return true;
}

/// One of the OpenGL blend factors (the value is handed to the driver as it is).
bool isBlendFactor(int f) {
    switch (f) {
        case BlendFunc::ZERO: case BlendFunc::ONE: case BlendFunc::SRC_COLOR: case BlendFunc::ONE_MINUS_SRC_COLOR:
        case BlendFunc::SRC_ALPHA: case BlendFunc::ONE_MINUS_SRC_ALPHA: case BlendFunc::DST_ALPHA:
        case BlendFunc::ONE_MINUS_DST_ALPHA: case BlendFunc::DST_COLOR: case BlendFunc::ONE_MINUS_DST_COLOR:
            return true;
        default:
            return false;
    }
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* ps = new ParticleSystem();
    if (!ps->initWithFile(plistFile)) {
        delete ps;
        return nullptr;
    }
    ps->autorelease();
    return ps;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int capacity) {
    // Such an emitter starts with an emission rate and a start size of 0, so nothing is born until
    // setEmissionRate() is called and nothing has an extent until a size is set.
    ParticleSystem* ps = new ParticleSystem();
    if (ps->initWithTotalParticles(capacity)) {
        ps->autorelease();
        return ps;
    }
    delete ps;
    return nullptr;
}

ParticleSystem::ParticleSystem() {
    // Every emitter gets its own sequence; the counter keeps two emitters made in a row apart.
    g_seedCounter = g_seedCounter * 1664525u + 1013904223u;
    // The lowest bit is forced on because a xorshift state of 0 stays 0 for ever; setRandomSeed()
    // replaces a seed of 0 for the same reason.
    rng_ = g_seedCounter | 1u;
}

ParticleSystem::~ParticleSystem() { safeRelease(texture_); }

bool ParticleSystem::allocate(int capacity) {
    if (capacity <= 0 || capacity > kMaxCapacity) {
        logWarning("particles: capacity %d out of range 1..%d", capacity, kMaxCapacity);
        return false;
    }
    capacity_ = capacity;
    // Keeps the size of particles_ equal to capacity_, on which the bound in addParticle() relies.
    // Calling it again drops all live particles.
    particles_.assign((size_t)capacity, Particle());
    count_ = 0;
    return true;
}

bool ParticleSystem::initWithTotalParticles(int capacity) { return allocate(capacity); }

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    ValueMap dict = readPlistFile(plistFile);
    // An empty result stands for every failure to read, and a list without entries is refused with
    // it.
    if (dict.empty()) {
        logWarning("particles: \"%s\" is missing or not a property list", plistFile.c_str());
        return false;
    }
    return initWithDictionary(dict, FileUtils::directoryOf(plistFile), plistFile);
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& directory,
                                        const std::string& nameForLog) {
    const char* label = nameForLog.empty() ? "(dictionary)" : nameForLog.c_str();
    int maxParticles = 0;
    // An absent maxParticles passes here as 0 and is then refused by allocate(), so the key is in
    // effect required. The log line cuts the offending text to 32 characters.
    if (!wholeNumber(d, "maxParticles", 0, 0, kMaxCapacity, maxParticles)) {
        logWarning("particles: %s: maxParticles \"%s\" out of range 1..%d", label,
            valueAt(d, "maxParticles").asString().substr(0, 32).c_str(), kMaxCapacity);
        return false;
    }
    if (!allocate(maxParticles)) {
        logWarning("particles: %s: no particles to emit", label);
        return false;
    }

    angle_ = num(d, "angle", 90.f);
    angleVar_ = num(d, "angleVariance");
    duration_ = num(d, "duration", DURATION_INFINITY);
    int src = 0, dst = 0;
    // Both factors are replaced together if either is unknown, so a file's source factor is never
    // paired with the default destination. The range test comes first, as isBlendFactor() needs
    // the converted int.
    if (!wholeNumber(d, "blendFuncSource", (int)BlendFunc::ONE, 0, 0xFFFF, src) || !isBlendFactor(src) ||
        !wholeNumber(d, "blendFuncDestination", (int)BlendFunc::ONE_MINUS_SRC_ALPHA, 0, 0xFFFF, dst) ||
        !isBlendFactor(dst)) {
        logWarning("particles: %s: unknown blend factors; premultiplied alpha blending used", label);
        src = (int)BlendFunc::ONE;
        dst = (int)BlendFunc::ONE_MINUS_SRC_ALPHA;
    }
    blend_.src = (unsigned)src;
    blend_.dst = (unsigned)dst;
    startColor_ = Color4F(num(d, "startColorRed", 1.f), num(d, "startColorGreen", 1.f),
                          num(d, "startColorBlue", 1.f), num(d, "startColorAlpha", 1.f));
    startColorVar_ = Color4F(num(d, "startColorVarianceRed"), num(d, "startColorVarianceGreen"),
                             num(d, "startColorVarianceBlue"), num(d, "startColorVarianceAlpha"));
    endColor_ = Color4F(num(d, "finishColorRed", 1.f), num(d, "finishColorGreen", 1.f),
                        num(d, "finishColorBlue", 1.f), num(d, "finishColorAlpha", 1.f));
    endColorVar_ = Color4F(num(d, "finishColorVarianceRed"), num(d, "finishColorVarianceGreen"),
                           num(d, "finishColorVarianceBlue"), num(d, "finishColorVarianceAlpha"));
    startSize_ = num(d, "startParticleSize");
    startSizeVar_ = num(d, "startParticleSizeVariance");
    // When the key is absent the marker -1 is stored, and addParticle() then keeps each particle
    // at its start size instead of shrinking it to 0.
    endSize_ = num(d, "finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    endSizeVar_ = num(d, "finishParticleSizeVariance");
    sourcePosition_ = Vec2(0.f, 0.f);  // the file's sourcePosition is the designer's canvas spot
    posVar_ = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    startSpin_ = num(d, "rotationStart");
    startSpinVar_ = num(d, "rotationStartVariance");
    endSpin_ = num(d, "rotationEnd");
    endSpinVar_ = num(d, "rotationEndVariance");
    int emitterType = 0, pt = 0;
    if (!wholeNumber(d, "emitterType", 0, 0, 1, emitterType) || !wholeNumber(d, "positionType", 0, 0, 2, pt))
        logWarning("particles: %s: unknown emitter or position type; gravity mode, free particles", label);
    mode_ = emitterType == 1 ? Mode::RADIUS : Mode::GRAVITY;
    positionType_ = pt == 1 ? PositionType::RELATIVE : pt == 2 ? PositionType::GROUPED : PositionType::FREE;

    gravity_ = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    speed_ = num(d, "speed");
    speedVar_ = num(d, "speedVariance");
    radialAccel_ = num(d, "radialAcceleration");
    radialAccelVar_ = num(d, "radialAccelVariance");
    tangentialAccel_ = num(d, "tangentialAcceleration");
    tangentialAccelVar_ = num(d, "tangentialAccelVariance");
    rotationIsDir_ = valueAt(d, "rotationIsDir").asBool();

    // The file's maximum radius is where a particle starts and the minimum is where it ends, so
    // with 100 and 0 the particles spiral inwards. A minRadius of -1 keeps the radius constant.
    startRadius_ = num(d, "maxRadius");
    startRadiusVar_ = num(d, "maxRadiusVariance");
    endRadius_ = num(d, "minRadius");
    endRadiusVar_ = num(d, "minRadiusVariance");
    rotatePerSecond_ = num(d, "rotatePerSecond");
    rotatePerSecondVar_ = num(d, "rotatePerSecondVariance");

    life_ = num(d, "particleLifespan", 1.f);
    if (life_ < 0.f) life_ = 0.f;
    lifeVar_ = num(d, "particleLifespanVariance");
    const Value& rate = valueAt(d, "emissionRate");
    // Without a rate in the file, the pool is refilled once per mean life time: 200 particles
    // living 4 s give 50 births per second, just enough to keep it full. A life of 0 would divide
    // by zero, so the capacity itself is taken as the rate.
    if (!rate.isNull()) emissionRate_ = rate.asFloat();
    else emissionRate_ = life_ > 0.f ? (float)capacity_ / life_ : (float)capacity_;

    std::string textureName = valueAt(d, "textureFileName").asString();
    if (!textureName.empty()) {
        FileUtils& fu = FileUtils::getInstance();
        // The two parts are joined as they are, so the directory has to bring its own trailing
        // separator. If nothing is found there, the bare name is tried. A missing texture does not
        // fail the load; the emitter stays usable without one.
        std::string path = directory + textureName;
        if (!directory.empty() && !fu.isFileExist(path)) path = textureName;
        Texture2D* t = fu.isFileExist(path) ? TextureCache::getInstance()->addImage(path) : nullptr;
        if (t) setTexture(t);
        else logWarning("particles: %s: texture \"%s\" not found; set one by code", label, textureName.c_str());
    }
    if (!texture_ && !valueAt(d, "textureImageData").asString().empty())
        logWarning("particles: %s: embedded textureImageData is not supported; set a texture by code", label);
    resetSystem();
    return true;
}

// Works on a copy and leaves blend_ as it was set, so the answer follows a later change of
// texture.
BlendFunc ParticleSystem::getBlendFunc() const {
    BlendFunc b = blend_;
    // Untextured particles use a white premultiplied texel, so they follow the same rule.
    if ((!texture_ || texture_->hasPremultipliedAlpha()) && b.src == BlendFunc::SRC_ALPHA) b.src = BlendFunc::ONE;
    return b;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (!texture) return;
    setTextureWithRect(texture, Rect(0.f, 0.f, (float)texture->getPixelsWide(), (float)texture->getPixelsHigh()));
}

void ParticleSystem::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    // With the same texture only the rectangle changes and the reference count is left alone.
    // Unlike setTexture(), this accepts null, which drops the current texture.
    if (texture != texture_) {
        if (texture) texture->retain();
        safeRelease(texture_);
        texture_ = texture;
    }
    texRect_ = rect;
    texRectRotated_ = false;
}

void ParticleSystem::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        logWarning("particles: no sprite frame to show");
        return;
    }
    setTextureWithRect(frame->getTexture(), frame->getRect());
    // Has to follow setTextureWithRect(), which clears the flag.
    texRectRotated_ = frame->isRotated();
}

float ParticleSystem::rand01() {
    // xorshift32: small, fast, and private to this emitter.
    uint32_t x = rng_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng_ = x;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1;
    // randM11() therefore covers [-1, 1).
    return (float)(x >> 8) * (1.f / 16777216.f);
}

// Leaves the settings and the random state alone, so a restarted emitter continues its sequence
// instead of repeating the same particles.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    count_ = 0;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.f;
}

// Neither entering nor leaving resets anything: an emitter taken out of the scene freezes and
// carries on from the same state when it returns.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Each randM11() call advances rng_, so adding, removing or moving one changes all later particles
// for a given seed. A full pool ignores the request.
void ParticleSystem::addParticle() {
    if (count_ >= capacity_) return;
    Particle& p = particles_[(size_t)count_++];
    p.timeToLive = life_ + lifeVar_ * randM11();
    // The lower bound keeps the division for inv finite when the variance pulls the life to 0 or
    // below.
    if (p.timeToLive < 0.001f) p.timeToLive = 0.001f;

    p.pos = Vec2(sourcePosition_.x + posVar_.x * randM11(), sourcePosition_.y + posVar_.y * randM11());
    p.startPos = positionType_ == PositionType::FREE ? position_ : Vec2();

    auto clamp01 = [](float v) { return clampf(v, 0.f, 1.f); };
    Color4F s(clamp01(startColor_.r + startColorVar_.r * randM11()),
              clamp01(startColor_.g + startColorVar_.g * randM11()),
              clamp01(startColor_.b + startColorVar_.b * randM11()),
              clamp01(startColor_.a + startColorVar_.a * randM11()));
    Color4F e(clamp01(endColor_.r + endColorVar_.r * randM11()), clamp01(endColor_.g + endColorVar_.g * randM11()),
              clamp01(endColor_.b + endColorVar_.b * randM11()), clamp01(endColor_.a + endColorVar_.a * randM11()));
    const float inv = 1.f / p.timeToLive;
    p.color = s;
    // Change per second that reaches the end value as the life runs out: alpha from 1 to 0 over 2
    // s gives -0.5. Size, spin and radius below work the same way.
    p.deltaColor = Color4F((e.r - s.r) * inv, (e.g - s.g) * inv, (e.b - s.b) * inv, (e.a - s.a) * inv);

    float startSize = startSize_ + startSizeVar_ * randM11();
    if (startSize < 0.f) startSize = 0.f;
    p.size = startSize;
    // An exact comparison works because the marker is stored unaltered; the variance of the end
    // size is ignored in this case.
    if (endSize_ == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0.f;
    } else {
        float endSize = endSize_ + endSizeVar_ * randM11();
        if (endSize < 0.f) endSize = 0.f;
        p.deltaSize = (endSize - startSize) * inv;
    }

    float startSpin = startSpin_ + startSpinVar_ * randM11();
    float endSpin = endSpin_ + endSpinVar_ * randM11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    float a = degToRad(angle_ + angleVar_ * randM11());
    if (mode_ == Mode::GRAVITY) {
        float speed = speed_ + speedVar_ * randM11();
        p.dir = Vec2(std::cos(a) * speed, std::sin(a) * speed);
        p.radialAccel = radialAccel_ + radialAccelVar_ * randM11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randM11();
        // Rotation is clockwise while directions run counter-clockwise, hence the minus: a
        // particle flying straight up (90) gets -90. This is set only at birth; afterwards the
        // spin rate applies and the picture does not follow a curved path.
        if (rotationIsDir_) p.rotation = -radToDeg(p.dir.getAngle());
    } else {
        float startRadius = startRadius_ + startRadiusVar_ * randM11();
        float endRadius = endRadius_ + endRadiusVar_ * randM11();
        p.radius = startRadius;
        p.deltaRadius = endRadius_ == START_RADIUS_EQUAL_TO_END_RADIUS ? 0.f : (endRadius - startRadius) * inv;
        p.angle = a;
        // Despite its name the field holds radians per second, matching p.angle, which is in
        // radians too.
        p.degreesPerSecond = degToRad(rotatePerSecond_ + rotatePerSecondVar_ * randM11());
    }
}

void ParticleSystem::update(float dt) {
    if (dt < 0.f) dt = 0.f;
    if (active_) {
        if (emissionRate_ > 0.f) {
            // Seconds between two births, not births per second. At 50 per second this is 0.02: a
            // frame of 0.05 s emits two particles and carries 0.01 s over to the next frame.
            const float rate = 1.f / emissionRate_;
            if (count_ < capacity_) emitCounter_ += dt;
            while (count_ < capacity_ && emitCounter_ > rate) {
                addParticle();
                emitCounter_ -= rate;
            }
            // A full emitter does not bank emissions for later bursts.
            if (emitCounter_ > rate) emitCounter_ = rate;
        }
        elapsed_ += dt;
        // Tested after emission, so the frame that passes the end still emits for its whole dt.
        // Only exactly -1 means endless; another negative duration stops the emitter in its first
        // update.
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_) stopSystem();
    }

    int i = 0;
    // Particles born above are aged in this same pass. After a removal i stays put, because the
    // slot now holds a particle that has not been advanced yet; the order of particles is
    // therefore not stable.
    while (i < count_) {
        Particle& p = particles_[(size_t)i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // The last live particle takes the dead one's slot.
            if (i != count_ - 1) p = particles_[(size_t)count_ - 1];
            --count_;
            continue;
        }
        if (mode_ == Mode::GRAVITY) {
            // The position is relative to the emitter, so its direction points away from the
            // centre; the tangent is that direction turned a quarter counter-clockwise. At (3, 4)
            // they are (0.6, 0.8) and (-0.8, 0.6) before scaling. The velocity is updated first
            // and the position then uses the new value.
            Vec2 radial = p.pos.getNormalized();
            Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            radial *= p.radialAccel;
            Vec2 acc = radial + tangential + gravity_;
            p.dir += acc * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Recomputed from angle and radius each time, which replaces the birth position chosen
            // in addParticle(). Angle 0 lies to the left of the centre because of the minus signs.
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size += p.deltaSize * dt;
        if (p.size < 0.f) p.size = 0.f;
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // An endless emitter gets here only after stopSystem(), as active_ stays true until then.
    if (!active_ && count_ == 0 && autoRemoveOnFinish_ && parent_) {
        unscheduleUpdate();
        // May delete this emitter: nothing may follow.
        parent_->removeChild(this, true);
    }
}

// For FREE particles the emitter's own transform is taken back out, so moving, turning or scaling
// the emitter leaves those already born unaffected; the others follow it.
void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    if (count_ == 0) return;
    // FREE particles are kept in the parent's space.
    AffineTransform t = positionType_ == PositionType::FREE
                            ? transform.concat(getNodeToParentTransform().inverse())
                            : transform;
    const BlendFunc blend = getBlendFunc();

    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
    if (texture_ && texture_->getPixelsWide() > 0 && texture_->getPixelsHigh() > 0) {
        const float tw = (float)texture_->getPixelsWide(), th = (float)texture_->getPixelsHigh();
        u0 = texRect_.getMinX() / tw;
        v0 = texRect_.getMinY() / th;
        // A rotated frame's rectangle keeps its upright size, so the sides are swapped to find its
        // region. In a 100 x 100 texture, a 30 x 10 frame at (20, 40) covers u 0.2 to 0.3 and v
        // 0.4 to 0.7.
        u1 = (texRect_.getMinX() + (texRectRotated_ ? texRect_.size.height : texRect_.size.width)) / tw;
        v1 = (texRect_.getMinY() + (texRectRotated_ ? texRect_.size.width : texRect_.size.height)) / th;
    }
    const uint8_t nodeOpacity = displayedOpacity_;
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[(size_t)i];
        Vec2 c = positionType_ == PositionType::FREE ? p.startPos + p.pos : p.pos;
        const float h = p.size * 0.5f;
        // Clockwise rotation in degrees.
        const float r = -degToRad(p.rotation);
        const float cr = std::cos(r), sr = std::sin(r);
        // Turns a corner offset about the particle's centre first and applies the node transform
        // afterwards, so the spin is independent of the emitter's placement.
        auto corner = [&](float x, float y) { return t.apply(Vec2(c.x + x * cr - y * sr, c.y + x * sr + y * cr)); };
        // Clamped again because the summed steps of update() can drift slightly past the end
        // colour. The node's opacity scales only alpha here.
        Color4F col(clampf(p.color.r, 0.f, 1.f), clampf(p.color.g, 0.f, 1.f), clampf(p.color.b, 0.f, 1.f),
                    clampf(p.color.a, 0.f, 1.f) * (float)nodeOpacity / 255.f);
        Color4B cb = col.toColor4B();
        Quad q;
        q.bl.pos = corner(-h, -h);
        q.br.pos = corner(h, -h);
        q.tl.pos = corner(-h, h);
        q.tr.pos = corner(h, h);
        q.bl.color = q.br.color = q.tl.color = q.tr.color = cb;
        if (!texRectRotated_) {
            // v0 is the upper edge of the region, as texture rows count from the top while
            // positions count upwards; the bottom corners therefore take v1.
            q.bl.u = u0; q.bl.v = v1;
            q.br.u = u1; q.br.v = v1;
            q.tl.u = u0; q.tl.v = v0;
            q.tr.u = u1; q.tr.v = v0;
        } else {
            // Stored turned a quarter clockwise: the upright top-left lies at the region's top-right.
            q.bl.u = u0; q.bl.v = v0;
            q.br.u = u0; q.br.v = v1;
            q.tl.u = u1; q.tl.v = v0;
            q.tr.u = u1; q.tr.v = v1;
        }
        renderer.addQuad(texture_, nullptr, blend, q);
    }
}

}  // namespace eng
