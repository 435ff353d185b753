// The game over's bookkeeping is one transaction of the store: a process killed
// at any write of it, or a write of it that fails, leaves the save file as it
// was before the game over, never a mix of old and new; and all of it is
// written before anything of the screen is built.
#include <signal.h>
#include <sys/wait.h>

#include "GameOverFixture.h"
#include "progression/ScoreInfo.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"

namespace {

using gameover::dump;

/// What a child does at the n-th step (write or commit) of the first game-over frame.
struct Interference {
    enum Kind { NONE, KILL, FAIL } kind = NONE;
    int atStep = 0;  ///< 1-based
    int steps = 0;   ///< steps met so far
};

bool interfere(const char*, const char*, void* user) {
    auto* in = static_cast<Interference*>(user);
    ++in->steps;
    if (in->steps != in->atStep) return true;
    if (in->kind == Interference::KILL) raise(SIGKILL);  // as a phone killing the app: no clean-up at all
    return in->kind != Interference::FAIL;
}

class GameOverBookkeepingTest : public gameover::GameOverFixture {
protected:
    /// Runs the first game-over frame in a child process, on its own copy of the save file,
    /// with `in`; returns the child's wait status; `copy` receives the copy's path. A child
    /// that runs to the end exits with the number of steps it met.
    int runChild(Interference in, const std::string& copy) {
        std::filesystem::copy_file(savePath, copy, std::filesystem::copy_options::overwrite_existing);
        const pid_t child = fork();
        if (child == 0) {
            eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
            store.open(copy);
            store.setWriteHook(&interfere, &in);
            eng::Director::getInstance()->mainLoop(gamescene::kDt);
            _exit(in.steps < 250 ? in.steps : 250);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
};

TEST_F(GameOverBookkeepingTest, AKillOrAFailedWriteAtAnyStepLeavesTheOldSaveWhole) {
    ASSERT_NO_FATAL_FAILURE(playUntilGameOver());
    // The run's results, all of them different from what the file holds.
    GameInfo* info = GameInfo::getInstance();
    info->getScoreInfo()->addScore(5000000, false);
    info->getCoinsInfo()->addCoins(37);
    static_cast<TypeStat*>(StatsManager::getInstance()->getStat(Stat::STAT_KILL_ENNEMIS))->increment(1);
    const auto before = dump(savePath);

    // Undisturbed: the new state, and how many steps it takes.
    const std::string full = (dir / "full.db").string();
    const int status = runChild({}, full);
    ASSERT_TRUE(WIFEXITED(status));
    const int steps = WEXITSTATUS(status);
    const auto after = dump(full);
    for (const std::string& key : {GameInfo::getSaveKey(ScoreInfo::MAX_SCORE_KEY),
                                   GameInfo::getSaveKey(CoinsInfo::COINS_KEY), StatsManager::storeKey()}) {
        ASSERT_TRUE(after.count(key)) << key;
        EXPECT_NE(before.count(key) ? before.at(key) : "", after.at(key)) << key;
    }
    EXPECT_EQ(after.at(GameInfo::getSaveKey(CoinsInfo::COINS_KEY)), std::to_string(info->getCoinsInfo()->getCoins()));
    ASSERT_GE(steps, 4);  // best score, coins, statistics, ... and the commit

    for (Interference::Kind kind : {Interference::KILL, Interference::FAIL}) {
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE((kind == Interference::KILL ? "killed at step " : "failed at step ") + std::to_string(step));
            const std::string copy = (dir / ("step" + std::to_string(step) + ".db")).string();
            const int s = runChild({kind, step, 0}, copy);
            if (kind == Interference::KILL) {
                ASSERT_TRUE(WIFSIGNALED(s));
            } else {
                ASSERT_TRUE(WIFEXITED(s));
            }
            // The journal of the killed transaction is rolled back by the next reader.
            EXPECT_EQ(dump(copy), before);
            std::filesystem::remove(copy);
        }
    }
}

TEST_F(GameOverBookkeepingTest, EverythingIsWrittenBeforeTheScreenShowsAnything) {
    ASSERT_NO_FATAL_FAILURE(playUntilGameOver());
    GameInfo::getInstance()->getScoreInfo()->addScore(5000000, false);
    struct Seen {
        GameOver* screen;
        std::vector<std::string> keys;
        bool shownAtAWrite = false;
    } seen{game->getGameOverLayer(), {}, false};
    eng::KeyValueStore::getInstance().setWriteHook(
        [](const char* what, const char* key, void* user) {
            auto* s = static_cast<Seen*>(user);
            s->keys.push_back(std::string(what) + " " + key);
            s->shownAtAWrite = s->shownAtAWrite || s->screen->isVisible();
            return true;
        },
        &seen);
    gamescene::frames(1);
    eng::KeyValueStore::getInstance().setWriteHook(nullptr);
    ASSERT_TRUE(seen.screen->isVisible());
    EXPECT_GT(seen.screen->getChildrenCount(), 0u);
    EXPECT_FALSE(seen.shownAtAWrite);
    ASSERT_FALSE(seen.keys.empty());
    EXPECT_EQ(seen.keys.back(), "commit ");  // one transaction, committed last
    EXPECT_EQ(std::count(seen.keys.begin(), seen.keys.end(), "commit "), 1);
    // Best score before coins (a new best is banked from the run's score first).
    auto at = [&](const std::string& key) {
        return std::find(seen.keys.begin(), seen.keys.end(), "write " + key) - seen.keys.begin();
    };
    const auto best = at(GameInfo::getSaveKey(ScoreInfo::MAX_SCORE_KEY));
    const auto coins = at(GameInfo::getSaveKey(CoinsInfo::COINS_KEY));
    const auto stats = at(StatsManager::storeKey());
    EXPECT_LT(stats, best);  // the statistics (run counts too) before the screen's own saves
    EXPECT_LT(best, coins);
    EXPECT_LT(coins, (long)seen.keys.size());
}

}  // namespace
