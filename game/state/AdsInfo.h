#pragma once
// Pacing of rewarded-video offers: an offer may be made once enough runs have
// ended since the last reset. Lives in memory only.
class AdsInfo {
public:
    /// Runs count 0; next ad show drawn from display ad min to max - 1 (min
    /// alone when max is not above min).
    void reset();
    /// One more run ended.
    void addRunCount() { ++runsCount_; }
    bool canShowAd() const { return runsCount_ >= nextAdShow_; }
    int getRunsCount() const { return runsCount_; }
    int getNextAdShow() const { return nextAdShow_; }

private:
    int runsCount_ = 0;
    int nextAdShow_ = 0;
};
