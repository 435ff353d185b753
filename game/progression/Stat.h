#pragma once
// Statistics counted by kind: enemies killed per enemy record, kills per gun,
// elements destroyed per element record, ground tiles destroyed per tile type.
// Each count is kept three times: a lifetime total, the count of the current
// run and the count since the missions last reset it. The totals and mission
// counts are saved as JSON (StatsManager keeps them all under one key).
#include <cstddef>
#include <utility>
#include <vector>

#include <rapidjson/fwd.h>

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
    /// Forgets the counts of the run.
    virtual void resetSession() = 0;
    /// Forgets the counts since the last mission reset.
    virtual void resetMissionStat() = 0;
    int getType() const { return type_; }

    /// Reads a JSON member name (type numbers and ids are saved as such) as a
    /// decimal int: digits with an optional minus sign, nothing else, within
    /// the int range. False, `out` unchanged, otherwise.
    static bool readDecimalName(const rapidjson::Value& name, int& out);

private:
    int type_;
};

/// A statistic that is saved: its JSON value carries "stat_type", the type number.
class PersistantStat : public Stat {
public:
    using Stat::Stat;
    /// Makes `target` an object holding what is saved of this statistic.
    virtual void saveToJson(rapidjson::Value& target, rapidjson::Document& doc) const;
    /// Reads a value written by saveToJson. The type stays this class's own: a
    /// "stat_type" that disagrees is counted as skipped. Returns how many parts
    /// of the value could not be read and were skipped.
    virtual int loadFromJson(const rapidjson::Value& value);
};

/// A statistic counted per id (enemy record, gun type, element record, tile type).
class TypeStat : public PersistantStat {
public:
    /// Distinct ids counted without allocating (more still work: the lists grow).
    static constexpr std::size_t RESERVED_IDS = 64;

    TypeStat(int type, const char* name);
    /// One more for `id` in all three counts (a count stops at the int range).
    void increment(int id);
    int getTotal(int id) const { return countOf(total_, id); }
    int getSession(int id) const { return countOf(session_, id); }
    int getMissionTotal(int id) const { return countOf(mission_, id); }
    void resetSession() override { session_.clear(); }
    void resetMissionStat() override { mission_.clear(); }
    /// Forgets the count since the last mission reset of one id only.
    void resetMissionCount(int id);
    /// The JSON key of this kind, fixed per subclass.
    const char* getName() const { return name_; }

    /// (id, count) sorted by id; clearing keeps the storage, so counting in play never allocates.
    using Counts = std::vector<std::pair<int, int>>;
    const Counts& getTotals() const { return total_; }
    const Counts& getMissionTotals() const { return mission_; }

    /// {"stat_type": type, name: {"total": {name: {id: count, ...}}, "mission": {name: {...}}}},
    /// ids in ascending order. Run counts are not saved.
    void saveToJson(rapidjson::Value& target, rapidjson::Document& doc) const override;
    /// Reads the totals and mission counts of that form. A member whose name is
    /// not a decimal int or whose value is not an int is skipped (counted).
    int loadFromJson(const rapidjson::Value& value) override;

private:
    static int countOf(const Counts& m, int id);
    static void add(Counts& m, int id);
    static void writeCounts(const Counts& m, const char* name, rapidjson::Value& target, rapidjson::Document& doc);
    static int readCounts(const rapidjson::Value& part, const char* name, Counts& out);
    Counts total_;
    Counts session_;
    Counts mission_;
    const char* name_;
};

class KillEnnemisStat : public TypeStat {
public:
    KillEnnemisStat() : TypeStat(STAT_KILL_ENNEMIS, "kill_enemis_list") {}
};

class KillWithWeaponStat : public TypeStat {
public:
    KillWithWeaponStat() : TypeStat(STAT_KILL_WITH_WEAPON, "kill_weapons_list") {}
};

class DestroyElementStat : public TypeStat {
public:
    DestroyElementStat() : TypeStat(STAT_DESTROY_ELEMENT, "destroy_elem") {}
};

class DestroyTileStat : public TypeStat {
public:
    DestroyTileStat() : TypeStat(STAT_DESTROY_TILE, "destroy_tile") {}
};

