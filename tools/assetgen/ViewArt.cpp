#include "ViewArt.h"

#include <algorithm>
#include <cmath>

#include "app/GameSounds.h"
#include "Palette.h"

namespace gen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRate = float(kSampleRate);

// Twelve warm rays round a bright core, fading towards the rim: the light a
// gift bursts out with. Drawn at cell size 2 (the chunky look of the sheet)
// and white-gold, so the scene can tint and spin it.
Image rewardGlow() {
  constexpr int kSize = 64;  // cells
  constexpr float c = (kSize - 1) / 2.f;
  const Color core = pal::kFireWhite;
  const Color ray = pal::kFireYellow;
  Image g(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - c, dy = y - c;
      const float r = std::sqrt(dx * dx + dy * dy) / c;  // 0 centre, 1 rim
      if (r > 1.f) continue;
      const float a = std::atan2(dy, dx);
      // Twelve rays, each narrowing as it goes out.
      const float wave = std::cos(a * 12.f);
      const bool inRay = wave > 0.55f + 0.3f * r;
      float alpha = 0.f;
      Color col = ray;
      if (r < 0.22f) {
        alpha = 1.f - r * 1.5f;
        col = mix(core, ray, r / 0.22f);
      } else if (inRay) {
        alpha = 0.85f * (1.f - r);
      }
      if (alpha <= 0.02f) continue;
      // Quantised alpha: the sheet's flat, banded shading.
      const int band = int(alpha * 4.f + 0.5f);
      g.set(x, y, withAlpha(col, uint8_t(std::min(255, band * 64))));
    }
  return g.scaled(2);
}

float envelope(float t, float attack, float decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// A bell-like note: a sine with a bright, quickly fading overtone.
void addBell(Samples& out, float start, float hz, float gain, float decay) {
  const size_t from = size_t(start * kRate);
  const size_t len = size_t((decay * 5.f) * kRate);
  if (out.size() < from + len) out.resize(from + len, 0.f);
  for (size_t i = 0; i < len; ++i) {
    const float t = float(i) / kRate;
    const float e = envelope(t, 0.004f, decay);
    const float v = std::sin(2.f * kPi * hz * t) + 0.35f * std::sin(2.f * kPi * hz * 2.76f * t) * std::exp(-t * 12.f);
    out[from + i] += gain * e * v;
  }
}

float midiHz(int key) { return 440.f * std::pow(2.f, (key - 69) / 12.f); }

// The gift opening: a rising major arpeggio ending on a held chord, with a soft
// sparkle of high notes.
Samples giftChime() {
  Samples s;
  const int arpeggio[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) addBell(s, 0.07f * i, midiHz(arpeggio[i]), 0.3f, 0.18f);
  for (int key : {72, 76, 79, 88}) addBell(s, 0.32f, midiHz(key), 0.2f, 0.45f);
  for (int i = 0; i < 6; ++i) addBell(s, 0.36f + 0.05f * i, midiHz(96 + (i % 3) * 3), 0.06f, 0.08f);
  return s;
}

// A mission's coins collected: two quick coin blips a fifth apart.
Samples coinsJingle() {
  Samples s;
  addBell(s, 0.f, midiHz(83), 0.35f, 0.06f);
  addBell(s, 0.08f, midiHz(90), 0.35f, 0.16f);
  return s;
}

}  // namespace

void addViewFrames(Atlas& atlas) {
  if (!atlas.has(kRewardGlowFrame)) atlas.add(kRewardGlowFrame, rewardGlow());
}

bool synthViewSound(const std::string& lowerName, Samples& out) {
  if (lowerName == GameSounds::GIFT_OPEN) out = giftChime();
  else if (lowerName == GameSounds::COINS_CLAIM) out = coinsJingle();
  else return false;
  return true;
}

}  // namespace gen
