/*
 * Couples one Box2D body to an optional sprite and converts between the pixels of its callers and
 * the metres of the world. Fixtures, whether made by the create functions or by addBox and
 * addCircle, pass through attachFixture, which gives each a FixtureUserData record;
 * destroyFixture, setCollider and notify later find fixtures by what those records hold. update
 * carries the body's position to the sprite and then limits the speed. For ray casts the node
 * itself is the Box2D callback and hands the hits to the RayCaster of the running cast.
 */
#include "physics/PhysicNode.h"

#include <cmath>

#include "2d/Sprite.h"
#include "base/Log.h"
#include "events/ColliderDestroyedEvent.h"
#include "physics/Collider.h"
#include "physics/FixtureUserData.h"
#include "physics/RayCaster.h"

namespace {
/// Box2D refuses degenerate boxes; a box never gets below this half extent (metres).
constexpr float kMinHalfExtent = 0.5f * PhysicNode::MTP_RATIO;

/// Fills a fixture definition for `shape`; fixtures made here never share a collision group.
void fillFixture(b2FixtureDef& fd, const b2Shape* shape, float density, float friction, float restitution,
                 bool sensor, unsigned short category, unsigned short mask) {
    fd.shape = shape;
    fd.density = density;
    fd.friction = friction;
    fd.restitution = restitution;
    fd.isSensor = sensor;
    fd.filter.categoryBits = category;
    fd.filter.maskBits = mask;
    fd.filter.groupIndex = 0;
}
}  // namespace

// The body starts at the world origin, awake and enabled, so it takes part in the simulation there
// until setPosition moves it. The caller's definition is filled in because makeNode keeps a copy
// of it in the node.
b2Body* PhysicNode::makeBody(b2World* world, bool dynamic, bool rotates, b2BodyDef& def) {
    def.type = dynamic ? b2_dynamicBody : b2_staticBody;
    def.position.Set(0.f, 0.f);
    def.angle = 0.f;
    def.linearVelocity.SetZero();
    def.angularVelocity = 0.f;
    def.linearDamping = 0.f;
    def.angularDamping = 0.f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = !rotates;
    def.bullet = false;
    def.enabled = true;
    def.gravityScale = 1.f;
    return world->CreateBody(&def);
}

PhysicNode* PhysicNode::makeNode(eng::Sprite* sprite, b2World* world, bool dynamic, bool rotates) {
    b2BodyDef bodyDef;
    b2Body* body = makeBody(world, dynamic, rotates, bodyDef);
    auto* node = new PhysicNode(body, sprite, world, rotates);
    node->bodyDef_ = bodyDef;
    return node;
}

void PhysicNode::attachFixture(b2FixtureDef& def, int fixtureId, Collider* collider) {
    FixtureUserData* record = FixtureUserData::acquire(world_, fixtureId, collider);
    // The record has to be in the definition before CreateFixture, which copies the user data into
    // the new fixture.
    def.userData.pointer = reinterpret_cast<uintptr_t>(record);
    body_->CreateFixture(&def);
}

PhysicNode* PhysicNode::createBox(eng::Sprite* sprite, b2World* world, float density, float friction,
                                  float restitution, bool dynamic, Collider* collider, int width, int height,
                                  unsigned short category, unsigned short mask, int fixtureId, bool rotates,
                                  bool sensor) {
    if (!world) {
        eng::logWarning("PhysicNode::createBox without a world");
        return nullptr;
    }
    PhysicNode* node = makeNode(sprite, world, dynamic, rotates);

    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    // Only -1 asks for the sprite's size; without a sprite that gives 0, which the minimum below
    // raises to one pixel. At 32 pixels per metre a width of 64 becomes a half extent of 1 m.
    if (width == -1) w = sprite ? sprite->getContentSize().width : 0.f;
    if (height == -1) h = sprite ? sprite->getContentSize().height : 0.f;
    float hx = w * MTP_RATIO * 0.5f;
    float hy = h * MTP_RATIO * 0.5f;
    // Written as a negated comparison so that NaN, for which every comparison is false, is also
    // replaced by the minimum.
    if (!(hx >= kMinHalfExtent) || !(hy >= kMinHalfExtent)) {
        eng::logWarning("PhysicNode::createBox: box of %g x %g pixels made 1 pixel wide", w, h);
        if (!(hx >= kMinHalfExtent)) hx = kMinHalfExtent;
        if (!(hy >= kMinHalfExtent)) hy = kMinHalfExtent;
    }
    node->polygonShape_.SetAsBox(hx, hy);

    // The definition stays in the node and points to the node's own shape, so that pointer does
    // not outlive the call with a dead target.
    fillFixture(node->fixtureDef_, &node->polygonShape_, density, friction, restitution, sensor, category, mask);
    node->attachFixture(node->fixtureDef_, fixtureId, collider);
    return node;
}

PhysicNode* PhysicNode::createCircle(eng::Sprite* sprite, b2World* world, float density, float friction,
                                     float restitution, bool dynamic, Collider* collider, int diameter,
                                     unsigned short category, unsigned short mask, int fixtureId, bool rotates,
                                     bool sensor) {
    if (!world) {
        eng::logWarning("PhysicNode::createCircle without a world");
        return nullptr;
    }
    PhysicNode* node = makeNode(sprite, world, dynamic, rotates);

    float d = static_cast<float>(diameter);
    // Any negative diameter takes the sprite's height, not just -1. No minimum is applied here, so
    // a diameter of 0 gives a radius of 0.
    if (diameter < 0) d = sprite ? sprite->getContentSize().height : 0.f;
    node->circleShape_.m_p.SetZero();
    node->circleShape_.m_radius = d * MTP_RATIO * 0.5f;

    fillFixture(node->fixtureDef_, &node->circleShape_, density, friction, restitution, sensor, category, mask);
    node->attachFixture(node->fixtureDef_, fixtureId, collider);
    return node;
}

// Subscribes to the destruction of colliders and remembers the world's id, which notify needs to
// tell whether the world still exists before it touches the body.
PhysicNode::PhysicNode(b2Body* body, eng::Sprite* sprite, b2World* world, bool rotates)
    : Listener(BaseEvent::COLLIDER_DESTROYED),
      body_(body),
      world_(world),
      sprite_(sprite),
      rotates_(rotates),
      worldId_(FixtureUserData::worldId(world)) {}

PhysicNode::~PhysicNode() = default;

void PhysicNode::addBox(float density, float friction, float restitution, bool /*unused*/, int width, int height,
                        float offsetX, float offsetY, Collider* collider, int fixtureId, unsigned short category,
                        unsigned short mask) {
    float hx = static_cast<float>(width) / PTM_RATIO / 2.f;
    float hy = static_cast<float>(height) / PTM_RATIO / 2.f;
    // A width or height of -1 has no special meaning here: zero and negative sizes become one
    // pixel, without the warning createBox logs.
    if (!(hx >= kMinHalfExtent)) hx = kMinHalfExtent;
    if (!(hy >= kMinHalfExtent)) hy = kMinHalfExtent;
    b2PolygonShape shape;
    // The offset is measured from the body's origin, in pixels. Shape and definition can be locals
    // because CreateFixture clones the shape.
    shape.SetAsBox(hx, hy, b2Vec2(offsetX / PTM_RATIO, offsetY / PTM_RATIO), 0.f);
    b2FixtureDef fd;
    fillFixture(fd, &shape, density, friction, restitution, false, category, mask);
    attachFixture(fd, fixtureId, collider);
}

void PhysicNode::addCircle(float density, float friction, float restitution, bool /*unused*/, int diameter,
                           float offsetX, float offsetY, Collider* collider, int fixtureId,
                           unsigned short category, unsigned short mask, bool sensor) {
    b2CircleShape shape;
    // Whole metres first (integer quotient), then halved: 35 px -> 0.5 m, 250 px -> 3.5 m.
    int wholeMetres = diameter / static_cast<int>(PTM_RATIO);
    // A diameter of less than one metre, such as 20 px, has the quotient 0 and so gives a radius
    // of 0.
    shape.m_radius = static_cast<float>(wholeMetres) * 0.5f;
    shape.m_p.Set(offsetX / PTM_RATIO, offsetY / PTM_RATIO);
    b2FixtureDef fd;
    fillFixture(fd, &shape, density, friction, restitution, sensor, category, mask);
    attachFixture(fd, fixtureId, collider);
}

void PhysicNode::destroyFixture(int fixtureId) {
    b2Fixture* f = body_->GetFixtureList();
    while (f) {
        // Read before the fixture is destroyed, because its list link goes with it. The walk goes
        // on after a match, so every fixture with this id is removed.
        b2Fixture* next = f->GetNext();
        FixtureUserData* record = FixtureUserData::of(f);
        if (record && record->fixtureId == fixtureId) {
            // Destroying may call EndContact at once, which reads the record:
            // it is retired, not freed.
            body_->DestroyFixture(f);
            FixtureUserData::retire(world_, record);
        }
        f = next;
    }
}

// The result lives in a static that the next call overwrites; copy it before converting a second
// point.
const b2Vec2& PhysicNode::scenaToBoxPosition(float x, float y) {
    static b2Vec2 scratch;
    scratch.Set(x * MTP_RATIO, y * MTP_RATIO);
    return scratch;
}

const eng::Vec2& PhysicNode::boxToscenaPosition(float x, float y) {
    static eng::Vec2 scratch;
    scratch = eng::Vec2(x * PTM_RATIO, y * PTM_RATIO);
    return scratch;
}

void PhysicNode::update(float /*dt*/) {
    const b2Vec2& p = body_->GetPosition();
    eng::Vec2 pixels(p.x * PTM_RATIO, p.y * PTM_RATIO);
    if (debugLog_) {
        const b2Vec2& v = body_->GetLinearVelocity();
        eng::logDebug("physic update physic linear vel %f %f", v.x, v.y);
    }
    if (sprite_) {
        sprite_->setPosition(pixels);
        // Radians become degrees with the sign turned: a body angle of 1.5708 sets the sprite to
        // about -90.
        if (rotates_) sprite_->setRotation(-body_->GetAngle() / 3.14159f * 180.f);
    }
    // A limit of 0 or less switches the clamp off for that axis. With a limit of 5, a velocity of
    // (8, 3) becomes (5, 3), so the direction changes along with the speed.
    if (maxSpeedX_ > 0.f) {
        b2Vec2 v = body_->GetLinearVelocity();
        if (v.x > maxSpeedX_) body_->SetLinearVelocity(b2Vec2(maxSpeedX_, v.y));
        else if (v.x < -maxSpeedX_) body_->SetLinearVelocity(b2Vec2(-maxSpeedX_, v.y));
    }
    if (maxSpeedY_ > 0.f) {
        // Read again, so that writing the vertical limit keeps the horizontal one just applied.
        b2Vec2 v = body_->GetLinearVelocity();
        if (v.y > maxSpeedY_) body_->SetLinearVelocity(b2Vec2(v.x, maxSpeedY_));
        else if (v.y < -maxSpeedY_) body_->SetLinearVelocity(b2Vec2(v.x, -maxSpeedY_));
    }
}

void PhysicNode::applyLinearImpulse(float x, float y) {
    // Recorded before the type check, so a static body remembers the request too, although it does
    // not move. applyForce writes the same field.
    lastImpulse_.Set(x, y);
    if (body_->GetType() != b2_dynamicBody) return;
    body_->ApplyLinearImpulseToCenter(b2Vec2(x, y), true);
    if (debugLog_) {
        const b2Vec2& v = body_->GetLinearVelocity();
        eng::logDebug("apply physic linear vel %f %f", v.x, v.y);
    }
}

// A force is gathered by Box2D and acts over the next world step, whereas the impulse above
// changes the velocity at once.
void PhysicNode::applyForce(float x, float y) {
    lastImpulse_.Set(x, y);
    if (body_->GetType() != b2_dynamicBody) return;
    body_->ApplyForceToCenter(b2Vec2(x, y), true);
}

void PhysicNode::applyAngularForce(float impulse) {
    if (body_->GetType() != b2_dynamicBody) return;
    body_->ApplyAngularImpulse(impulse, true);
}

void PhysicNode::setMaxSpeed(float maxX, float maxY) {
    maxSpeedX_ = maxX;
    maxSpeedY_ = maxY;
}

void PhysicNode::enableGravity(bool on) { body_->SetGravityScale(on ? 1.f : 0.f); }

void PhysicNode::setBullet(bool on) { body_->SetBullet(on); }

// Box2D mixes friction when a contact is created, so contacts that already exist keep their old
// value.
void PhysicNode::setFriction(float friction) {
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(friction);
}

// Clears motion only; position, angle and the speed limits stay as they are.
void PhysicNode::reset() {
    body_->SetLinearVelocity(b2Vec2(0.f, 0.f));
    if (body_->GetType() != b2_staticBody) body_->SetAngularVelocity(0.f);
}

// Moves the sprite at once, so that getPosition, which prefers the sprite, is right before the
// next update. The body's angle goes back to 0. Call it outside the world step, because Box2D does
// not allow SetTransform while the world is locked.
void PhysicNode::setPosition(float x, float y) {
    if (sprite_) sprite_->setPosition(eng::Vec2(x, y));
    transform_.Set(x * MTP_RATIO, y * MTP_RATIO);
    body_->SetTransform(transform_, 0.f);
}

// With a sprite the answer is the sprite's position, which follows the body only when update runs.
// The reference is to a member that the next call overwrites.
const eng::Vec2& PhysicNode::getPosition() {
    if (sprite_) {
        position_ = sprite_->getPosition();
    } else {
        const b2Vec2& p = body_->GetPosition();
        position_ = eng::Vec2(p.x * PTM_RATIO, p.y * PTM_RATIO);
    }
    return position_;
}

float PhysicNode::getSpeedX() const { return body_->GetLinearVelocity().x; }
float PhysicNode::getSpeedY() const { return body_->GetLinearVelocity().y; }
float PhysicNode::getSpeed() const { return body_->GetLinearVelocity().Length(); }

bool PhysicNode::isFalling() const { return getSpeedY() < -2.f; }
bool PhysicNode::isInTheAir() const {
    float vy = getSpeedY();
    return vy > 2.f || vy < -2.f;
}
// Looks at vertical speed alone, as isInTheAir does, and the two leave a gap: at 1.5 m/s the node
// is neither stopped nor in the air.
bool PhysicNode::isStopped() const {
    float vy = getSpeedY();
    return vy > -1.f && vy < 1.f;
}

void PhysicNode::setEnabled(bool on) {
    body_->SetEnabled(on);
    // Without this the body would keep its old velocity and resume its motion when enabled again.
    if (!on) reset();
}

bool PhysicNode::isEnabled() const { return body_->IsEnabled(); }

void PhysicNode::setSensor(bool on) {
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(on);
}

// Gives every fixture of the body the same filter, replacing masks that differed between them. The
// filter is copied first so that the group index survives.
void PhysicNode::setCollisionFilter(unsigned short category, unsigned short mask) {
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = category;
        filter.maskBits = mask;
        f->SetFilterData(filter);
    }
}

// Two fixtures with the same nonzero group ignore their masks: a positive group always collides, a
// negative one never does.
void PhysicNode::setGroupIndex(short group) {
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        b2Filter filter = f->GetFilterData();
        filter.groupIndex = group;
        f->SetFilterData(filter);
    }
}

// Contacts already queued are affected too, since the queue holds these same records and reads the
// collider at delivery. Null leaves the matching fixtures with physics only.
void PhysicNode::setCollider(Collider* collider, int fixtureId) {
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        FixtureUserData* record = FixtureUserData::of(f);
        if (record && record->fixtureId == fixtureId) record->collider = collider;
    }
}

// Box2D puts new fixtures at the head of the list, so this is the collider of the latest fixture
// that has a record, and it may be null.
Collider* PhysicNode::getCollider() const {
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        if (FixtureUserData* record = FixtureUserData::of(f)) return record->collider;
    }
    return nullptr;
}

void PhysicNode::rayCast(const eng::Vec2& from, const eng::Vec2& to, RayCaster* caster) {
    if (!caster) return;
    b2Vec2 p1(from.x * MTP_RATIO, from.y * MTP_RATIO);
    b2Vec2 p2(to.x * MTP_RATIO, to.y * MTP_RATIO);
    // A ray of zero length meets nothing (and Box2D cannot normalise it).
    if ((p2 - p1).LengthSquared() <= 0.f || !std::isfinite(p1.x + p1.y + p2.x + p2.y)) return;
    // Saved and restored so that a caster which casts again through this node while handling a hit
    // does not take the outer cast's remaining hits.
    RayCaster* previous = rayCaster_;
    rayCaster_ = caster;
    world_->RayCast(this, p1, p2);
    rayCaster_ = previous;
}

float PhysicNode::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& /*normal*/,
                                float fraction) {
    // Fixtures of the node's own body are not reported to the caster.
    if (fixture->GetBody() == body_) return 1.f;
    FixtureUserData* record = FixtureUserData::of(fixture);
    // A fixture without a record clips the ray unreported, whereas one whose collider was cleared
    // does reach the caster, with null.
    if (!record) return fraction;
    // Returning 0 ends the cast, as there is nobody to report to.
    if (!rayCaster_) return 0.f;
    return rayCaster_->rayCasted(record->collider, point, fraction);
}

void PhysicNode::notify(BaseEvent& event) {
    if (event.getType() != BaseEvent::COLLIDER_DESTROYED) return;
    // The world (and this body) may be gone already while colliders are torn down.
    if (!body_ || !FixtureUserData::isWorldLive(world_, worldId_)) return;
    // The pointer serves only for comparison. The event comes from the Collider destructor, when
    // the derived part of the object is already gone, so its virtual methods must not be called
    // here.
    const Collider* destroyed = static_cast<ColliderDestroyedEvent&>(event).getDestroyed();
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        FixtureUserData* record = FixtureUserData::of(f);
        if (record && record->collider == destroyed) record->collider = nullptr;
    }
}
