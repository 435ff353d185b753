#pragma once
// What the reward scene reveals once the crates are smashed: the gift itself
// (a character, a weapon). Not a node: it draws into the node it is given,
// hidden until display.
namespace eng {
class Node;
}

class RewardItemView {
public:
    /// Seconds before the reveal grows, and of the growth (bounce-out).
    static constexpr float REVEAL_DELAY = 0.6f;
    static constexpr float REVEAL_TIME = 1.f;
    /// Scale the gift grows to, and the scale its caption grows from (to 1).
    static constexpr float ITEM_SCALE = 2.5f;
    static constexpr float CAPTION_FROM_SCALE = 0.1f;

    explicit RewardItemView(eng::Node* node) : node_(node) {}
    virtual ~RewardItemView() = default;
    RewardItemView(const RewardItemView&) = delete;
    RewardItemView& operator=(const RewardItemView&) = delete;

    /// Once a frame while the scene lives; `dt` in seconds.
    virtual void update(float dt) { (void)dt; }
    /// The reveal.
    virtual void display() = 0;

    eng::Node* getNode() const { return node_; }

protected:
    /// Shows `item` and grows it to ITEM_SCALE, and `caption` from CAPTION_FROM_SCALE to 1,
    /// both after REVEAL_DELAY (either may be null).
    static void reveal(eng::Node* item, eng::Node* caption);

    eng::Node* node_;  ///< not owned
};
