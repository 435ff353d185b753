/*
 * Builds a hidden picture and caption from a weapon reward, then hands both to the base class's
 * reveal when display is called. The constructor does all the loading and placing, so display has
 * nothing left that can fail to load.
 */
#include "ui/WeaponRewardItemView.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "base/Log.h"
#include "progression/Reward.h"

namespace {
constexpr const char* FONT = "font.fnt";
}

WeaponRewardItemView::WeaponRewardItemView(eng::Node* node, const WeaponReward* reward) : RewardItemView(node) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(visible.width / 2.f, visible.height / 2.f);
    const std::string asset = reward ? reward->getAssetName() : "";
    picture_ = asset.empty() ? nullptr : eng::Sprite::createWithSpriteFrameName(asset);
    // A null reward, an empty asset name and an unknown frame all end here: an empty sprite stands
    // in, so picture_ can be used below without a check.
    if (!picture_) {
        eng::logWarning("WeaponRewardItemView: no picture \"%s\"", asset.c_str());
        picture_ = eng::Sprite::create();
    }
    picture_->setPosition(centre);
    picture_->setVisible(false);
    if (node) node->addChild(picture_);

    caption_ = eng::Label::createWithBMFont(FONT, reward ? reward->getDescription() : "",
                                            eng::TextHAlignment::CENTER);
    if (caption_) {
        caption_->setPosition(eng::Vec2(centre.x, centre.y - CAPTION_BELOW));
        caption_->setVisible(false);
        if (node) node->addChild(caption_);
    }
}

void WeaponRewardItemView::display() { reveal(picture_, caption_); }
