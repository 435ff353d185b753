#pragma once
// The weapon a gift lends for the next run: its picture at the centre of the
// screen and the gift's text below it.
#include "ui/RewardItemView.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
class WeaponReward;

class WeaponRewardItemView : public RewardItemView {
public:
    /// The caption's distance below the picture, design units.
    static constexpr float CAPTION_BELOW = 100.f;

    /// Built hidden on `node`.
    WeaponRewardItemView(eng::Node* node, const WeaponReward* reward);

    void display() override;

    eng::Sprite* getPicture() const { return picture_; }
    eng::Label* getCaption() const { return caption_; }

private:
    eng::Sprite* picture_ = nullptr;  ///< child of the node
    eng::Label* caption_ = nullptr;   ///< child of the node; null without the font
};
