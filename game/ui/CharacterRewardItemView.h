#pragma once
// The character a gift gives: the hero's skeleton in the gift's skin, running
// with his gun at the centre of the screen, and the gift's name below him.
#include <box2d/box2d.h>

#include "ui/RewardItemView.h"

namespace eng {
class Label;
}
class CharacterReward;
class SpineEntity;

class CharacterRewardItemView : public RewardItemView {
public:
    static constexpr const char* SKELETON = "sprinta";
    static constexpr const char* ANIMATION = "run_gun";
    /// The hero's own skeleton scale (the reveal grows the whole entity).
    static constexpr float SKELETON_SCALE = 0.1f;
    /// The caption's distance below the character, design units.
    static constexpr float CAPTION_BELOW = 130.f;

    /// Built hidden on `node`, in `world` (the scene's own).
    CharacterRewardItemView(eng::Node* node, b2World* world, const CharacterReward* reward);
    ~CharacterRewardItemView() override;

    /// Advances the skeleton.
    void update(float dt) override;
    void display() override;

    SpineEntity* getEntity() const { return entity_; }
    eng::Label* getCaption() const { return caption_; }

private:
    SpineEntity* entity_ = nullptr;  ///< owned (one reference), a child of the node
    eng::Label* caption_ = nullptr;  ///< child of the node; null without the font
};
