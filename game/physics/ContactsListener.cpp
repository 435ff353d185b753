#include "physics/ContactsListener.h"

#include "physics/Collider.h"
#include "physics/FixtureUserData.h"

ContactsListener::ContactsListener() { contacts_.reserve(INITIAL_CAPACITY); }

ContactsListener::~ContactsListener() = default;

void ContactsListener::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!world_) world_ = fa->GetBody()->GetWorld();
    FixtureUserData* a = FixtureUserData::of(fa);
    FixtureUserData* b = FixtureUserData::of(fb);
    if (!a || !b || !a->collider || !b->collider) return;
    contacts_.push_back(CollidersInfo{a, b, false});
}

void ContactsListener::EndContact(b2Contact* contact) {
    FixtureUserData* a = FixtureUserData::of(contact->GetFixtureA());
    FixtureUserData* b = FixtureUserData::of(contact->GetFixtureB());
    for (std::size_t i = contacts_.size(); i-- > 0;) {
        CollidersInfo& info = contacts_[i];
        if (info.a == a && info.b == b) info.ended = true;
    }
}

void ContactsListener::update(float /*dt*/) {
    if (world_) FixtureUserData::beginDeliveryPass(world_);
    // Indexes, not iterators: nothing is appended during the walk (contacts
    // begin only inside a world step), but colliders may end contacts.
    for (std::size_t i = contacts_.size(); i-- > 0;) {
        // A collider may have emptied the queue (clearContacts) during this walk.
        if (i >= contacts_.size()) continue;
        // Copy: a removal below shifts the vector.
        CollidersInfo info = contacts_[i];
        if (info.a->collider && info.b->collider) {
            Collider* ca = info.a->collider;
            if (ca->isCollisionActive()) {
                Collider* cb = info.b->collider;
                if (cb->isCollisionActive()) {
                    int idA = info.a->fixtureId;
                    int idB = info.b->fixtureId;
                    ca->collided(idA, cb, idB);
                    // A's reaction may have destroyed B (or A): re-read the record.
                    if (info.b->collider && info.a->collider) info.b->collider->collided(idB, info.a->collider, idA);
                }
            }
        }
        // Re-read: the delivery may have ended this very contact.
        if (i < contacts_.size() && contacts_[i].ended) contacts_.erase(contacts_.begin() + static_cast<long>(i));
    }
    if (world_) FixtureUserData::endDeliveryPass(world_);
}

void ContactsListener::clearContacts() { contacts_.clear(); }
