/*
 * Holds the rules for the game data as constant rows: per record layout, the keys with their JSON
 * kind, need and sane range. The row arrays are private here; table() wraps those of a record
 * layout in a KeyTable, while the mission target rows are handed out singly by missionTarget(). A
 * caller takes a section name to findSection(), then a key name to KeyTable::find(), and gets the
 * matching row or null. Judging a value against its row is left to the caller. Nothing changes at
 * run time, so returned pointers stay valid and are not the caller's to free.
 */
#include "data/DataSchema.h"

#include <cstring>

#include "world/TileData.h"

namespace dataschema {

namespace {

// Short names keep one key per row. Rows are filled by position: name, kind, need, lo, hi,
// aboveLo, whenOut; a row that stops early takes the defaults, so a key without numbers has no
// limits.
constexpr Kind INT = Kind::INT;
constexpr Kind REAL = Kind::REAL;
constexpr Kind NUMBER = Kind::NUMBER;
constexpr Kind STRING = Kind::STRING;
constexpr Kind FLAG = Kind::FLAG;
constexpr Kind BOOL_OR_INT = Kind::BOOL_OR_INT;
constexpr Kind ARRAY = Kind::ARRAY;
constexpr Need REQ = Need::REQUIRED;
constexpr Need OPT = Need::OPTIONAL;
constexpr double INF = NO_LIMIT;

// Generous bounds: they catch a slipped digit or a sign, not a design choice.
constexpr double SCORE_MAX = 1e6;     // points
// Limits are doubles even for INT keys; a 32-bit int converts to double exactly, so no integer is
// misjudged by rounding.
constexpr double SPEED_MAX = 500.0;   // m/s
constexpr double FORCE_MAX = 1e6;     // impulse per frame
constexpr double LIFE_MAX = 10000.0;  // hit points
constexpr double SECONDS_MAX = 600.0;
constexpr double COINS_MAX = 1e7;

// A trailing true shuts out the lower bound: a touch_circle_radius of 0 is out of range and 1 is
// in, while a camera_friction of 0 or 1 is in. Each row stands alone, so displayAdMin above
// displayAdMax breaks no row.
const Key GAMEPLAY_KEYS[] = {
    {"gameplay_type", INT, REQ, 1, 4},
    {"touch_circle_radius", INT, REQ, 0, 1280, true},   // points
    {"camera_friction", REAL, REQ, 0, 1},               // velocity multiplier per frame
    {"camera_force_coef", REAL, REQ, 0, 1000, true},
    {"camera_shake_force", REAL, REQ, 0, 1000},
    {"camera_offsetX", REAL, REQ, -1280, 1280},         // points
    {"camera_offsetY", REAL, REQ, -800, 800},
    {"falling_factor_y", REAL, REQ, 0, 100},
    {"saveVersion", STRING, REQ},
    {"rewardCost", INT, REQ, 0, COINS_MAX, true},       // coins
    {"videoReward", INT, REQ, 0, COINS_MAX},
    {"displayAdMin", INT, REQ, 0, 10000},               // runs
    {"displayAdMax", INT, REQ, 0, 10000},
    {"maxCombo", INT, REQ, 1, 1000},
    {"comboTimeout", REAL, REQ, 0, SECONDS_MAX, true},
};

// The X forces of jumping and climbing may be negative, hence the mirrored bounds. The row for
// weapons asks just for an array; its elements follow WEAPON_KEYS.
const Key PLAYER_KEYS[] = {
    {"runningForce", REAL, REQ, 0, FORCE_MAX},
    {"maxRunningSpeed", REAL, REQ, 0, SPEED_MAX, true},
    {"maxJumpingSpeed", REAL, REQ, 0, SPEED_MAX, true},
    {"jumpForceX", REAL, REQ, -FORCE_MAX, FORCE_MAX},
    {"jumpForceY", REAL, REQ, 0, FORCE_MAX, true},
    {"climbForceX", REAL, REQ, -FORCE_MAX, FORCE_MAX},
    {"climbForceY", REAL, REQ, 0, FORCE_MAX},
    {"maxClimbingSpeed", REAL, REQ, 0, SPEED_MAX, true},
    {"initialLife", INT, REQ, 1, LIFE_MAX},
    {"maxLives", INT, REQ, 1, LIFE_MAX},
    {"autoClimb", FLAG, REQ, 0, 1},
    {"skin", STRING, REQ},
    {"scoreGround", INT, REQ, 0, SCORE_MAX},
    {"scoreGroundExplode", INT, REQ, 0, SCORE_MAX},
    {"weapons", ARRAY, REQ},
};

// Kinds differ between neighbours: bulletForce is INT, so 5 fits and 5.0 does not, while gunRate
// is REAL, so 0.5 or 2.0 fits and 2 does not.
const Key WEAPON_KEYS[] = {
    {"weapon", STRING, REQ},
    {"gunRate", REAL, REQ, 0, SECONDS_MAX, true},  // seconds between trigger pulls
    {"ammoCount", INT, REQ, -INF, 1e6},            // negative: never runs out
    {"bulletType", INT, REQ, 0, 3},
    {"bulletOffsetX", REAL, REQ, -1280, 1280},     // points
    {"bulletOffsetY", REAL, REQ, -800, 800},
    {"muzzleOffset", REAL, REQ, -1280, 1280},
    {"bulletForce", INT, REQ, 0, FORCE_MAX},
    {"bulletsPerShot", INT, REQ, 1, 100},
    {"icon", STRING, REQ},
    {"soundName", STRING, REQ},
    {"screenShakeForce", REAL, REQ, 0, 1000},
};

// No key is required here, so an empty record passes. Friction is a NUMBER, so both 1 and 1.0 have
// the right type, and its upper limit follows the TileData constant instead of a copy of it.
const Key TILE_KEYS[] = {
    {"basePath", STRING, OPT},
    {"hardness", INT, OPT, 0, 1e6},
    {"friction", NUMBER, OPT, 0, TileData::MAX_FRICTION},
};

// shootPatternType has no range because it is an id: whether it is good depends on the patterns in
// the same data, not on its size.
const Key ENNEMI_KEYS[] = {
    {"skin", STRING, REQ},
    {"life", INT, REQ, 1, LIFE_MAX},
    {"type", INT, REQ, 1, 4},
    {"weapon", STRING, REQ},
    {"gunRate", REAL, REQ, 0, SECONDS_MAX, true},
    {"maxSpeedX", REAL, REQ, 0, SPEED_MAX},
    {"maxSpeedY", REAL, REQ, 0, SPEED_MAX},
    {"moveForceX", REAL, REQ, 0, FORCE_MAX},
    {"moveForceY", REAL, REQ, 0, FORCE_MAX},
    {"bulletForce", INT, REQ, 0, FORCE_MAX},
    {"shootPatternType", INT, REQ},
    {"score", INT, REQ, 0, SCORE_MAX},
    {"scoreKnife", INT, REQ, 0, SCORE_MAX},
    {"scoreExplosion", INT, REQ, 0, SCORE_MAX},
    {"maxRandSpawnCount", INT, REQ, -1, 100},  // copies per placement: -1 none, 0 one, n one to n
    {"spottedTime", REAL, REQ, 0, SECONDS_MAX},
};

const Key BOX_KEYS[] = {
    {"skin", STRING, REQ},
};

// The false in the type row is the default, written out because whenOut comes after it and fields
// are filled by position.
const Key ELEMENT_KEYS[] = {
    {"skin", STRING, REQ},
    {"type", INT, REQ, ELEMENT_KIND_MIN, ELEMENT_KIND_MAX, false, "the game skips the element"},
    {"life", INT, REQ, 1, LIFE_MAX},
    {"weight", REAL, REQ, 0, 1e4, true},  // body density
    {"score", INT, REQ, 0, SCORE_MAX},
};

// Kept apart from ELEMENT_KEYS because these keys are required only of the kinds that explode; in
// the shared table a plain element would seem to lack them.
const Key ELEMENT_EXPLOSION_KEYS[] = {
    {"radius", REAL, REQ, 0, 5000, true},  // points
    {"power", INT, REQ, 1, 1e6},
};

// Shared by the vehicle kinds; what a single kind needs is in the three tables below. A forceX of
// 0 is in range, a maxSpeedX of 0 is not.
const Key VEHICLE_KEYS[] = {
    {"skin", STRING, OPT},
    {"life", INT, REQ, 1, LIFE_MAX},
    {"weight", REAL, REQ, 0, 1e4, true},
    {"maxSpeedX", REAL, REQ, 0, SPEED_MAX, true},
    {"forceX", REAL, REQ, 0, FORCE_MAX},
};

const Key VEHICLE_JETPACK_KEYS[] = {
    {"upForce", REAL, REQ, 0, FORCE_MAX},
    {"upMaxSpeed", REAL, REQ, 0, SPEED_MAX, true},
};

const Key VEHICLE_BIKE_KEYS[] = {
    {"jumpSpeed", REAL, REQ, 0, SPEED_MAX, true},
    {"jumpForce", REAL, REQ, 0, FORCE_MAX},
};

const Key VEHICLE_CAR_KEYS[] = {
    {"boostSpeed", REAL, REQ, 0, SPEED_MAX, true},
    {"boostForce", REAL, REQ, 0, FORCE_MAX},
    {"boostTime", REAL, REQ, 0, SECONDS_MAX, true},
};

const Key SHOOT_STEP_KEYS[] = {
    {"count", INT, REQ, 1, 100},  // shots
    {"type", INT, REQ, 0, 2},     // aim variant
};

// The saved-state keys (current_count, is_finished, ...) are read from the
// data file too, so a designer may give them.
const Key MISSION_KEYS[] = {
    {"type", INT, REQ, MISSION_KIND_MIN, MISSION_KIND_MAX, false, "the game skips the mission"},
    {"id", INT, OPT, 1, INF},
    {"finished_count", INT, OPT, 0, INF},
    {"persistant", FLAG, REQ, 0, 1},
    {"stat", INT, REQ, 1, INF},
    {"stat_inc", INT, REQ, 0, INF},
    {"stat_max", INT, REQ, 1, INF},
    {"difficulty", INT, REQ, 0, 9},  // 9 and above all draw with weight 1
    {"current_count", INT, OPT, 0, INF},
    {"is_finished", BOOL_OR_INT, OPT},
    {"icon", STRING, OPT},
    {"reward_collected", BOOL_OR_INT, OPT},
};

// Order matters: missionTarget() takes the row at kind - 1, so a row moved or inserted here gives
// missions another key.
const Key MISSION_TARGETS[] = {
    {"ennemis_type", INT, REQ},  // kind 1: an "ennemis" id
    {"gun_type", INT, REQ},      // kind 2: a 1-based position in "weapons"
    {"element_type", INT, REQ},  // kind 3: an "elements" id
    {"tile_type", INT, REQ},     // kind 4: a "tiles" id
};

// The keys common to the reward kinds; rewardKind() gives the table of the further keys for one
// kind.
const Key REWARD_KEYS[] = {
    {"type", INT, REQ, REWARD_KIND_MIN, REWARD_KIND_MAX, false, "the game skips the reward"},
    {"description", STRING, REQ},
    {"persistant", FLAG, OPT, 0, 1},  // missing: persistent
    {"proba", INT, REQ, 0, 10000},    // draw weight; 0 never drawn
};

const Key REWARD_CHARACTER_KEYS[] = {
    {"skin", STRING, REQ},
};

// This index starts at 0, unlike gun_type in MISSION_TARGETS: the first weapon is 0 here and 1
// there. No range is given, as the upper limit depends on how many weapons the data lists.
const Key REWARD_WEAPON_KEYS[] = {
    {"asset", STRING, REQ},
    {"weapon", INT, REQ},  // 0-based index in "weapons"
};

const Key REWARD_COINS_KEYS[] = {
    {"coins", INT, REQ, 0, COINS_MAX},
};

// N is deduced from the array, so the count follows when a row is added or removed. The table
// keeps a pointer to the rows, not a copy, so the array must have static storage.
template <std::size_t N>
constexpr KeyTable table(const char* what, const Key (&keys)[N]) {
    return KeyTable{what, keys, N};
}

}  // namespace

const Section SECTIONS[] = {
    {"tiles", Kind::OBJECT, REQ},          {"gameplay", Kind::OBJECT, REQ},
    {"levels", Kind::OBJECT, REQ},         {"player", Kind::OBJECT, REQ},
    {"ennemis", Kind::OBJECT, OPT},        {"boxes", Kind::OBJECT, OPT},
    {"elements", Kind::OBJECT, OPT},       {"vehicles", Kind::OBJECT, OPT},
    {"shootPatterns", Kind::OBJECT, OPT},  {"missions", Kind::ARRAY, OPT},
    {"rewards", Kind::ARRAY, OPT},
};
// Computed here because the header declares SECTIONS without a size, so sizeof cannot be applied
// to it there.
const std::size_t SECTIONS_COUNT = sizeof SECTIONS / sizeof SECTIONS[0];

const KeyTable GAMEPLAY = table("\"gameplay\"", GAMEPLAY_KEYS);
const KeyTable PLAYER = table("\"player\"", PLAYER_KEYS);
const KeyTable WEAPON = table("weapon", WEAPON_KEYS);
const KeyTable TILE = table("block kind", TILE_KEYS);
const KeyTable ENNEMI = table("enemy", ENNEMI_KEYS);
const KeyTable BOX = table("box", BOX_KEYS);
const KeyTable ELEMENT = table("element", ELEMENT_KEYS);
const KeyTable ELEMENT_EXPLOSION = table("explosive element", ELEMENT_EXPLOSION_KEYS);
const KeyTable VEHICLE = table("vehicle", VEHICLE_KEYS);
const KeyTable VEHICLE_JETPACK = table("jetpack", VEHICLE_JETPACK_KEYS);
const KeyTable VEHICLE_BIKE = table("motorbike", VEHICLE_BIKE_KEYS);
const KeyTable VEHICLE_CAR = table("jeep", VEHICLE_CAR_KEYS);
const KeyTable SHOOT_STEP = table("shoot step", SHOOT_STEP_KEYS);
const KeyTable MISSION = table("mission", MISSION_KEYS);
const KeyTable REWARD = table("reward", REWARD_KEYS);

namespace {
const KeyTable REWARD_CHARACTER = table("character reward", REWARD_CHARACTER_KEYS);
const KeyTable REWARD_WEAPON = table("weapon reward", REWARD_WEAPON_KEYS);
const KeyTable REWARD_COINS = table("coins reward", REWARD_COINS_KEYS);
}  // namespace

// Compares lengths first, so the name needs no terminating zero, memcmp stays inside both strings,
// and a mere prefix such as "score" does not match "scoreKnife". The match is case-sensitive.
const Key* KeyTable::find(const char* name, std::size_t length) const {
    for (const Key& key : *this) {
        if (std::strlen(key.name) == length && std::memcmp(key.name, name, length) == 0) return &key;
    }
    return nullptr;
}

const Section* findSection(const char* name, std::size_t length) {
    for (std::size_t i = 0; i < SECTIONS_COUNT; ++i) {
        if (std::strlen(SECTIONS[i].name) == length && std::memcmp(SECTIONS[i].name, name, length) == 0)
            return &SECTIONS[i];
    }
    return nullptr;
}

// Kinds 5 and 6 are valid missions but have no target, so null does not mean a bad kind. Kind 3
// gives row 2, "element_type". The check must come before the subtraction, or kind 0 would index
// row -1.
const Key* missionTarget(int kind) {
    if (kind < 1 || kind > 4) return nullptr;
    return &MISSION_TARGETS[kind - 1];
}

// The case numbers must stay in step with REWARD_KIND_MIN and REWARD_KIND_MAX: a kind allowed
// there without a case here would get null.
const KeyTable* rewardKind(int kind) {
    switch (kind) {
        case 0: return &REWARD_CHARACTER;
        case 1: return &REWARD_WEAPON;
        case 2: return &REWARD_COINS;
        default: return nullptr;
    }
}

}  // namespace dataschema
