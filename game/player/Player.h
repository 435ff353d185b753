#pragma once
// The hero. He runs to the right on his own, jumps on the jump input, falls,
// climbs walls by himself, dies, and rides vehicles. This class is the
// hero as a moving body: construction, the reset at the start of each run, the
// movement state machine with the impulses and speed caps it applies, the demo
// mode of the title screen (hanging under the helicopter while the world
// scrolls by), landing and climbing from contacts, and death by falling.
// And the hero in a fight: his aims (AutoAim) turn his arms towards the enemy
// they find and give his gun its angle; an empty gun knifes; enemy bullets cost
// a life each unless he is still blinking from the last one (1.5 s); every
// frame in a blast costs (radius - distance) x factor, whatever the blinking;
// life never goes below 0.
// Crates: a life crate adds a life up to "maxLives" and brings a dying hero
// back to running; an ammunition crate refills the gun; a weapon crate hands
// him the player data's weapon of its name (none when the data lacks it: then
// no aim, no shot, no knife from the gun until the next weapon crate or run)
// and refills it; the vehicle crate puts him on a vehicle. Dying, he takes lives
// and weapons but no refill.
// Riding (VehiclesPool hands out the vehicle, he is its VehicleDriver): the
// jump input, the shots and (on the jetpack) his contacts go to the vehicle
// first, his life on screen is the vehicle's, and when it is wrecked it goes
// back to its pool and he is on foot again with his weapon refilled.
//
// Units: positions in world pixels; speeds and speed caps in metres per
// second; forces are Box2D impulses applied once per frame (the player data's
// "runningForce", "jumpForceX/Y", "climbForceX/Y").
//
// Body: the entity's circle (45 pixels, fixture 0) plus a front circle
// (FRONT_FIXTURE, 20 pixels ahead) that feels walls and a head circle
// (HEAD_FIXTURE, 35 pixels up) that breaks blocks from below, both 35 pixels
// across (0.5 m by the whole-metre rule of extra circles).
#include <box2d/box2d.h>

#include <string>

#include "entity/SpineEntity.h"
#include "events/Listener.h"
#include "vehicles/VehicleDriver.h"
#include "world/WorldHero.h"

namespace eng {
class Action;
class Node;
}  // namespace eng
class AutoAim;
class Blood;
class Bullet;
class BulletsPool;
class EnnemisPool;
class ExplosiveSensor;
class Gun;
class MovieClip;
class PlayerData;
class SkeletonExplosion;
class Vehicle;
class VehiclesPool;
class WeaponDescriptor;

class Player : public SpineEntity, public VehicleDriver, public WorldHero, public Listener {
public:
    enum PLAYER_STATE {
        PLAYER_IDLE = 0,      ///< after reset (dropping in) and after each climb push
        PLAYER_FALLING = 1,   ///< vertical speed below -2 m/s
        PLAYER_RUNNING = 2,   ///< on the ground
        PLAYER_JUMPING = 3,   ///< a jump has started
        PLAYER_CLIMBING = 4,  ///< the front circle touches a wall; the push comes next update
        PLAYER_DYING = 6,
    };

    static constexpr int FRONT_FIXTURE = 1;
    static constexpr int HEAD_FIXTURE = 2;

    // Animation names (track 0: body, track 1: arms).
    static const std::string ANIME_SLICE;
    static const std::string ANIME_DEMO;
    static const std::string ANIME_JUMP;
    static const std::string ANIME_JUMP_DOWN;
    static const std::string ANIME_JUMP_END;
    static const std::string ANIME_DEAD_BULLETS;
    static const std::string ANIME_CLIMB;
    static const std::string ANIME_RUN;
    static const std::string ANIME_RUN_PREFIX;
    static const std::string ANIME_SHOOT_PREFIX;
    static const std::string ANIME_SHOOT_SUFFIX;

    /// Height the hero hangs at on the title screen and drops from, pixels.
    static constexpr float BASE_HEIGHT = 1300.f;
    /// Below this height (pixels) the hero has fallen into a hole.
    static constexpr float FALL_DEATH_Y = -100.f;
    /// Landing and climbing wait this long after a jump starts, seconds.
    static constexpr float JUMP_GUARD_TIME = 0.3f;
    /// How fast the demo run moves the hanging hero to the right, pixels per second.
    static constexpr float DEMO_SPEED = 1000.f;
    /// Frames the death lasts before the run ends.
    static constexpr int DYING_FRAMES = 60;
    /// Landing explosion: radius (pixels), power factor, clip.
    static constexpr float LANDING_RADIUS = 250.f;
    static constexpr float LANDING_POWER = 1.f;
    static constexpr const char* LANDING_CLIP = "anims/explosion/boum_%d.png";
    static constexpr int LANDING_CLIP_FRAMES = 18;
    static constexpr float LANDING_CLIP_RATE = 30.f;
    static constexpr float LANDING_CLIP_SCALE = 4.f;
    /// After a bullet's hit, further bullets do nothing for this long, seconds.
    static constexpr float INVINCIBILITY_TIME = 1.5f;
    /// How long a slice of the knife lasts, seconds.
    static constexpr float KNIFE_TIME = 0.5f;
    /// The blink while invincible: fade out, then in, each this long, seconds.
    static constexpr float BLINK_FADE_TIME = 0.15f;
    /// Pieces his skeleton explosion (a wrecked vehicle's burst) can throw at once.
    static constexpr int EXPLOSION_PIECES = 10;
    /// Most blasts that can hurt him in one frame (each counts once a frame).
    static constexpr int MAX_BLASTS_PER_FRAME = 8;
    /// The knife's two sounds (one of them at random) and the death's.
    static constexpr const char* KNIFE_SOUND_A = "knife_hit2.wav";
    static constexpr const char* KNIFE_SOUND_B = "knife_hit3.wav";

    /// The hero on `layer` (the world layer) in `world`. The pools may be null
    /// while the systems that own them are not built.
    Player(eng::Node* layer, b2World* world, Blood* blood, VehiclesPool* vehicles, EnnemisPool* enemies,
           BulletsPool* bullets);
    ~Player() override;

    /// Start of each run: skin, life, body at (half the screen, 1300), weapon.
    void reset();
    /// Once per frame, after the world step and before the contacts are delivered.
    void update(float dt) override;

    /// The jump input went down: jumps only while running or climbing.
    void startJump();
    /// The jump input went up: on foot nothing (the jump does not depend on how long it is held).
    void endJump();
    /// Back on the ground: the run animation, state running.
    void run();
    void setDemoMode(bool demo);
    bool isDemoMode() const { return demoMode_; }

    /// Every frame the fire input is held, at `target` (world pixels): the gun fires the
    /// current weapon at the angle of its aim, the arms play the weapon's shot when the
    /// target is ahead, and the camera shakes. An empty gun knifes instead (the slice on
    /// the arms, KNIFE_TIME on the knife timer, nothing fired). Nothing while dying or
    /// without a weapon.
    void fireGun(const eng::Vec2& target);
    /// Once a frame from update (not in the demo): the aim of the current weapon searches
    /// and the arms turn to its angle. The aim that stops being used, and the aim of a
    /// dying or dead hero, are reset.
    void aimEnnemy(float dt);
    /// The aim of the current weapon: the grenade launcher's for launched grenades, the
    /// one without spread for rockets, else the default one with spread; null without a
    /// weapon.
    AutoAim* getAutoAim();
    const AutoAim* getAutoAim() const;
    /// The hero's gun (its values are the current weapon's, or the vehicle's while it fires).
    Gun* getGun() const override { return gun_; }
    /// A weapon of the player data, by name, that every run starts with instead of the
    /// game's own choice and keeps (weapon crates only refill it): a host flag for tests
    /// and screenshots; "" gives the choice back. A name the data lacks is logged at the
    /// next run and ignored.
    static void setWeaponOverride(const std::string& name);
    static const std::string& getWeaponOverride();
    /// A vehicle kind (1 jetpack, 2 motorbike, 3 jeep) that every run mounts at its first
    /// landing and that every vehicle crate gives: a host flag for tests and screenshots; 0
    /// gives the draw back.
    static void setVehicleOverride(int kind) { vehicleOverride_ = kind; }
    static int getVehicleOverride() { return vehicleOverride_; }
    /// Where the gun's muzzle sits relative to the body, pixels.
    float getGunXOffset() const;
    float getGunYOffset() const;

    /// An enemy bullet's hit (`bullet` may be null): unless still invincible, one life
    /// less, INVINCIBILITY_TIME of blinking invincibility, a white flash, the combo ends,
    /// blood along the bullet's way, and the death when no life is left.
    void decLife(Bullet* bullet);
    /// A frame of contact with a blast: while `sensor` explodes, life becomes the whole
    /// part of (life - its power here), never below 0, whatever the invincibility; a white
    /// flash, blood away from the blast, and the death when no life is left. One blast
    /// counts once a frame, however many of his circles it touches.
    void checkExplosion(ExplosiveSensor* sensor);
    /// Life to 0, then die.
    void kill();
    /// Starts the death when life is 0 or less and he is not already dying.
    void die();
    /// True during the first 60 frames of the death.
    bool isDying() const;
    /// The run is over: no life left, and fallen into a hole or dead for 60 frames.
    bool isDead();
    /// Track 0 shows the climb.
    bool isClimbing();
    /// Track 1 shows the knife and the knife timer runs.
    bool isKnifing();
    /// After the demo, the first touch of the ground: sets off the fall sensor.
    /// Returns whether it was still pending.
    bool explodeFirstLanding();
    bool isFirstLandingPending() const { return firstLanding_; }

    float getSpeedX() const;
    /// Horizontal speed of what carries him: the motorbike's or the jeep's body while he
    /// rides one (his own body is off then), else his own; m/s.
    float getRideSpeedX() const;
    float getSpeedY() const;
    /// His life, or the vehicle's while he rides one.
    int getLife() const;
    /// His own life, whether he rides or not.
    int getOwnLife() const { return life_; }
    /// Sets the life as it is (never below 0); no life counts as lost.
    void setLife(int life) { life_ = life > 0 ? life : 0; }
    float getInvincibilityTimer() const { return invincibilityTimer_; }
    float getKnifeTimer() const { return knifeTimer_; }
    int getState() const { return state_; }
    float getTimeSinceJump() const { return timeSinceJump_; }
    float getBaseHeight() const { return baseHeight_; }
    int getDyingFrames() const { return dyingFrames_; }
    float getCurrentPush() const { return currentPush_; }
    Vehicle* getCurrentVehicle() const { return currentVehicle_; }
    ExplosiveSensor* getFallSensor() const { return fallSensor_; }
    MovieClip* getLandingClip() const { return landingClip_; }
    const WeaponDescriptor* getCurrentWeapon() const override { return currentWeapon_; }

    // --- what vehicles need of their driver ----------------------------------
    SpineEntity* getEntity() override { return this; }
    SkeletonExplosion* getExplosion() override { return explosion_; }
    /// Draws a vehicle kind (1 jetpack with one chance in two, 2 motorbike,
    /// 3 jeep) and rides it. Nothing while already riding; on foot when the
    /// game data has no such vehicle or it is taken.
    void switchVehicle() override;
    /// The vehicle kind drawn from a pseudo-random number: r mod 4, 0 counting as 1.
    static int vehicleIdFromRandom(long r);
    /// Turns the arms and gun (the skeleton bone "orientation"), degrees.
    void setShootOrientation(float degrees) override;
    float getShootOrientation() const { return shootOrientation_; }

    // --- Collider --------------------------------------------------------------
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override { return COLLISION_PLAYER; }

    // --- WorldHero -------------------------------------------------------------
    eng::Node* getHeroNode() override { return this; }
    float getHeroSpeedY() override { return getSpeedY(); }
    bool isHeroDying() override { return isDying(); }
    bool isHeroKnifing() override { return isKnifing(); }
    ExplosiveSensor* getHeroFallSensor() override { return fallSensor_; }
    int getHeroVehicleKind() override;
    bool isHeroDemoMode() override { return demoMode_; }

    /// SKIN_CHANGED: wears the saved current skin.
    void notify(BaseEvent& event) override;

private:
    /// The saved skin, or the data's default when none is saved.
    std::string currentSkinName() const;
    void setWeapon(const WeaponDescriptor* weapon);
    /// Logs what in the weapon record cannot fire as written (the record is named).
    static void checkWeapon(const WeaponDescriptor& weapon);
    /// Bullets per shot of the current weapon: at least 1.
    int bulletsPerShot() const;
    void applyShootOrientation();
    void groundContact(int ownFixtureId, Collider* other, int otherFixtureId);
    void enemyContact(int ownFixtureId, Collider* other, int otherFixtureId);
    void enemyBulletContact(Collider* other, int otherFixtureId);
    /// A crate touched: what its kind gives (a life, a refill, a vehicle, a weapon).
    void boxContact(Collider* other);
    /// The gun refilled with the current weapon's rate and ammunition, and the weapon's run shown.
    void reload();
    /// No weapon any more: the arms at rest, and the bare run while running.
    void disarm();
    /// Out of the death: the filter of play, the run, and the death's frame count back to 0.
    void revive();
    /// Life down to `life` (never below 0); what it loses is counted in the run's stats.
    void lowerLife(int life);
    /// A spurt of blood from the body towards `degrees` (from straight up towards the right).
    void bleed(float degrees);
    /// An enemy touched: the arms slice (once, with a knife sound) unless already slicing.
    void knife();
    /// Whether `sensor` has already hurt him in this frame; if not, it is noted.
    bool blastCountedThisFrame(const ExplosiveSensor* sensor);
    /// The vehicle goes back to its pool; he is on foot.
    void leaveVehicle();

    int state_ = PLAYER_IDLE;
    int life_ = 0;
    float timeSinceJump_ = 0.f;
    float invincibilityTimer_ = 0.f;
    float knifeTimer_ = 0.f;
    int dyingFrames_ = 0;
    float currentPush_ = 0.f;
    float dyingPush_ = 0.f;
    bool firstLanding_ = false;
    bool demoMode_ = false;
    float demoBobSpeed_ = 0.f;      ///< pixels per frame
    float demoBobDirection_ = 0.f;  ///< sign gives the way the bob accelerates
    float baseHeight_ = BASE_HEIGHT;
    float shootOrientation_ = 0.f;  ///< degrees

    const WeaponDescriptor* currentWeapon_ = nullptr;  ///< in the player data; may be null
    std::string runAnimeName_;    ///< "run_" + weapon, or "run" (built when the weapon changes)
    std::string shootAnimeName_;  ///< the one-shot shot animation last shown, "" when none
    std::string weaponShootName_; ///< "shoot_" + weapon + "_front" of the current weapon
    Vehicle* currentVehicle_ = nullptr;
    static inline int vehicleOverride_ = 0;

    AutoAim* defaultAim_ = nullptr;  ///< owned; with spread
    /// Owned; the aim of each projectile kind that has its own (null: the default one).
    static constexpr int AIM_KINDS = 4;  ///< the projectile kinds (Bullet::BULLET_TYPE_COUNT)
    AutoAim* aimsByType_[AIM_KINDS] = {};
    AutoAim* lastAim_ = nullptr;  ///< the aim used in the last frame
    eng::Action* blink_ = nullptr;  ///< retained; run again at every hit
    /// Blasts that hurt him in this frame (cleared at every update).
    const ExplosiveSensor* blastsThisFrame_[MAX_BLASTS_PER_FRAME] = {};
    int blastsThisFrameCount_ = 0;

    MovieClip* landingClip_ = nullptr;  ///< retained; a child of the layer
    ExplosiveSensor* fallSensor_ = nullptr;  ///< owned
    Gun* gun_ = nullptr;                     ///< owned
    SkeletonExplosion* explosion_ = nullptr;  ///< owned
    [[maybe_unused]] eng::Node* layer_;
    Blood* blood_;
    VehiclesPool* vehiclesPool_;
    EnnemisPool* enemiesPool_;
    [[maybe_unused]] BulletsPool* bulletsPool_;
};
