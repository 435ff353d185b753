#pragma once
// The offer shown when the player cannot buy a gift yet: how many coins are
// still needed ("30 coins remaining"). It has no reward and so no button.
// While the balance reaches the gift's cost there is nothing to count: the
// view then stays hidden (a negative count is never shown).
#include "ui/RewardView.h"

class RewardToGoView : public RewardView {
public:
    static RewardToGoView* create();

    /// Coins still needed for a gift: the cost ("rewardCost") minus the balance; 0 or less
    /// when the balance pays for one.
    static int getCoinsToGo();
    /// Whether a count is to be shown (coins are still needed).
    static bool isNeeded() { return getCoinsToGo() > 0; }

    /// As any offer while coins are still needed; hidden otherwise.
    void display() override;

    std::string getDescStr() const override;
    eng::Color3B getBgColor() const override { return eng::Color3B(0, 180, 125); }
    /// Nothing to claim.
    void claimReward() override {}
};
