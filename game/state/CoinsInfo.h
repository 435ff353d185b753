#pragma once
// The coin balance, kept in the store under the versioned key "coins".
class CoinsInfo {
public:
    static constexpr const char* COINS_KEY = "coins";

    /// Reads the stored balance (0 when absent).
    CoinsInfo();

    int getCoins() const { return coins_; }
    /// Adds coins, then dispatches a CoinsBalanceEvent carrying `amount`.
    /// Nothing is written until saveCoins().
    void addCoins(int amount);
    /// Removes coins (the balance never goes below 0), then dispatches a
    /// CoinsBalanceEvent carrying `amount`.
    void removeCoins(int amount);
    /// Writes the balance under the versioned key.
    void saveCoins();

private:
    int coins_ = 0;
};
