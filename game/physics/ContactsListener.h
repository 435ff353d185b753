#pragma once
// Queues the contacts Box2D reports during the world step and delivers them to
// both colliders after it, newest first, on every frame while the two fixtures
// touch (the frame in which they stop touching included).
//
// EndContact only marks entries: Box2D calls it in the middle of a delivery
// when a collider disables a body or destroys a fixture, so entries are removed
// by the delivery walk alone.
#include <box2d/box2d.h>

#include <cstddef>
#include <vector>

struct FixtureUserData;

/// One queued contact: the records of the two fixtures (not the colliders).
struct CollidersInfo {
    FixtureUserData* a = nullptr;
    FixtureUserData* b = nullptr;
    bool ended = false;
};

class ContactsListener : public b2ContactListener {
public:
    /// Queue capacity reserved up front (contacts of a busy frame).
    static constexpr std::size_t INITIAL_CAPACITY = 512;

    ContactsListener();
    ~ContactsListener() override;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

    /// Delivers the queue (once per frame, after the world step).
    void update(float dt);
    /// Drops every queued contact.
    void clearContacts();

    const std::vector<CollidersInfo>& getContacts() const { return contacts_; }

private:
    std::vector<CollidersInfo> contacts_;
    /// The world whose contacts arrive here, learnt from the first contact;
    /// its retired fixture records are recycled after each delivery pass.
    b2World* world_ = nullptr;
};
