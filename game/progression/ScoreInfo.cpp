/*
 * Keeps the score of a run in two parts, a pending chain and a banked sum, and carries the best
 * score over between launches. addScore fills the pending part, while update, resetCombo and
 * saveScore move it to the bank. The multiplier of a new object is 0, so a run has to open with
 * resetScore, or its first points may be worth nothing.
 */
#include "progression/ScoreInfo.h"

#include <algorithm>
#include <climits>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "io/KeyValueStore.h"
#include "platform/LeaderboardManager.h"
#include "state/GameInfo.h"

namespace {

// Limits from the gameplay data. A missing or non-positive max combo counts
// as 1 (no multiplier), so a broken data file never multiplies by -1.
int maxCombo() {
    const GameplayData* gameplay = Gamedata::getInstance()->getGameplayData();
    return gameplay != nullptr ? std::max(1, gameplay->getMaxCombo()) : 1;
}

float comboTimeout() {
    const GameplayData* gameplay = Gamedata::getInstance()->getGameplayData();
    return gameplay != nullptr ? gameplay->getComboTimeout() : -1.f;
}

int saturatedAdd(int a, long long b) {
    return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX));
}

}  // namespace

ScoreInfo::ScoreInfo() {
    const std::string key = GameInfo::getSaveKey(MAX_SCORE_KEY);
    maxScore_ = eng::KeyValueStore::getInstance().getIntegerForKey(key.c_str(), 0);
}

void ScoreInfo::resetScore() {
    score_ = 0;
    // Cleared before resetCombo, which would otherwise bank the old chain into the new run.
    tempScore_ = 0;
    maxSessionCombo_ = 0;
    resetCombo();
}

void ScoreInfo::resetCombo() {
    combo_ = 1;
    idleTime_ = 0.f;
    score_ = saturatedAdd(score_, tempScore_);
    tempScore_ = 0;
}

void ScoreInfo::update(float dt) {
    idleTime_ += dt;
    if (idleTime_ > comboTimeout()) resetCombo();
}

void ScoreInfo::addScore(int points, bool countsForCombo) {
    // The award uses the combo from before it is raised: with a max combo of 3, four counting
    // awards of 10 in one chain add 10, 20, 30 and 30.
    tempScore_ = saturatedAdd(tempScore_, static_cast<long long>(points) * combo_);
    if (tempScore_ > SCORE_SANITY_LIMIT)
        ENG_LOG_REPEATED_WARNING("wrong score: temp score %d above %d", tempScore_, SCORE_SANITY_LIMIT);
    if (countsForCombo && (idleTime_ <= comboTimeout() || combo_ == 1)) {
        combo_ = std::min(maxCombo(), combo_ + 1);
        maxSessionCombo_ = std::max(maxSessionCombo_, combo_);
    }
    // Awards that don't count for the combo restart the timer too, so they keep a chain alive.
    idleTime_ = 0.f;
}

void ScoreInfo::saveScore() {
    score_ = saturatedAdd(score_, tempScore_);
    tempScore_ = 0;
    if (score_ > maxScore_) {
        maxScore_ = score_;
        if (GameInfo::canSave(MAX_SCORE_KEY)) {
            const std::string key = GameInfo::getSaveKey(MAX_SCORE_KEY);
            eng::KeyValueStore::getInstance().setIntegerForKey(key.c_str(), maxScore_);
        }
    }
    LeaderboardManager::getInstance()->reportScore(maxScore_, LEADERBOARD_ID);
}
