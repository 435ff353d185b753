#pragma once
// The keys the section readers of the game data read, one table per record
// layout, with the JSON type each is read as and the range in which a value
// makes sense. The data checker (`rubblerun --check-data`) reports against
// these tables; they sit beside the readers (GameplayData.cpp, PlayerData.cpp,
// WeaponDescriptor.cpp, ObjectsData.cpp, ShootPatternData.cpp, TileData.cpp,
// Reward.cpp, the missions) and change with them: a key a reader starts to
// read belongs here too, or the shipped file's check reports it as unknown.
#include <cstddef>
#include <limits>

namespace dataschema {

/// How a reader takes a value (the same rules as JsonHelper).
enum class Kind {
    INT,          ///< an integer that fits an int (2, not 2.0)
    REAL,         ///< a number written with a fraction or an exponent (2.0, not 2), within the float range
    NUMBER,       ///< any number (2 or 2.0)
    STRING,
    FLAG,         ///< an integer, non-zero = true
    BOOL_OR_INT,  ///< true / false, or an integer (non-zero = true)
    ARRAY,
    OBJECT,
};

/// Whether a record needs the key: without it the reader leaves a zero (or the
/// JsonHelper fallback) that gives no working game.
enum class Need { REQUIRED, OPTIONAL };

constexpr double NO_LIMIT = std::numeric_limits<double>::infinity();

struct Key {
    const char* name;
    Kind kind;
    Need need;
    /// Sane range of a number, inclusive; NO_LIMIT on a side means none.
    double lo = -NO_LIMIT;
    double hi = NO_LIMIT;
    /// The value must be above `lo` (`lo` itself is out of range).
    bool aboveLo = false;
    /// What the game does with a value out of range, when that is not plain.
    const char* whenOut = nullptr;
};

/// One record layout.
struct KeyTable {
    const char* what;  ///< what a record is, for messages ("weapon", "element")
    const Key* keys;
    std::size_t count;

    const Key* find(const char* name, std::size_t length) const;
    const Key* begin() const { return keys; }
    const Key* end() const { return keys + count; }
};

/// The top-level sections, in the loader's order, and the JSON type each must have.
struct Section {
    const char* name;
    Kind kind;  ///< OBJECT or ARRAY
    Need need;  ///< REQUIRED: the game is not playable without it
};
extern const Section SECTIONS[];
extern const std::size_t SECTIONS_COUNT;
const Section* findSection(const char* name, std::size_t length);

// "gameplay", "player" and one element of the player's "weapons".
extern const KeyTable GAMEPLAY;
extern const KeyTable PLAYER;
extern const KeyTable WEAPON;
// One block kind of "tiles".
extern const KeyTable TILE;
// Records of the object sections. Elements of kinds 2 and 3 also read
// ELEMENT_EXPLOSION; vehicles read VEHICLE and the table of their kind.
extern const KeyTable ENNEMI;
extern const KeyTable BOX;
extern const KeyTable ELEMENT;
extern const KeyTable ELEMENT_EXPLOSION;
extern const KeyTable VEHICLE;
extern const KeyTable VEHICLE_JETPACK;
extern const KeyTable VEHICLE_BIKE;
extern const KeyTable VEHICLE_CAR;
// One step of a "shootPatterns" list.
extern const KeyTable SHOOT_STEP;
// One element of "missions"; kinds 1 to 4 also read the target key of their kind.
extern const KeyTable MISSION;
/// The target key of mission kind 1 to 4 ("ennemis_type", ...); null for other kinds.
const Key* missionTarget(int kind);
// One element of "rewards", and the keys of kinds 0, 1 and 2.
extern const KeyTable REWARD;
/// The keys of reward kind 0 to 2; null for other kinds.
const KeyTable* rewardKind(int kind);

// Kinds and ids the data names.
constexpr int ELEMENT_KIND_MIN = 0, ELEMENT_KIND_MAX = 3;
constexpr int ELEMENT_KIND_FIRST_EXPLOSIVE = 2;  ///< kinds 2 (explosive) and 3 (mine) explode
constexpr int VEHICLE_KIND_MIN = 1, VEHICLE_KIND_MAX = 3;
constexpr int BOX_KIND_MIN = 301, BOX_KIND_MAX = 310;
constexpr int MISSION_KIND_MIN = 1, MISSION_KIND_MAX = 6;
constexpr int REWARD_KIND_MIN = 0, REWARD_KIND_MAX = 2;

}  // namespace dataschema
