// The hero's run with the shipped movement values: how high a jump lifts him,
// and that neither a two-block wall nor the crater of his landing blast holds
// him up. The walls and the crater are made of real ground blocks, streamed from
// a chunk file written by the test, so the climb meets the blocks' own corners
// and the blast digs the crater the game digs.
#include <cmath>
#include <filesystem>

#include "HeroFixture.h"
#include "app/RunStats.h"
#include "data/PlayerData.h"
#include "effects/Blood.h"
#include "enemies/EnnemisPool.h"
#include "game_world/WorldFixture.h"
#include "physics/ExplosiveSensor.h"
#include "world/Scroller.h"

using namespace herotest;

namespace {

/// Below this forward speed (units per second) a frame counts as a stall, as in the run summary.
constexpr float kStallSpeed = static_cast<float>(RunStats::STALL_SPEED);
/// How far the hero's body reaches below his centre (the main circle, 45 units across).
constexpr float kBelow = 22.5f;
/// Height of one ground block in the world (cells are laid 63 units apart).
constexpr float kCell = worldtest::T - 1.f;
/// The world y of the top of the cells of row `row` (rows count down from the chunk's top).
float rowTop(int row) { return worldtest::cellWorld(0, row).y + worldtest::T / 2.f; }

float forwardSpeed(Player* p) { return p->getSpeedX() * PhysicNode::PTM_RATIO; }

TEST_F(HeroTest, AJumpFromFlatGroundClearsFourBlocks) {
    buildHero();
    landOnGround(1000.f);
    for (int i = 0; i < 30; ++i) frame();  // up to speed
    player->startJump();
    float highestFeet = 0.f;
    const bool landed = framesUntil(
        [&] {
            highestFeet = std::max(highestFeet, player->getPositionY() - kBelow - 1000.f);
            return player->getState() == Player::PLAYER_RUNNING;
        },
        180);
    EXPECT_TRUE(landed);
    EXPECT_GT(highestFeet, 4 * 64.f) << "his feet rose " << highestFeet << " units";
    EXPECT_LT(highestFeet, 6 * 64.f);  // about four and a half blocks, not a leap off the screen
}

/// The hero on ground streamed from one chunk, repeated along the world.
class HeroRunTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        char tmpl[] = "/tmp/rr_hero_run_XXXXXX";
        char* dir = mkdtemp(tmpl);
        ASSERT_NE(dir, nullptr);
        chunkDir = dir;
        eng::FileUtils::getInstance().setSearchPaths({chunkDir.string(), RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
    }
    void TearDown() override {
        delete scroller;
        scroller = nullptr;
        HeroTest::TearDown();
        delete blood;
        std::error_code ec;
        std::filesystem::remove_all(chunkDir, ec);
    }

    /// The shipped data with every level list naming one chunk, whose "plain" layer is `plain`;
    /// then the hero, the world streamer and the first two chunks.
    void buildWorld(const std::function<int(int, int)>& plain) {
        eng::FileUtils::writeFileAtomic((chunkDir / "hero_run.tmx").string(),
                                        worldtest::chunkXml(plain, worldtest::nothing()));
        rapidjson::Document doc;
        doc.Parse(gamedataWithPlayer({}).c_str());
        ASSERT_FALSE(doc.HasParseError());
        rapidjson::Document levels(&doc.GetAllocator());
        levels.Parse(R"({"0": ["hero_run.tmx"], "1": ["hero_run.tmx"]})");
        doc.RemoveMember("levels");
        doc.AddMember("levels", rapidjson::Value(levels, doc.GetAllocator()), doc.GetAllocator());
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        doc.Accept(w);
        Gamedata::getInstance()->initFromText(buf.GetString());

        buildHero();
        blood = new Blood(layer, world, 70);
        scroller = new Scroller(layer, world, player, blood, &enemies, nullptr);
        scroller->setDemoMode(true);
        scroller->reset();
        scroller->setDemoMode(false);
        follow();
    }

    /// Keeps the hero where the game's camera keeps him, so the blocks around him have bodies.
    void follow() {
        const eng::Vec2 at = player->getPosition();
        layer->setPosition(eng::Vec2(400.f - at.x, std::min(0.f, 400.f - at.y)));
    }

    /// One frame of play in the game's order.
    void runFrame() {
        world->Step(kDt, 2, 1);
        scroller->update(kDt, -layer->getPositionX(), player->getSpeedX(), player->getSpeedY());
        player->update(kDt);
        contacts->update(kDt);
        follow();
    }

    /// Frames of play until `done` holds (true) or `limit` frames passed (false).
    bool runUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            runFrame();
            if (done()) return true;
        }
        return false;
    }

    std::filesystem::path chunkDir;
    Blood* blood = nullptr;
    EnnemisPool enemies;
    Scroller* scroller = nullptr;
};

/// Ground from row 9 down; a wall of `height` blocks over columns 16 to 18.
std::function<int(int, int)> groundWithWall(int height) {
    return [height](int c, int r) { return r >= 9 || (c >= 16 && c <= 18 && r >= 9 - height) ? 1 : 0; };
}

TEST_F(HeroRunTest, RunsOverATwoBlockWallWithoutStopping) {
    buildWorld(groundWithWall(2));
    const float ground = rowTop(9);
    const float wallTop = rowTop(7);
    const float wallFace = worldtest::cellWorld(16, 7).x - worldtest::T / 2.f;
    const float wallBack = worldtest::cellWorld(18, 7).x + worldtest::T / 2.f;
    ASSERT_NEAR(wallTop - ground, 2.f * kCell, 1.f);

    // He drops in at x 640 and runs from there.
    ASSERT_TRUE(runUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 120));
    ASSERT_LT(player->getPositionX(), wallFace - 200.f);

    int frames = 0, stalled = 0, climbing = 0, fellBack = 0;
    bool over = false;
    while (player->getPositionX() < wallBack + 200.f && frames < 240) {
        runFrame();
        ++frames;
        if (player->getState() == Player::PLAYER_CLIMBING || player->isClimbing()) ++climbing;
        if (forwardSpeed(player) < kStallSpeed) ++stalled;
        // Once his feet are over the top he never sinks below it again before he is past the wall.
        const float feet = player->getPositionY() - kBelow;
        if (feet > wallTop - 1.f) over = true;
        if (over && feet < wallTop - 4.f && player->getPositionX() < wallBack) ++fellBack;
    }
    EXPECT_GT(climbing, 0) << "the wall is climbed, not jumped";
    EXPECT_TRUE(over);
    EXPECT_EQ(fellBack, 0);
    EXPECT_GT(player->getPositionX(), wallBack + 200.f) << "he got past the wall";
    // Stopped against the face only while he goes up it: a tenth of a second.
    EXPECT_LE(stalled, 6) << "frames below " << kStallSpeed << " units per second";
    const float runningSpeed = Gamedata::getInstance()->getPlayerData()->getMaxRunningSpeed() * PhysicNode::PTM_RATIO;
    EXPECT_GT(forwardSpeed(player), 0.9f * runningSpeed) << "back to full speed";
}

TEST_F(HeroRunTest, TheLandingCraterHoldsHimLessThanHalfASecond) {
    buildWorld(worldtest::flatGround(9));
    const float ground = rowTop(9);
    const int destroyedBefore = RunStats::get().blocksDestroyed;
    // The drop of a run: off the title's demo, his first landing sets off the blast.
    player->setDemoMode(true);
    player->reset();
    player->setDemoMode(false);
    ExplosiveSensor* blast = player->getFallSensor();
    ASSERT_TRUE(runUntil([&] { return blast->getState() == ExplosiveSensor::STATE_EXPLODING; }, 180));

    // Held: from when his feet first sink below the surface into the crater until they are
    // back over it and he runs on faster than a stall.
    int frames = 0, sunkAt = -1, outAt = -1;
    while (outAt < 0 && frames < 300) {
        runFrame();
        ++frames;
        const bool below = player->getPositionY() - kBelow < ground - 4.f;
        if (sunkAt < 0 && below) sunkAt = frames;
        if (sunkAt >= 0 && !below && forwardSpeed(player) >= kStallSpeed) outAt = frames;
    }
    EXPECT_GT(RunStats::get().blocksDestroyed, destroyedBefore) << "the blast dug a crater";
    ASSERT_GE(sunkAt, 0) << "he fell into it";
    ASSERT_GE(outAt, 0) << "he never got out";
    EXPECT_LE((outAt - sunkAt) * kDt, 0.5f);
}

}  // namespace
