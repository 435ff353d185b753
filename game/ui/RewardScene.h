#pragma once
// The gift ceremony: a panel over the game-over screen with a wall of sixteen
// crates. Touching the wall (or the claim button) smashes every crate, pays the
// gift's cost and gives the gift, which then shows (a character, a weapon);
// after a moment the skip button closes the scene. Before the claim, the back
// button or key closes it through the panel base without any charge.
//
// The scene has its own physics world (gravity (0, -50)) with its contact queue,
// the crates' debris and blasts, stepped in its own update: the game's world and
// statistics never see the crates.
//
// The claim happens once per scene. Paying the cost and giving the gift are one
// transaction of the store: after a kill, either both are saved or neither.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "ui/OverlayLayer.h"

namespace eng {
class Label;
class ParticleSystem;
class Sprite;
}  // namespace eng
class ContactsListener;
class Explosion;
class Reward;
class RewardCrate;
class RewardItemView;

class RewardScene : public OverlayLayer {
public:
    static constexpr const char* FONT = "font.fnt";
    static constexpr const char* CLAIM_IMAGE = "gui/claim_reward_btn.png";
    static constexpr const char* SKIP_IMAGE = "gui/start.png";
    static constexpr const char* PARTICLE_FILE = "reward_explosion.plist";
    static constexpr const char* PARTICLE_FRAME = "particles/particle_reward.png";
    static constexpr const char* DEBRIS_FRAME = "sand.png";
    /// The light behind a revealed gift: its scale once grown, and the seconds of a turn.
    static constexpr const char* GLOW_FRAME = "gui/reward_glow.png";
    static constexpr float GLOW_SCALE = 2.5f;
    static constexpr float GLOW_TURN_TIME = 8.f;
    static constexpr int DEBRIS_PIECES = 80;
    /// The "elements" record the crates are made of.
    static constexpr int CRATE_RECORD = 181;
    /// The wall: CRATE_COLUMNS x CRATE_ROWS crates CRATE_SPACING apart, the first
    /// CRATE_CORNER_OFFSET left of and below the screen's centre (design units).
    static constexpr int CRATE_COLUMNS = 4;
    static constexpr int CRATE_ROWS = 4;
    static constexpr int CRATE_COUNT = CRATE_COLUMNS * CRATE_ROWS;
    static constexpr float CRATE_SPACING = 90.f;
    static constexpr float CRATE_CORNER_OFFSET = 140.f;
    /// The touch rectangle around the wall, centred on the screen (design units).
    static constexpr float TOUCH_WIDTH = 450.f;
    static constexpr float TOUCH_HEIGHT = 360.f;
    /// The claim button's gap above the bottom edge; the cost label's offset from it.
    static constexpr float CLAIM_MARGIN = 10.f;
    static constexpr float COST_OFFSET = 10.f;
    static constexpr int COST_LINE_WIDTH = 100;
    /// Seconds after the claim before skipping is allowed.
    static constexpr float SKIP_DELAY = 1.5f;

    static RewardScene* create();
    RewardScene();
    ~RewardScene() override;
    bool init() override;

    /// The gift (not owned) and its item view: a character or a weapon gets one, coins none.
    void setReward(Reward* reward);
    Reward* getReward() const { return reward_; }

    /// Pays and gives the gift (RewardsManager::claimGift), then smashes the wall; only the
    /// first call does anything. False when nothing was done (already claimed or closing,
    /// or the gift refused: the balance cannot pay the cost, or it was given already).
    bool claim();
    /// Closes the scene once skipping is allowed.
    void skip();

    /// A touch that begins inside the touch rectangle claims.
    void touchBegan(eng::Touch* touch, eng::Event* event) override;
    /// Before the claim the back key closes the scene; once the gift shows it skips.
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    void update(float dt) override;

    bool isClaimed() const { return claimed_; }
    bool isSkipAllowed() const { return skipAllowed_; }
    const eng::Rect& getTouchRect() const { return touchRect_; }
    const std::vector<RewardCrate*>& getCrates() const { return crates_; }
    RewardItemView* getItemView() const { return itemView_.get(); }
    eng::Button* getClaimButton() const { return claimButton_; }
    eng::Button* getSkipButton() const { return skipButton_; }
    eng::Label* getCostLabel() const { return costLabel_; }
    eng::ParticleSystem* getParticles() const { return particles_; }
    eng::Sprite* getGlow() const { return glow_; }
    b2World* getWorld() const { return world_; }

private:
    /// The node the gift shows on: in front of the crates and their debris.
    eng::Node* revealLayer() const { return revealNode_; }

    b2World* world_ = nullptr;               ///< owned
    ContactsListener* contacts_ = nullptr;   ///< owned
    Explosion* explosion_ = nullptr;         ///< owned
    std::vector<RewardCrate*> crates_;       ///< owned
    std::unique_ptr<RewardItemView> itemView_;
    eng::Node* revealNode_ = nullptr;        ///< child
    eng::Sprite* glow_ = nullptr;            ///< child of the reveal node; null without its picture
    eng::Rect touchRect_;
    eng::Button* claimButton_ = nullptr;     ///< child
    eng::Label* costLabel_ = nullptr;        ///< child; null without the font
    eng::Button* skipButton_ = nullptr;      ///< child
    eng::ParticleSystem* particles_ = nullptr;  ///< child; null without the particle file
    Reward* reward_ = nullptr;
    bool skipAllowed_ = false;
    bool claimed_ = false;
};
