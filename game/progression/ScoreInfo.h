#pragma once
// Score of the current run, combo multiplier and the all-time best score.
//
// Points of a combo chain are held as the temp score and banked into the score
// when the chain ends (no points for longer than the combo time-out). The best
// score is stored under the versioned key "MAX_SCORE".
class ScoreInfo {
public:
    static constexpr const char* MAX_SCORE_KEY = "MAX_SCORE";
    /// Leaderboard of the store's games service that receives the best score.
    static constexpr const char* LEADERBOARD_ID = "CgkIrubblerun_best_score";
    /// A temp score above this is logged as suspicious.
    static constexpr int SCORE_SANITY_LIMIT = 1000000;

    /// Reads the best score from the store; everything else starts at 0.
    ScoreInfo();

    /// Start of a run: score, temp score and max session combo to 0, then resetCombo().
    void resetScore();
    /// Ends the chain: combo 1, idle time 0, temp score banked.
    void resetCombo();
    /// Every frame of play (dt in seconds): ends the chain after the time-out.
    void update(float dt);
    /// Adds points at the current multiplier; a combo-counting award within the
    /// time-out (or the first of a chain) raises the combo up to max combo.
    void addScore(int points, bool countsForCombo);
    /// End of a run: banks the temp score, stores a new best score, and
    /// reports the best score to the leaderboard.
    void saveScore();

    /// Banked score only (the chain in progress is getTempScore()).
    int getScore() const { return score_; }
    int getTempScore() const { return tempScore_; }
    int getCombo() const { return combo_; }
    int getMaxSessionCombo() const { return maxSessionCombo_; }
    int getMaxScore() const { return maxScore_; }

private:
    int score_ = 0;
    int tempScore_ = 0;
    int combo_ = 0;
    int maxSessionCombo_ = 0;
    int maxScore_ = 0;
    float idleTime_ = 0.f;  // seconds since points were last added
};
