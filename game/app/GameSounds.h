#pragma once
// The sounds the code plays by name, spelled exactly as their files: one
// spelling per file, extension in lower case. The gameplay scene preloads all
// of them (and the weapon sounds that the game data names), so no first play
// loads a file in the middle of a run; the content generator draws one file
// for each name here, so the list and the files cannot drift apart.
//
// Header only and free of engine types: the generator includes it too.

namespace GameSounds {

/// The title music, looped.
inline constexpr const char* MUSIC = "Tied_Up.wav";

/// The two explosion sounds (an explosion picks one at random) and the hero's death.
inline constexpr const char* EXPLOSION_1 = "explosion_1.wav";
inline constexpr const char* EXPLOSION_2 = "explosion_2.wav";
inline constexpr const char* HERO_DEATH = "die_hero.wav";

/// The vehicles: the motorbike's jump, the jeep's boost, the jetpack's thrust.
inline constexpr const char* BIKE_JUMP = "moto_jump.wav";
inline constexpr const char* CAR_BOOST = "jeep_boost.wav";
inline constexpr const char* JETPACK_THRUST = "jetpack.wav";

/// The gift ceremony's wall smashed open, and a mission's coins collected.
inline constexpr const char* GIFT_OPEN = "gift_open.wav";
inline constexpr const char* COINS_CLAIM = "coins_claim.wav";

/// Every effect preloaded when the gameplay scene is created.
inline constexpr const char* EFFECTS[] = {
    EXPLOSION_1,       EXPLOSION_2,   "die1.wav",    "die2.wav", "die3.wav",   "gun.wav",
    "AK-47_small.wav", "gatling.wav", "shotgun.wav", "plop.wav", HERO_DEATH, "knife_hit2.wav",
    "knife_hit3.wav",  BIKE_JUMP,     CAR_BOOST,     JETPACK_THRUST,
    GIFT_OPEN,         COINS_CLAIM,
};
inline constexpr int EFFECTS_COUNT = static_cast<int>(sizeof(EFFECTS) / sizeof(EFFECTS[0]));

}  // namespace GameSounds
