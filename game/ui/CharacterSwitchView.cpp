#include "ui/CharacterSwitchView.h"

#include <string>

#include "2d/Label.h"
#include "2d/Node.h"
#include "SkeletonNode.h"
#include "entity/SpineEntity.h"
#include "physics/FixtureUserData.h"
#include "physics/PhysicNode.h"
#include "progression/Reward.h"

namespace {
const eng::Color3B OWNED_TINT(255, 255, 255);
const eng::Color3B SILHOUETTE_TINT(0, 0, 0);

/// The page's own node, on `parent`; one reference is the view's.
eng::Node* makeContainer(eng::Node* parent) {
    eng::Node* node = eng::Node::create();
    node->retain();
    if (parent) parent->addChild(node);
    return node;
}
}  // namespace

CharacterSwitchView::CharacterSwitchView(eng::Node* parent, b2World* world, const CharacterReward* character)
    : CharacterRewardItemView(makeContainer(parent), world, character),
      character_(character),
      world_(world),
      worldId_(world ? FixtureUserData::worldId(world) : 0) {
    setAnimeActive(false);
}

CharacterSwitchView::~CharacterSwitchView() {
    // The body wrapper leaves its body to the world (pooled bodies live as long as
    // it); this one goes now, unless the world already took it.
    SpineEntity* entity = getEntity();
    PhysicNode* physic = entity ? entity->getPhysic() : nullptr;
    if (physic && physic->getBody() && world_ && FixtureUserData::isWorldLive(world_, worldId_)) {
        b2Body* body = physic->getBody();
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            if (FixtureUserData* record = FixtureUserData::of(f)) FixtureUserData::retire(world_, record);
        world_->DestroyBody(body);
    }
    // The container lets go of the entity and the caption; the base releases the entity.
    node_->removeFromParent();
    node_->release();
}

void CharacterSwitchView::setAvailable(bool on) {
    available_ = on;
    if (SpineEntity* entity = getEntity()) entity->setSkeletonColor(on ? OWNED_TINT : SILHOUETTE_TINT);
    if (eng::Label* caption = getCaption())
        caption->setString(on && character_ ? character_->getDescription() : std::string(UNKNOWN_NAME));
}

void CharacterSwitchView::setAnimeActive(bool on) {
    animeActive_ = on;
    if (SpineEntity* entity = getEntity()) entity->getSkeleton()->setTimeScale(on ? 1.f : 0.f);
}

void CharacterSwitchView::display() {
    if (SpineEntity* entity = getEntity()) {
        entity->setVisible(true);
        entity->setScale(ITEM_SCALE);
    }
    if (eng::Label* caption = getCaption()) caption->setVisible(true);
}
