#pragma once
// Effects made of small physics bodies with sprites (debris, blood drops, body
// parts), so that they bounce on the destructible ground. A system makes its
// particles once; `start` hands free ones out, every frame ages the flying ones,
// and a particle whose life time is over goes back to being free.
//
// Units: positions in world pixels, times in seconds.
#include <box2d/box2d.h>

#include <vector>

namespace eng {
class Node;
}
class PhysicNode;

class PhysicParticle {
public:
    /// A particle living `lifeTime` seconds once activated; its body is made by the kind.
    explicit PhysicParticle(float lifeTime) : lifeTime_(lifeTime), age_(lifeTime) {}
    virtual ~PhysicParticle();
    PhysicParticle(const PhysicParticle&) = delete;
    PhysicParticle& operator=(const PhysicParticle&) = delete;

    /// While the body is enabled: ages, follows the body, and is put away when too old.
    /// A particle whose body something else disabled does not age.
    virtual void update(float dt);
    /// Starts its life (the kinds place and launch the body first, then call this).
    virtual void activate(float x, float y, int width, int height);
    /// Put away: body off and still, sprite hidden.
    virtual void deactivate();

    /// Free to be handed out: its body is off.
    bool available() const;
    PhysicNode* getNode() const { return body_; }
    float getAge() const { return age_; }
    float getLifeTime() const { return lifeTime_; }

protected:
    PhysicNode* body_ = nullptr;  ///< owned; its sprite is the particle's picture
    float lifeTime_;
    float age_;
};

class PhysicParticleSystem {
public:
    /// Frame rate below which effects are dropped, frames per second.
    static constexpr float MIN_FRAME_RATE = 45.f;

    /// `count` particles on `layer` in `world`; the kinds call init at the end of their constructor.
    PhysicParticleSystem(eng::Node* layer, b2World* world, int count) : layer_(layer), world_(world), count_(count) {}
    virtual ~PhysicParticleSystem();
    PhysicParticleSystem(const PhysicParticleSystem&) = delete;
    PhysicParticleSystem& operator=(const PhysicParticleSystem&) = delete;

    /// Makes the particles (count of them).
    void init();
    /// Every particle, in creation order, once per frame by the owner.
    virtual void update(float dt);
    /// Up to `n` free particles from the rectangle (x, y, width, height): true unless the
    /// frame rate is too low (then nothing moves and the line "frame rate %f too slow" is logged).
    virtual bool start(float x, float y, float width, float height, int n);
    /// Every particle put away.
    void reset();

    int getCount() const { return count_; }
    const std::vector<PhysicParticle*>& getParticles() const { return particles_; }
    /// Particles in flight now.
    int activeCount() const;

protected:
    virtual PhysicParticle* createParticle() = 0;
    /// Called for each particle `start` hands out, before it is activated.
    virtual void beforeSpawn(PhysicParticle* /*particle*/) {}
    /// The frame rate `start` checks: the engine's measured one; a run at a fixed step counts
    /// as that step's rate.
    static float frameRate();

    eng::Node* layer_;
    b2World* world_;

private:
    std::vector<PhysicParticle*> particles_;
    int count_;
};
