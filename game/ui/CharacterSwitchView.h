#pragma once
// One page of the character selection: the gift view of a character (the
// hero's skeleton in its skin playing "run_gun", its name below) shown at
// once, without the reveal. A character the player does not own shows as a
// black silhouette named "???"; only the page in front animates, the others
// stand frozen.
//
// The view draws into a container node of its own that the selection places
// in its scrolling row; the entity stands at the centre of the screen inside
// it. The entity's body is made in the gameplay world the opener gives and
// kept disabled (the row is drawn over the demo run and must never touch it);
// the view takes it out of that world when it goes, since the selection opens
// many times in one world.
//
// Ownership: the view owns its container (one reference), which goes on the
// parent given at construction. Destroy the view before the world, or after
// it has been destroyed (the body then went with it).
#include <box2d/box2d.h>

#include "ui/CharacterRewardItemView.h"

namespace eng {
class Node;
}

class CharacterSwitchView : public CharacterRewardItemView {
public:
    /// Name shown under a character the player does not own.
    static constexpr const char* UNKNOWN_NAME = "???";

    CharacterSwitchView(eng::Node* parent, b2World* world, const CharacterReward* character);
    ~CharacterSwitchView() override;

    /// Owned: white skeleton and the character's name; not owned: black and "???".
    void setAvailable(bool on);
    bool isAvailable() const { return available_; }
    /// The front page runs (time scale 1); the others are frozen (0).
    void setAnimeActive(bool on);
    bool isAnimeActive() const { return animeActive_; }
    /// Shows the entity at ITEM_SCALE and the name, at once.
    void display() override;

    const CharacterReward* getCharacter() const { return character_; }

private:
    const CharacterReward* character_;
    b2World* world_;
    unsigned long worldId_;  ///< tells whether world_ is still that world
    bool available_ = true;
    bool animeActive_ = false;
};
