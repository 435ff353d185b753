/*
 * Runs the gift ceremony from the standing crate wall to the skip button. init builds the private
 * physics world, the crates and the hidden effects; setReward then prepares the view of the gift.
 * A touch or the claim button leads to claim, which takes payment first and only then lights the
 * fuses and starts the reveal. The claimed_ and skipAllowed_ flags move the scene through its
 * stages, while update advances the physics and the blasts each frame.
 */
#include "ui/RewardScene.h"

#include <cstdlib>
#include <string>

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "actions/Actions.h"
#include "app/RunStats.h"
#include "app/Director.h"
#include "app/GameSounds.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "data/ObjectsData.h"
#include "effects/Explosion.h"
#include "input/Touch.h"
#include "physics/ContactsListener.h"
#include "physics/PhysicWorld.h"
#include "progression/Reward.h"
#include "progression/RewardsManager.h"
#include "ui/CharacterRewardItemView.h"
#include "ui/RewardCrate.h"
#include "ui/WeaponRewardItemView.h"

namespace {
constexpr int PARTICLES_Z = -2;
constexpr int REVEAL_Z = 10;
constexpr int BUTTONS_Z = 20;

// Used for both the label and the charge, so the two read the same setting; without gameplay data
// the cost is 0.
int rewardCost() {
    const GameplayData* gameplay = Gamedata::getInstance()->getGameplayData();
    return gameplay ? gameplay->getRewardCost() : 0;
}

// Never returns null: a missing picture gives an empty button, so callers can use the result
// unchecked.
eng::Button* frameButton(const char* image) {
    eng::Button* button = eng::Button::create(image, "", "", eng::TextureResType::PLIST);
    if (!button) {
        eng::logWarning("RewardScene: no picture %s", image);
        button = eng::Button::create();
    }
    button->setTouchEnabled(true);
    return button;
}
}  // namespace

RewardScene* RewardScene::create() { return eng::createAndInit<RewardScene>(); }

RewardScene::RewardScene() = default;

RewardScene::~RewardScene() {
    // Everything with a body goes before the world.
    itemView_.reset();
    for (RewardCrate* crate : crates_) delete crate;
    crates_.clear();
    delete explosion_;
    explosion_ = nullptr;
    if (world_) {
        // The listener is detached before the world goes and freed after it, so the world never
        // points at a freed listener. world_ is still null if the base init failed.
        world_->SetContactListener(nullptr);
        PhysicWorld::destroy(world_);
    }
    delete contacts_;
}

bool RewardScene::init() {
    if (!OverlayLayer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(visible.width / 2.f, visible.height / 2.f);

    world_ = PhysicWorld::create(b2Vec2(0.f, -50.f));
    contacts_ = new ContactsListener();
    world_->SetContactListener(contacts_);
    // Needs the world, and the crates below need both, so this order matters.
    explosion_ = new Explosion(this, world_, DEBRIS_PIECES, DEBRIS_FRAME);

    touchRect_ = eng::Rect(centre.x - TOUCH_WIDTH / 2.f, centre.y - TOUCH_HEIGHT / 2.f, TOUCH_WIDTH, TOUCH_HEIGHT);

    const ElementsData* elements = Gamedata::getInstance()->getElementsData();
    const ElementData* crateData = elements ? elements->getElementData(CRATE_RECORD) : nullptr;
    if (!crateData) eng::logWarning("RewardScene: no element %d for the crates", CRATE_RECORD);
    crates_.reserve(CRATE_COUNT);
    for (int i = 0; i < CRATE_COUNT; ++i) {
        auto* crate = new RewardCrate(this, world_, crateData, explosion_);
        // Fills row by row from the bottom left. Crate 6 is in column 2, row 1, so it stands 40
        // right of the centre (-140 + 180) and 50 below it (-140 + 90).
        crate->place(eng::Vec2(centre.x - CRATE_CORNER_OFFSET + CRATE_SPACING * static_cast<float>(i % CRATE_COLUMNS),
                               centre.y - CRATE_CORNER_OFFSET + CRATE_SPACING * static_cast<float>(i / CRATE_COLUMNS)));
        crates_.push_back(crate);
    }

    // Stays at the scene's origin, so the glow inside it can use the scene's own centre
    // coordinates.
    revealNode_ = eng::Node::create();
    addChild(revealNode_, REVEAL_Z);
    glow_ = eng::Sprite::createWithSpriteFrameName(GLOW_FRAME);
    if (glow_) {
        glow_->setPosition(centre);
        glow_->setVisible(false);
        revealNode_->addChild(glow_, -1);
    } else {
        eng::logWarning("RewardScene: no picture %s", GLOW_FRAME);
    }

    claimButton_ = frameButton(CLAIM_IMAGE);
    const eng::Size claimSize = claimButton_->getContentSize();
    // A button 80 high gets its centre at y 50, which leaves the 10 unit margin under it.
    const eng::Vec2 claimAt(centre.x, CLAIM_MARGIN + claimSize.height / 2.f);
    claimButton_->setPosition(claimAt);
    claimButton_->addTouchEventListener([this](eng::Ref*, eng::Button::TouchEventType type) {
        if (type == eng::Button::TouchEventType::BEGAN) claim();
    });
    addChild(claimButton_, BUTTONS_Z);

    costLabel_ = eng::Label::createWithBMFont(FONT, std::to_string(rewardCost()), eng::TextHAlignment::LEFT,
                                              COST_LINE_WIDTH);
    if (costLabel_) {
        costLabel_->setPosition(eng::Vec2(claimAt.x - COST_OFFSET, claimAt.y + COST_OFFSET));
        addChild(costLabel_, BUTTONS_Z + 1);
    } else {
        eng::logWarning("RewardScene: no font %s", FONT);
    }

    skipButton_ = frameButton(SKIP_IMAGE);
    // Takes the claim button's place; the two are never shown together, since claim hides one well
    // before the other appears.
    skipButton_->setPosition(claimAt);
    skipButton_->setVisible(false);
    skipButton_->addTouchEventListener([this](eng::Ref*, eng::Button::TouchEventType type) {
        if (type == eng::Button::TouchEventType::BEGAN) skip();
    });
    addChild(skipButton_, BUTTONS_Z);

    transitionIn();

    particles_ = eng::ParticleSystem::create(PARTICLE_FILE);
    if (particles_) {
        if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(PARTICLE_FRAME))
            particles_->setSpriteFrame(frame);
        else
            eng::logWarning("RewardScene: no picture %s", PARTICLE_FRAME);
        // Keeps the sparks quiet until claim restarts the system.
        particles_->stopSystem();
        addChild(particles_, PARTICLES_Z);
    } else {
        eng::logWarning("RewardScene: no particle file %s", PARTICLE_FILE);
    }

    scheduleUpdate();
    return true;
}

// The reward's type decides the casts below, so getType must match the real class. Any other type,
// or null, leaves the scene without an item view, and claim then skips the glow and the reveal.
void RewardScene::setReward(Reward* reward) {
    reward_ = reward;
    itemView_.reset();
    if (!reward) return;
    if (reward->getType() == Reward::REWARD_CHARACTER)
        itemView_ = std::make_unique<CharacterRewardItemView>(revealNode_, world_,
                                                              static_cast<CharacterReward*>(reward));
    else if (reward->getType() == Reward::REWARD_WEAPON)
        itemView_ = std::make_unique<WeaponRewardItemView>(revealNode_, static_cast<WeaponReward*>(reward));
}

bool RewardScene::claim() {
    if (claimed_ || isClosing()) return false;
    // The charge and the gift first, as one store transaction: a gift that cannot be paid
    // for (or was given already) leaves the wall standing.
    if (reward_ && !RewardsManager::getInstance()->claimGift(reward_, rewardCost())) return false;
    // Set only after the payment went through, so a refused claim can be tried again. With no
    // reward set, nothing is charged and the wall still blows.
    claimed_ = true;
    ++RunStats::get().giftsGiven;

    // The wall blows, crate after crate, and the sparks burst from the centre.
    for (size_t i = 0; i < crates_.size(); ++i) {
        // A random fuse from 0.00 to 0.99 seconds, so the crates don't all go at once; a remainder
        // of 42 gives 0.42.
        const float delay = static_cast<float>(lrand48() % 100) / 100.f;
        eng::logDebug("detonate %d %f", static_cast<int>(i), delay);
        crates_[i]->makeExplode(delay);
    }
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (particles_) {
        particles_->setPosition(eng::Vec2(visible.width / 2.f, visible.height / 2.f));
        particles_->resetSystem();
    }
    // The gift shows in a burst of light; the buttons go; skipping comes a moment later.
    eng::AudioEngine::getInstance().playEffect(GameSounds::GIFT_OPEN, false, 1.f, 0.f, 1.f);
    if (itemView_) {
        if (glow_) {
            glow_->setVisible(true);
            glow_->setScale(0.f);
            // Uses the same delay, time and easing as the gift's reveal, so light and gift grow
            // together. The endless turn is a separate action running alongside.
            glow_->runAction(eng::Sequence::create({eng::DelayTime::create(RewardItemView::REVEAL_DELAY),
                                                    eng::EaseBounceOut::create(eng::ScaleTo::create(
                                                        RewardItemView::REVEAL_TIME, GLOW_SCALE))}));
            glow_->runAction(eng::RepeatForever::create(eng::RotateBy::create(GLOW_TURN_TIME, 360.f)));
        }
        itemView_->display();
    }
    claimButton_->setVisible(false);
    if (costLabel_) costLabel_->setVisible(false);
    // With the back button gone, skip is the way out that remains.
    backButton_->setVisible(false);
    // The button arrives at 1.5 seconds, just before the reveal finishes growing at 1.6 (0.6 of
    // delay plus 1 of growth).
    runAction(eng::Sequence::create({eng::DelayTime::create(SKIP_DELAY), eng::CallFunc::create([this]() {
                                         skipButton_->setVisible(true);
                                         skipAllowed_ = true;
                                     })}));
    return true;
}

// The back key reaches this as well as the button, so the flag is checked here and not left to the
// button's visibility.
void RewardScene::skip() {
    if (!skipAllowed_) return;
    // The panel's own close: slides out to the right, leaves, and tells the game it closed.
    back();
}

void RewardScene::touchBegan(eng::Touch* touch, eng::Event* event) {
    (void)event;
    if (claimed_ || !touch) return;
    // touchRect_ is in the scene's own coordinates, so the touch is converted first and still
    // matches if the scene is moved.
    if (touchRect_.containsPoint(convertToNodeSpace(touch->getLocation()))) claim();
}

void RewardScene::onKeyReleased(eng::KeyCode code, eng::Event* event) {
    // The base handler would close the scene at once, so after the claim the key goes through skip
    // and its delay.
    if (!claimed_) {
        OverlayLayer::onKeyReleased(code, event);
        return;
    }
    if (code == eng::KeyCode::BACK) skip();
}

void RewardScene::update(float dt) {
    // Two velocity iterations and one position iteration per step. Box2D locks the world while
    // stepping, so bodies can't be created or destroyed until Step returns; contacts, blasts and
    // crates are therefore handled after it.
    world_->Step(dt, 2, 1);
    contacts_->update(dt);
    explosion_->update(dt);
    if (itemView_) itemView_->update(dt);
    for (RewardCrate* crate : crates_) crate->update(dt);
}
