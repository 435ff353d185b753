/*
 * Counts the coins still missing for a gift. The count is worked out anew on each call, so
 * visibility and text follow the current balance.
 */
#include "ui/RewardToGoView.h"

#include <string>

#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"

RewardToGoView* RewardToGoView::create() { return eng::createAndInit<RewardToGoView>(); }

int RewardToGoView::getCoinsToGo() {
    const GameplayData* gameplay = Gamedata::getInstance()->getGameplayData();
    const int cost = gameplay ? gameplay->getRewardCost() : 0;
    // Subtracts in a wider type than int. A cost of 100 with 70 coins leaves 30.
    const long long toGo = static_cast<long long>(cost) - GameInfo::getInstance()->getCoinsInfo()->getCoins();
    return toGo > 0 ? static_cast<int>(toGo) : 0;
}

void RewardToGoView::display() {
    if (!isNeeded()) {
        setVisible(false);
        return;
    }
    RewardView::display();
}

std::string RewardToGoView::getDescStr() const {
    const int toGo = getCoinsToGo();
    return toGo > 0 ? std::to_string(toGo) + " coins remaining" : std::string();
}
