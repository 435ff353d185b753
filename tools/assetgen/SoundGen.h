#pragma once
// Synthesised sounds: 16-bit PCM mono WAV files made from noise bursts,
// square, saw and sine waves with envelopes, and the title music, a short
// chiptune loop (bass, lead, drums).
#include <cstdint>
#include <string>
#include <vector>

#include "GameContent.h"
#include "app/GameSounds.h"

namespace gen {

constexpr int kSampleRate = 22050;

/// A mono signal, samples in [-1, 1].
using Samples = std::vector<float>;

/// RIFF/WAVE bytes of a 16-bit mono PCM file (samples clipped to [-1, 1]).
std::vector<uint8_t> encodeWav(const Samples& s, int sampleRate = kSampleRate);
bool writeWav(const std::string& path, const Samples& s, int sampleRate = kSampleRate);

/// The effect drawn for a file name ("gun.wav", "explosion_1.wav", or any
/// weapon sound the data names, chosen from words in the name).
Samples synthEffect(const std::string& fileName);
/// The title music loop.
Samples synthMusic();

/// Names of the effects the game scene preloads, spelled as the game asks for them.
const std::vector<std::string>& preloadedEffectNames();
/// The music file name.
constexpr const char* kMusicName = GameSounds::MUSIC;

/// Whether `name` may be written as a sound file: a plain file name ending in
/// ".wav" in lower case. Otherwise `why` says what is wrong.
bool isSoundFileName(const std::string& name, std::string& why);

/// Writes every effect, the data's weapon sounds and the music into outDir.
/// Each sound is one file spelt exactly as asked; a name that is not a plain
/// ".wav" file name, or that differs from an earlier one only in letter case,
/// is skipped with a message.
bool writeSounds(const std::string& outDir, const GameContent& content);

}  // namespace gen
