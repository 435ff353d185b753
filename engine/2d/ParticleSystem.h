#pragma once
// A particle emitter read from a ".plist" of the common particle-designer
// format (gravity and radius modes). Particles live in a fixed array made at
// load time (its capacity is "maxParticles"), so emitting, ageing and drawing
// allocate nothing.
//
// Units: positions and speeds in design units (per second), angles in
// degrees counter-clockwise from +x (90 = up), life times in seconds, sizes
// in design units, colours 0..1. A duration of -1 emits for ever.
//
// Position types: FREE (the default) leaves emitted particles where they were
// emitted in the parent's space, so a moving emitter draws a trail and the
// particles still move with a scrolling parent; RELATIVE and GROUPED keep
// them attached to the emitter.
//
// Randomness comes from a small generator of the emitter's own, so particles
// never disturb the game's lrand48 sequence.
#include <cstdint>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/Value.h"
#include "renderer/Renderer.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1.f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.f;
    /// Largest capacity a file may ask for.
    static constexpr int kMaxCapacity = 10000;

    /// From a ".plist" asset; null (logged) when missing or unusable.
    static ParticleSystem* create(const std::string& plistFile);
    /// An empty emitter of the given capacity, configured by code.
    static ParticleSystem* createWithTotalParticles(int capacity);

    ParticleSystem();
    ~ParticleSystem() override;
    bool initWithFile(const std::string& plistFile);
    /// `nameForLog` names the file in log lines. Every value is checked: numbers that are not
    /// finite take their defaults, others are bounded, and a capacity or type out of range is logged.
    bool initWithDictionary(const ValueMap& dict, const std::string& directory, const std::string& nameForLog = "");
    bool initWithTotalParticles(int capacity);

    // --- life -----------------------------------------------------------------------
    /// Forgets every particle and starts emitting again from time 0.
    void resetSystem();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Emitting (not stopped and the duration not over).
    bool isActive() const { return active_; }
    int getParticleCount() const { return count_; }
    int getTotalParticles() const { return capacity_; }
    /// Removes the emitter from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    /// Advances emission and particles (called every frame while running).
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // --- emitter settings --------------------------------------------------------------
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setLife(float s) { life_ = s; }
    float getLife() const { return life_; }
    void setLifeVar(float s) { lifeVar_ = s; }
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float s) { speedVar_ = s; }
    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    const Vec2& getPosVar() const { return posVar_; }
    /// Where particles are born relative to the emitter's position.
    void setSourcePosition(const Vec2& p) { sourcePosition_ = p; }
    void setStartSize(float s) { startSize_ = s; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float s) { startSizeVar_ = s; }
    void setEndSize(float s) { endSize_ = s; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float s) { endSizeVar_ = s; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    void setStartSpin(float d) { startSpin_ = d; }
    void setStartSpinVar(float d) { startSpinVar_ = d; }
    void setEndSpin(float d) { endSpin_ = d; }
    void setEndSpinVar(float d) { endSpinVar_ = d; }
    void setRadialAccel(float a) { radialAccel_ = a; }
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    void setEmitterMode(Mode m) { mode_ = m; }
    Mode getEmitterMode() const { return mode_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    /// As drawn: a premultiplied texture (or none) turns a SRC_ALPHA source factor into ONE,
    /// since the renderer premultiplies the particle colours for it.
    BlendFunc getBlendFunc() const;

    /// Shows the whole texture on every particle.
    void setTexture(Texture2D* texture);
    /// Shows `rect` (pixels, origin at the texture's top-left) of the texture.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    /// The frame's texture and rectangle (rotated frames are shown upright).
    void setSpriteFrame(SpriteFrame* frame);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    Texture2D* getTexture() const { return texture_; }

    /// Restarts the emitter's private random sequence (repeatable tests).
    void setRandomSeed(uint32_t seed) { rng_ = seed ? seed : 0x9E3779B9u; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    /// One live particle as the system keeps it (read-only view for tests and effects).
    struct Particle {
        Vec2 pos;          ///< relative to startPos (FREE) or to the emitter (RELATIVE)
        Vec2 startPos;     ///< emitter position in the parent's space at birth
        Color4F color, deltaColor;
        float size = 0.f, deltaSize = 0.f;
        float rotation = 0.f, deltaRotation = 0.f;  ///< degrees, clockwise
        float timeToLive = 0.f;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0.f, tangentialAccel = 0.f;
        // radius mode
        float angle = 0.f, degreesPerSecond = 0.f, radius = 0.f, deltaRadius = 0.f;
    };
    const Particle& getParticle(int i) const { return particles_[(size_t)i]; }

private:
    bool allocate(int capacity);
    void addParticle();
    float rand01();
    float randM11() { return rand01() * 2.f - 1.f; }

    std::vector<Particle> particles_;
    int capacity_ = 0;
    int count_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
    uint32_t rng_ = 0x9E3779B9u;

    Mode mode_ = Mode::GRAVITY;
    PositionType positionType_ = PositionType::FREE;
    float duration_ = DURATION_INFINITY;
    float emissionRate_ = 0.f;
    float life_ = 1.f, lifeVar_ = 0.f;
    float angle_ = 90.f, angleVar_ = 0.f;
    float speed_ = 0.f, speedVar_ = 0.f;
    Vec2 gravity_, posVar_, sourcePosition_;
    float radialAccel_ = 0.f, radialAccelVar_ = 0.f, tangentialAccel_ = 0.f, tangentialAccelVar_ = 0.f;
    bool rotationIsDir_ = false;
    float startRadius_ = 0.f, startRadiusVar_ = 0.f, endRadius_ = 0.f, endRadiusVar_ = 0.f;
    float rotatePerSecond_ = 0.f, rotatePerSecondVar_ = 0.f;
    float startSize_ = 0.f, startSizeVar_ = 0.f, endSize_ = 0.f, endSizeVar_ = 0.f;
    Color4F startColor_, startColorVar_{0.f, 0.f, 0.f, 0.f}, endColor_, endColorVar_{0.f, 0.f, 0.f, 0.f};
    float startSpin_ = 0.f, startSpinVar_ = 0.f, endSpin_ = 0.f, endSpinVar_ = 0.f;

    Texture2D* texture_ = nullptr;  // retained
    Rect texRect_;                  ///< pixels
    bool texRectRotated_ = false;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
