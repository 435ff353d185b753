/*
 * Draws from the gameplay data how many runs must end before an offer: 3 and 6 give a range of 3,
 * so 3, 4 or 5; without data it is 0.
 */
#include "state/AdsInfo.h"

#include <cstdlib>

#include "data/Gamedata.h"
#include "data/GameplayData.h"

void AdsInfo::reset() {
    runsCount_ = 0;
    const GameplayData* gameplay = Gamedata::getInstance()->getGameplayData();
    const int min = gameplay != nullptr ? gameplay->getDisplayAdMin() : 0;
    const int max = gameplay != nullptr ? gameplay->getDisplayAdMax() : 0;
    if (max > min) {
        const unsigned long range = static_cast<unsigned long>(max) - static_cast<unsigned long>(min);
        nextAdShow_ = min + static_cast<int>(static_cast<unsigned long>(lrand48()) % range);
    } else {
        nextAdShow_ = min;
    }
}
