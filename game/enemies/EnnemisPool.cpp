/*
 * Builds a fixed population of enemies once and moves them between two lists, free_ for the parked
 * and placed_ for those in the world, while all_ keeps the ownership. After init, spawnEnnemy
 * takes an enemy out of free_, update advances the placed ones and parks those whose canRespawn is
 * true, and reset parks whatever is still placed. An enemy must sit in one list at a time, so
 * spawnEnnemy and park each change both.
 */
#include "enemies/EnnemisPool.h"

#include "2d/Node.h"
#include "data/Gamedata.h"
#include "data/ObjectData.h"
#include "effects/SkeletonExplosion.h"
#include "enemies/HumanEnnemy.h"
#include "enemies/Kamikaze.h"
#include "enemies/RobotEnnemy.h"
#include "enemies/ShootPatternFactory.h"

namespace {
constexpr const char* SOLDIER_SKELETON = "ennemi";
constexpr const char* ROBOT_SKELETON = "robot_gun_walk";
constexpr const char* FLYING_ROBOT_SKELETON = "robot_gun_fly";
constexpr float ROBOT_DENSITY = 10.f;

/// Every enemy is a node of the layer as well as an enemy.
eng::Node* nodeOf(Ennemy* ennemy) { return dynamic_cast<eng::Node*>(ennemy); }
}  // namespace

EnnemisPool::EnnemisPool() = default;

// The enemies go in the body, before the members are destroyed, because a soldier's destructor
// hands its pattern back to factory_.
EnnemisPool::~EnnemisPool() {
    for (Ennemy* ennemy : all_) {
        if (eng::Node* node = nodeOf(ennemy)) {
            node->removeFromParent();
            node->release();
        } else {
            delete ennemy;
        }
    }
}

void EnnemisPool::init(eng::Node* target, eng::Node* layer, b2World* world, Blood* blood, BulletsPool* bullets) {
    if (!all_.empty()) return;  // built once
    target_ = target;
    skeletonExplosion_ = std::make_unique<SkeletonExplosion>(layer, world, BURST_PIECES);
    // Every soldier may borrow a pattern of the same id at once: build that many up front.
    factory_ = std::make_unique<ShootPatternFactory>(Gamedata::getInstance()->getShootPatternData(), SOLDIERS);

    const int total = SOLDIERS + KAMIKAZES + ROBOTS + FLYING_ROBOTS;
    // Room for 10 + 4 + 2 + 2 = 18 enemies in each list, so moving them about in play does not
    // reallocate.
    all_.reserve(total);
    free_.reserve(total);
    placed_.reserve(total);
    for (int i = 0; i < SOLDIERS; ++i)
        all_.push_back(new HumanEnnemy(SOLDIER_SKELETON, layer, world, bullets, blood, factory_.get(),
                                       skeletonExplosion_.get(), Ennemy::ENNEMY_HUMAN));
    for (int i = 0; i < KAMIKAZES; ++i)
        all_.push_back(new Kamikaze(SOLDIER_SKELETON, layer, world, bullets, blood, skeletonExplosion_.get()));
    for (int i = 0; i < ROBOTS; ++i)
        all_.push_back(new RobotEnnemy(ROBOT_SKELETON, layer, world, bullets, skeletonExplosion_.get(),
                                       Ennemy::ENNEMY_ROBOT, ROBOT_DENSITY));
    for (int i = 0; i < FLYING_ROBOTS; ++i)
        all_.push_back(new FlyingRobotEnnemy(FLYING_ROBOT_SKELETON, layer, world, bullets, skeletonExplosion_.get()));
    // The pool holds the reference each enemy was created with; the layer holds another.
    for (Ennemy* ennemy : all_) {
        ennemy->setTarget(target);
        addAvailableEnnemy(ennemy);
    }
}

void EnnemisPool::addAvailableEnnemy(Ennemy* ennemy) { free_.push_back(ennemy); }

Ennemy* EnnemisPool::spawnEnnemy(const EnnemiData* data, const eng::Vec2& position) {
    if (!data) return nullptr;
    for (std::size_t i = 0; i < free_.size(); ++i) {
        Ennemy* ennemy = free_[i];
        if (ennemy->getKind() != data->getType()) continue;
        // reset must come before initEnnemy: a soldier gives back its last pattern there, under
        // the old type, and initEnnemy then overwrites both.
        ennemy->reset();
        ennemy->initEnnemy(position.x, position.y, data);
        // Taking from the front while park appends at the back means that, within a kind, the
        // enemy parked longest is reused first.
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(i));
        placed_.push_back(ennemy);
        return ennemy;
    }
    return nullptr;
}

void EnnemisPool::park(std::size_t index) {
    Ennemy* ennemy = placed_[index];
    ennemy->respawn();
    placed_.erase(placed_.begin() + static_cast<std::ptrdiff_t>(index));
    free_.push_back(ennemy);
}

void EnnemisPool::update(float dt) {
    if (skeletonExplosion_) skeletonExplosion_->update(dt);
    // Backwards, so that parking one keeps the rest of the walk valid.
    for (std::size_t i = placed_.size(); i-- > 0;) {
        Ennemy* ennemy = placed_[i];
        ennemy->update(dt);
        // With five placed, parking index 3 moves index 4 down to 3, and that one has already been
        // updated.
        if (ennemy->canRespawn()) park(i);
    }
}

void EnnemisPool::reset(eng::Node* target) {
    target_ = target;
    for (std::size_t i = placed_.size(); i-- > 0;) {
        placed_[i]->setTarget(target);
        park(i);
    }
    // Parked enemies attack the new target too once placed.
    for (Ennemy* ennemy : free_) ennemy->setTarget(target);
}

void EnnemisPool::clearTarget() {
    target_ = nullptr;
    // Without a target a soldier's shootTarget returns before it starts a burst.
    for (Ennemy* ennemy : placed_) ennemy->setTarget(nullptr);
}
