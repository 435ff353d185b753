#pragma once
#include "events/BaseEvent.h"

/// COINS_BALANCE: the coin balance changed. Carries the amount given to
/// addCoins or removeCoins (not the new balance; read that from CoinsInfo).
class CoinsBalanceEvent : public BaseEvent {
public:
    explicit CoinsBalanceEvent(int balance) : BaseEvent(COINS_BALANCE), balance_(balance) {}
    int getBalance() const { return balance_; }

private:
    int balance_;
};
