/*
 * Builds a looping skeleton in the reward's skin with a caption under it, both hidden until
 * display() hands them to the base class's reveal. The physics body is disabled during
 * construction, and update() moves only the skeleton on.
 */
#include "ui/CharacterRewardItemView.h"

#include "2d/Label.h"
#include "SkeletonNode.h"
#include "app/Director.h"
#include "base/Log.h"
#include "entity/SpineEntity.h"
#include "physics/PhysicNode.h"
#include "progression/Reward.h"

namespace {
constexpr const char* FONT = "font.fnt";
constexpr int BODY_DIAMETER = 45;
}  // namespace

CharacterRewardItemView::CharacterRewardItemView(eng::Node* node, b2World* world, const CharacterReward* reward)
    : RewardItemView(node) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(visible.width / 2.f, visible.height / 2.f);
    entity_ = new SpineEntity(SKELETON, node, world, SKELETON_SCALE, BODY_DIAMETER, 1.f, 0.f, 0.f, 0.f, 0.f, false,
                              centre.x, centre.y, nullptr, 0);
    // Shown, not played: the crates' debris falls through him.
    if (entity_->getPhysic()) entity_->getPhysic()->setEnabled(false);
    if (skel::SkeletonNode* skeleton = entity_->getSkeleton()) {
        // A null reward or an empty skin name leaves the skeleton as created; a name the skeleton
        // lacks only logs a warning.
        if (reward && !reward->getSkin().empty() && !skeleton->setSkin(reward->getSkin()))
            eng::logWarning("CharacterRewardItemView: no skin %s in %s", reward->getSkin().c_str(), SKELETON);
    }
    entity_->setPosition(centre);
    entity_->displayAnimation(0, ANIMATION, true);
    entity_->setVisible(false);

    caption_ = eng::Label::createWithBMFont(FONT, reward ? reward->getDescription() : "",
                                            eng::TextHAlignment::CENTER);
    if (caption_) {
        // With a visible height of 640 the centre is at 320 and the caption at 320 - 130 = 190.
        caption_->setPosition(eng::Vec2(centre.x, centre.y - CAPTION_BELOW));
        caption_->setVisible(false);
        if (node) node->addChild(caption_);
    }
}

CharacterRewardItemView::~CharacterRewardItemView() {
    if (entity_) {
        entity_->removeFromParent();
        // Gives back this view's own reference, which keeps the entity valid even if a derived
        // destructor has already let the parent node go. The caption has no such reference, so it
        // is not touched here.
        entity_->release();
    }
}

void CharacterRewardItemView::update(float dt) {
    if (entity_) entity_->update(dt);
}

void CharacterRewardItemView::display() { reveal(entity_, caption_); }
