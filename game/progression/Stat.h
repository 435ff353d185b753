#pragma once
// Statistics counted by kind. Only the counting is here for now (what the
// world and the combat bump); saving, loading and the persistent base come
// with the statistics screen work.
#include <cstddef>
#include <utility>
#include <vector>

class Stat {
public:
    enum STATS_TYPE {
        STAT_KILL_ENNEMIS = 1,
        STAT_KILL_WITH_WEAPON = 2,
        STAT_DESTROY_ELEMENT = 3,
        STAT_DESTROY_TILE = 4,
    };
    explicit Stat(int type) : type_(type) {}
    virtual ~Stat() = default;
    virtual void resetSession() = 0;
    virtual void resetMissionStat() = 0;
    int getType() const { return type_; }

private:
    int type_;
};

/// A statistic counted per id (enemy record, gun type, element record, tile type):
/// a lifetime total, a count for the run and a count since the last mission reset.
class TypeStat : public Stat {
public:
    /// Distinct ids counted without allocating (more still work: the lists grow).
    static constexpr std::size_t RESERVED_IDS = 64;

    explicit TypeStat(int type);
    /// One more for `id` in all three counts.
    void increment(int id);
    int getTotal(int id) const { return countOf(total_, id); }
    int getSession(int id) const { return countOf(session_, id); }
    int getMissionTotal(int id) const { return countOf(mission_, id); }
    void resetSession() override { session_.clear(); }
    void resetMissionStat() override { mission_.clear(); }

private:
    /// (id, count) sorted by id; clearing keeps the storage, so counting in play never allocates.
    using Counts = std::vector<std::pair<int, int>>;
    static int countOf(const Counts& m, int id);
    static void add(Counts& m, int id);
    Counts total_;
    Counts session_;
    Counts mission_;
};
