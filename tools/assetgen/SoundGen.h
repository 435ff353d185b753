#pragma once
// Synthesised sounds: 16-bit PCM mono WAV files made from noise bursts,
// square, saw and sine waves with envelopes, and the title music, a short
// chiptune loop (bass, lead, drums).
#include <cstdint>
#include <string>
#include <vector>

#include "GameContent.h"

namespace gen {

constexpr int kSampleRate = 22050;

/// A mono signal, samples in [-1, 1].
using Samples = std::vector<float>;

/// RIFF/WAVE bytes of a 16-bit mono PCM file (samples clipped to [-1, 1]).
std::vector<uint8_t> encodeWav(const Samples& s, int sampleRate = kSampleRate);
bool writeWav(const std::string& path, const Samples& s, int sampleRate = kSampleRate);

/// The effect drawn for a file name ("gun.wav", "explosion_1.WAV", or any
/// weapon sound the data names, chosen from words in the name).
Samples synthEffect(const std::string& fileName);
/// The title music loop.
Samples synthMusic();

/// Names of the effects the game scene preloads, spelled as the game asks for them.
const std::vector<std::string>& preloadedEffectNames();
/// The music file name.
constexpr const char* kMusicName = "Tied_Up.wav";

/// Writes every effect, the data's weapon sounds and the music into outDir.
bool writeSounds(const std::string& outDir, const GameContent& content);

}  // namespace gen
