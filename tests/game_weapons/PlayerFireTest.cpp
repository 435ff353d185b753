// The hero firing his weapon: where shots leave, the arms' animation, bad weapon records,
// and the host's choice of weapon.
#include <cstdio>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "WeaponsFixture.h"
#include "app/RunStats.h"
#include "data/PlayerData.h"
#include "data/WeaponDescriptor.h"
#include "effects/MovieClip.h"
#include "player/Player.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "weapons/Gun.h"

using namespace weapontest;

namespace {

/// The shipped game data with the player's "weapons" list replaced (a JSON array text).
std::string gamedataWithWeapons(const std::string& weapons) {
    std::string raw;
    eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", raw);
    rapidjson::Document doc;
    // The shipped file has comment lines, which JSON does not allow, so they are filtered out
    // before parsing.
    doc.Parse(Gamedata::filterCommentLines(raw).c_str());
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns a string.
    EXPECT_FALSE(doc.HasParseError());
    // Parsed with the document's own allocator, so the list's memory lasts as long as the document
    // it is copied into.
    rapidjson::Document list(&doc.GetAllocator());
    list.Parse(weapons.c_str());
    EXPECT_FALSE(list.HasParseError()) << weapons;
    doc["player"]["weapons"].CopyFrom(list, doc.GetAllocator());
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    doc.Accept(w);
    return buf.GetString();
}

// The hero is built by each test and not in SetUp, because he picks his weapon while being built:
// the game data, the override and the next weapon index have to be in place before buildHero().
class PlayerFireTest : public WeaponsTest {
protected:
    void TearDown() override {
        // The override is static and would otherwise choose the weapon in the tests that follow.
        Player::setWeaponOverride("");
        // Null when a test built no hero or has already let him go. Otherwise he leaves his parent
        // and the reference from new is given up before the base fixture takes down the rest.
        if (player) {
            player->removeFromParent();
            player->release();
            player = nullptr;
        }
        WeaponsTest::TearDown();
    }
    /// The hero, on foot, out of the demo, the camera's view around him.
    void buildHero() {
        player = new Player(layer, world, nullptr, nullptr, nullptr, pool);
        followed->setPosition(player->getPosition());
        // Read once. The tests fire without running frames in between, so the hero is still here
        // when the shot leaves.
        body = player->getPhysic()->getPosition();
    }
    /// Lets the gun's clock run past any rate the test data uses.
    void waitForTheGun() { player->getGun()->update(5.f, body, 0.f, 0.f, 0.f); }
    eng::Vec2 ahead() const { return body + eng::Vec2(150.f, 0.f); }

    Player* player = nullptr;
    eng::Vec2 body;
};

TEST_F(PlayerFireTest, FiresTheCurrentWeaponStraightAheadFromTheMuzzle) {
    buildHero();
    const WeaponDescriptor* gun = player->getCurrentWeapon();
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->getName(), "gun");
    const int shotsBefore = RunStats::get().shots;
    player->fireGun(ahead());
    EXPECT_EQ(pool->getInFlightCount(), 0) << "a fresh gun waits for its rate";

    waitForTheGun();
    // Empties track 1, so the animation name read after the shot can come from that shot alone.
    player->resetDisplayedAnime(1);
    player->fireGun(ahead());
    ASSERT_EQ(pool->getInFlightCount(), 1);
    Bullet* b = pool->getBulletsInFlight().back();
    EXPECT_EQ(b->getBulletType(), gun->getBulletType());
    // The muzzle is the body's position plus the weapon's own bullet offset plus a fixed 20 across
    // and 30 up.
    EXPECT_FLOAT_EQ(b->getLaunchPosition().x, body.x + gun->getBulletOffset().x + 20.f);
    EXPECT_FLOAT_EQ(b->getLaunchPosition().y, body.y + gun->getBulletOffset().y + 30.f);
    EXPECT_FLOAT_EQ(b->getShootAngle(), kAhead);
    EXPECT_FLOAT_EQ(b->getSpeed(), (float)gun->getBulletForce());
    // Places count from 0, so the starting gun is second in the list.
    EXPECT_EQ(b->getGunType(), 1) << "the weapon's place in the list";
    EXPECT_EQ(b->getCollisionType(), Collider::COLLISION_PLAYER_BULLET);
    EXPECT_EQ(pool->getShellsInFlightCount(), 1);
    EXPECT_TRUE(player->getGun()->getMuzzleFlash()->isVisible());
    EXPECT_EQ(player->getCurrentAnime(1), "shoot_gun_front");
    EXPECT_EQ(RunStats::get().shots, shotsBefore + 1);
    EXPECT_EQ(player->getGun()->getGunSound(), gun->getSoundName());

    // No update() since the last shot, so the gun's clock is still at 0.
    player->fireGun(ahead());
    EXPECT_EQ(pool->getInFlightCount(), 1) << "the rate holds";
    EXPECT_EQ(player->getGun()->getAmmoCount(), Gun::UNLIMITED);
}

TEST_F(PlayerFireTest, ATargetBehindIsFiredAtWithoutTheShotAnimation) {
    buildHero();
    waitForTheGun();
    player->resetDisplayedAnime(1);
    player->fireGun(body - eng::Vec2(150.f, 0.f));
    EXPECT_EQ(pool->getInFlightCount(), 1);
    // The track was emptied just before the shot, so an empty name means that nothing was started
    // on it.
    EXPECT_EQ(player->getCurrentAnime(1), "");
}

TEST_F(PlayerFireTest, NothingLeavesWhileDying) {
    buildHero();
    // With the rate out of the way, dying is what holds the shot back.
    waitForTheGun();
    player->kill();
    ASSERT_TRUE(player->isDying());
    player->fireGun(ahead());
    EXPECT_EQ(pool->getInFlightCount(), 0);
}

// Records that cannot fire as written are named in the log; the hero fires what makes sense
// (one projectile, rate 0) or nothing, and never crashes.
TEST_F(PlayerFireTest, BadWeaponRecordsAreLoggedAndFireTheirDefaultOrNothing) {
    const struct {
        // Kind 7 is outside 0 to 3 and fires nothing. Counts of 0 and -3 become one projectile,
        // and the 0.1 s rate stops the second pull, which makes 1. A rate of -2 becomes 0, so both
        // pulls fire, which makes 2. An ammoCount of 0 is a valid record: nothing is logged and
        // nothing fires.
        const char* name;
        int bulletType, bulletsPerShot;
        float gunRate;
        int ammoCount;
        const char* logPart;  ///< null: nothing to log
        int projectiles;      ///< from two pulls of the trigger a frame apart
    } cases[] = {
        {"laser", 7, 1, 0.1f, -1, "bulletType 7", 0},         {"nothing", 0, 0, 0.1f, -1, "bulletsPerShot 0", 1},
        {"negative", 0, -3, 0.1f, -1, "bulletsPerShot -3", 1}, {"eager", 0, 1, -2.f, -1, "gunRate -2", 2},
        {"empty", 0, 1, 0.1f, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // snprintf cuts what does not fit, and a cut record would fail to parse, so a longer one
        // needs a bigger buffer.
        char record[256];
        std::snprintf(record, sizeof record,
                      "[{\"weapon\": \"%s\", \"bulletType\": %d, \"bulletsPerShot\": %d, \"gunRate\": %.2f, "
                      "\"ammoCount\": %d, \"bulletForce\": 50, \"soundName\": \"gun.wav\"}]",
                      c.name, c.bulletType, c.bulletsPerShot, c.gunRate, c.ammoCount);
        Gamedata::getInstance()->initFromText(gamedataWithWeapons(record));
        // Cleared after the data is loaded, so the messages looked for below have to come from
        // building the hero.
        logs.clear();
        buildHero();
        if (c.logPart) {
            EXPECT_TRUE(logged(c.logPart));
            EXPECT_TRUE(logged(std::string("\"") + c.name + "\""));
        }
        waitForTheGun();
        player->fireGun(ahead());
        // One frame is more than a rate of 0 and less than 0.1 s, which is what tells the "eager"
        // row from the others.
        player->getGun()->update(kDt, body, 0.f, 0.f, 0.f);
        player->fireGun(ahead());
        EXPECT_EQ(pool->getInFlightCount(), c.projectiles);
        // The projectiles of this record must not be counted for the next one.
        pool->reset();
        // The hero goes before the next record replaces the game data he was built from. The null
        // pointer keeps TearDown from releasing him a second time.
        player->removeFromParent();
        player->release();
        player = nullptr;
    }
}

TEST_F(PlayerFireTest, TheHostCanPickTheWeaponOfEveryRun) {
    Player::setWeaponOverride("rocket");
    // A weapon already won, at place 2, competes with the override. The override wins and leaves
    // the index as it was.
    GameInfo::getInstance()->getPlayerInfo()->setNextWeaponIndex(2);
    buildHero();
    ASSERT_NE(player->getCurrentWeapon(), nullptr);
    EXPECT_EQ(player->getCurrentWeapon()->getName(), "rocket");
    EXPECT_EQ(player->getGun()->getAmmoCount(), player->getCurrentWeapon()->getAmmoCount());
    EXPECT_EQ(GameInfo::getInstance()->getPlayerInfo()->getNextWeaponIndex(), 2) << "the won weapon waits";
    waitForTheGun();
    player->fireGun(ahead());
    ASSERT_EQ(pool->getInFlightCount(), 1);
    EXPECT_EQ(pool->getBulletsInFlight().back()->getBulletType(), Bullet::BULLET_ROCKET);
    // The rocket's ammunition is limited, so one shot takes one off, unlike the starting gun's.
    EXPECT_EQ(player->getGun()->getAmmoCount(), player->getCurrentWeapon()->getAmmoCount() - 1);

    // A name the data lacks is logged and the run takes the game's own choice.
    Player::setWeaponOverride("laser");
    // Drops earlier messages, so the name has to be logged by the reset() that follows.
    logs.clear();
    player->reset();
    EXPECT_TRUE(logged("\"laser\""));
    EXPECT_EQ(player->getCurrentWeapon()->getName(), "pompe") << "the won weapon, third in the list";
    Player::setWeaponOverride("");
    // The reset before this one used up the won weapon, so with no override the hero is back to
    // the starting gun.
    player->reset();
    EXPECT_EQ(player->getCurrentWeapon()->getName(), "gun");
}

}  // namespace
