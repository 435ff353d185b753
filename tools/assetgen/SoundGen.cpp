/*
 * Computes sounds sample by sample as floats and stores them as WAV files. writeSounds drives the
 * work: it writes the music, walks the asked names, lets isSoundFileName judge each, has
 * synthEffect pick a generator by words in the name, and last deletes WAV files the run did not
 * name. The generators here keep phase, filter and noise state in locals, so one sound cannot
 * affect another. Their raw levels may pass 1, so normalise scales them before encodeWav packs
 * them. Noise seeds come from the name or a constant, which makes runs repeatable.
 */
#include "SoundGen.h"

#include "ViewArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>

#include "Files.h"

namespace gen {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kRate = float(kSampleRate);

// Small deterministic noise source (xorshift), one per sound.
class Noise {
 public:
  // A zero state would stay zero through every shift and XOR and give a constant output, so seed 0
  // becomes 1.
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // The top 24 bits map to -1 up to just under 1: 0 gives -1 and 8388608 gives 0.
    return float(s_ >> 8) / 8388608.0f - 1.0f;
  }

 private:
  uint32_t s_;
};

// One-pole low-pass filter.
struct LowPass {
  // The last output, carried from call to call. Each signal needs its own LowPass, stepped once
  // per sample in time order.
  float y = 0.0f;
  float step(float x, float cutoffHz) {
    // The share of the gap to the input closed in one sample: about 0.25 at 1000 Hz. It is worked
    // out on each call, so the cutoff may glide.
    const float a = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
    y += a * (x - y);
    return y;
  }
};

// Rounds down but gives at least one sample, so no generator returns an empty buffer; 0.5 s is
// 11025 samples.
int samplesFor(float seconds) { return std::max(1, int(seconds * kRate)); }

// Phase counts cycles, not radians, in this wave and the next two, and only its fraction matters.
// square(2.3, 0.25) sees 0.3, past the duty share, and returns -1.
float square(float phase, float duty = 0.5f) { return (phase - std::floor(phase)) < duty ? 1.0f : -1.0f; }
float saw(float phase) { return 2.0f * (phase - std::floor(phase)) - 1.0f; }
float tri(float phase) {
  const float p = phase - std::floor(phase);
  return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
}

uint32_t seedOf(const std::string& name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool contains(const std::string& s, const char* w) { return s.find(w) != std::string::npos; }

// With a largest absolute sample of 2.5 and a peak of 0.85, every sample is multiplied by 0.34.
// Silence is left as it is, since it would divide by zero.
void normalise(Samples& s, float peak) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m <= 0.0f) return;
  for (float& v : s) v *= peak / m;
}

// Short fades at both ends so no sound starts or stops with a click.
void declick(Samples& s) {
  // About 3 ms, and at most a quarter of the sound, so the two fades cannot overlap; below 4
  // samples nothing is faded. The first gain is 0, so both end samples become zero.
  const int n = std::min<int>(64, int(s.size()) / 4);
  for (int i = 0; i < n; ++i) {
    const float g = float(i) / n;
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

Samples explosion(uint32_t seed, float seconds, float cutoff, float thumpHz) {
  Samples s(samplesFor(seconds));
  Noise n(seed);
  LowPass lp, lp2;
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = i / kRate;
    const float env = std::exp(-t * 3.2f / seconds * 2.0f);
    const float c = cutoff * std::exp(-t * 2.5f) + 120.0f;
    const float rumble = lp2.step(lp.step(n.next(), c), c * 1.5f);
    const float f = thumpHz * std::exp(-t * 4.0f) + 25.0f;
    // While the pitch changes, the phase has to be summed step by step; the current f times t
    // would give the wrong pitch. The other sweeps do the same.
    phase += f / kRate;
    const float thump = std::sin(kTwoPi * phase) * std::exp(-t * 6.0f);
    const float crackle = (t < 0.05f) ? n.next() * (1.0f - t / 0.05f) * 0.6f : 0.0f;
    s[i] = rumble * env * 3.0f + thump * 0.9f + crackle;
  }
  return s;
}

// The crack dulls as it fades, its cutoff sliding from cutoff + 400 Hz towards 400 Hz. The punch
// decays at a fixed rate, so `seconds` stretches the crack only.
Samples gunshot(uint32_t seed, float seconds, float cutoff, float body) {
  Samples s(samplesFor(seconds));
  Noise n(seed);
  LowPass lp;
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = i / kRate;
    const float env = std::exp(-t * 6.0f / seconds);
    const float crack = lp.step(n.next(), cutoff * std::exp(-t * 12.0f) + 400.0f);
    phase += (body * std::exp(-t * 20.0f) + 60.0f) / kRate;
    const float punch = std::sin(kTwoPi * phase) * std::exp(-t * 30.0f);
    s[i] = crack * env * 2.0f + punch * 0.8f;
  }
  return s;
}

// An engine revving up: firing pulses (a low saw through a low-pass) whose rate
// climbs from `idleHz` to `topHz`, with a little exhaust noise, then dies away.
Samples engineRev(uint32_t seed, float seconds, float idleHz, float topHz, float rough) {
  Samples s(samplesFor(seconds));
  Noise n(seed);
  LowPass lp, exhaust;
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = i / kRate;
    const float u = t / seconds;
    // Most of the climb comes early: a fifth of the way in, rise is 0.63, so 70 to 190 Hz has
    // reached about 146 Hz before the small wobble is added.
    const float rise = 1.0f - std::exp(-u * 5.0f);
    const float f = idleHz + (topHz - idleHz) * rise + 3.0f * std::sin(kTwoPi * 9.0f * t);
    phase += f / kRate;
    const float env = std::min(1.0f, t * 40.0f) * (1.0f - u * u);
    const float pulses = lp.step(saw(phase) + 0.5f * square(phase * 2.0f, 0.2f), 500.0f + 1200.0f * rise);
    s[i] = (pulses + exhaust.step(n.next(), 900.0f) * rough) * env;
  }
  return s;
}

// A burner lighting: a hiss that swells and then settles into a low roar.
Samples jetBurst(uint32_t seed, float seconds) {
  Samples s(samplesFor(seconds));
  Noise n(seed);
  LowPass lp, roar;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = i / kRate;
    const float u = t / seconds;
    const float env = std::min(1.0f, t * 25.0f) * (1.0f - u);
    const float hiss = lp.step(n.next(), 5000.0f - 3500.0f * u);
    s[i] = (hiss * 0.9f + roar.step(n.next(), 220.0f) * 3.0f) * env;
  }
  return s;
}

Samples grunt(uint32_t seed, float seconds, float startHz, float endHz) {
  Samples s(samplesFor(seconds));
  Noise n(seed);
  LowPass lp;
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = i / kRate;
    const float u = t / seconds;
    const float f = startHz + (endHz - startHz) * u + 8.0f * std::sin(kTwoPi * 28.0f * t);
    phase += f / kRate;
    const float env = std::min(1.0f, t * 60.0f) * (1.0f - u) * (1.0f - u);
    const float voice = lp.step(saw(phase) * 0.7f + square(phase * 0.5f, 0.3f) * 0.3f, 1400.0f);
    s[i] = (voice + n.next() * 0.12f) * env;
  }
  return s;
}

Samples blip(float seconds, float startHz, float endHz) {
  Samples s(samplesFor(seconds));
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = i / kRate;
    const float u = t / seconds;
    // Equal ratios in equal times: 520 to 1400 Hz passes 853 Hz halfway, not 960. Both ends must
    // be above zero.
    phase += (startHz * std::pow(endHz / startHz, u)) / kRate;
    s[i] = (std::sin(kTwoPi * phase) * 0.8f + tri(phase * 2.0f) * 0.2f) * std::exp(-u * 4.0f);
  }
  return s;
}

Samples heroDeath() {
  // A falling arpeggio on a square wave.
  const float notes[] = {659.3f, 523.3f, 440.0f, 349.2f, 293.7f, 220.0f};
  const float step = 0.12f;
  Samples s(samplesFor(step * 6 + 0.3f));
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = i / kRate;
    // The clamp gives the last note the 0.3 s tail and keeps the index inside the array: t = 0.25
    // plays note 2, and everything from 0.6 s on plays note 5.
    const int k = std::min(5, int(t / step));
    const float local = t - k * step;
    phase += notes[k] * (1.0f + 0.01f * std::sin(kTwoPi * 6.0f * t)) / kRate;
    const float env = (k < 5 ? std::exp(-local * 6.0f) : std::exp(-local * 3.0f)) * 0.7f;
    s[i] = square(phase, 0.25f) * env;
  }
  return s;
}

Samples knifeHit(uint32_t seed, float ringHz) {
  Samples s(samplesFor(0.28f));
  Noise n(seed);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = i / kRate;
    const float swish = (n.next() - lp.step(n.next(), 2000.0f)) * std::exp(-t * 18.0f);
    const float ring = std::sin(kTwoPi * ringHz * t) * std::exp(-t * 14.0f) +
                       0.4f * std::sin(kTwoPi * ringHz * 2.7f * t) * std::exp(-t * 22.0f);
    s[i] = swish * 0.7f + ring * 0.5f;
  }
  return s;
}

Samples rocketWhoosh(uint32_t seed) {
  Samples s(samplesFor(0.6f));
  Noise n(seed);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = i / kRate;
    const float env = std::min(1.0f, t * 20.0f) * std::exp(-t * 4.0f);
    s[i] = lp.step(n.next(), 600.0f + 3000.0f * t) * env * 3.0f;
  }
  return s;
}

Samples launcherThump(uint32_t seed) {
  Samples s = gunshot(seed, 0.25f, 1200.0f, 160.0f);
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = i / kRate;
    // Falls from 300 to 175 Hz over the 0.25 s. A longer sound would need another slope, as the
    // pitch reaches zero at 0.6 s.
    phase += (300.0f - 500.0f * t) / kRate;
    s[i] += 0.3f * square(phase) * std::exp(-t * 20.0f);
  }
  return s;
}

// ------------------------------------------------------------------ music

// Note numbers are MIDI keys; 0 is a rest.
float keyHz(int key) { return 440.0f * std::pow(2.0f, (key - 69) / 12.0f); }

// Adds to what is already in `out`, so notes can overlap. Times are in seconds, `start` must not
// be negative, and `loop` must be the buffer's size. Voice 0 is held; voice 1 is plucked, with
// vibrato after 0.15 s.
void addNote(Samples& out, float start, float length, float hz, float gain, int voice, size_t loop) {
  const int a = int(start * kRate);
  const int n = samplesFor(length + 0.05f);
  float phase = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = i / kRate;
    float env;
    // Attack, body and a 50 ms release. Each stage starts at the level where the one before ended,
    // 0.7 for voice 0 at the release, because a jump would click.
    if (t < 0.005f) env = t / 0.005f;
    else if (t < length) env = voice == 0 ? 1.0f - 0.3f * (t / length) : std::exp(-t * 3.0f);
    else env = (voice == 0 ? 0.7f : std::exp(-length * 3.0f)) * std::max(0.0f, 1.0f - (t - length) / 0.05f);
    const float vib = voice == 1 && t > 0.15f ? 1.0f + 0.006f * std::sin(kTwoPi * 5.5f * t) : 1.0f;
    phase += hz * vib / kRate;
    const float v = voice == 0 ? tri(phase) * 0.7f + square(phase, 0.5f) * 0.3f : square(phase, 0.25f);
    // Whatever runs past the end wraps to the start, so the loop is seamless.
    out[(a + i) % loop] += v * env * gain;
  }
}

void addKick(Samples& out, float start, size_t loop) {
  const int a = int(start * kRate);
  float phase = 0.0f;
  for (int i = 0; i < samplesFor(0.18f); ++i) {
    const float t = i / kRate;
    phase += (150.0f * std::exp(-t * 25.0f) + 45.0f) / kRate;
    out[(a + i) % loop] += std::sin(kTwoPi * phase) * std::exp(-t * 18.0f) * 0.9f;
  }
}

void addNoiseHit(Samples& out, float start, float length, float gain, float tone, Noise& n, size_t loop) {
  const int a = int(start * kRate);
  // The filter starts afresh for each hit, but the noise source is shared by reference, so
  // successive hits differ.
  LowPass lp;
  for (int i = 0; i < samplesFor(length); ++i) {
    const float t = i / kRate;
    const float x = n.next();
    const float hp = x - lp.step(x, tone);  // brighter noise for hats
    out[(a + i) % loop] += hp * std::exp(-t * 4.0f / length) * gain;
  }
}

}  // namespace

std::vector<uint8_t> encodeWav(const Samples& s, int sampleRate) {
  std::vector<uint8_t> b;
  const uint32_t dataBytes = uint32_t(s.size() * 2);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  b.reserve(44 + dataBytes);
  tag("RIFF");
  // The RIFF size leaves out the first 8 bytes of the 44-byte header. Two samples make 4 data
  // bytes, 40 here and a file of 48 bytes.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(uint32_t(sampleRate));
  u32(uint32_t(sampleRate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (float v : s) {
    // Clamped first, because a value beyond full scale would not fit int16_t. Full scale is 32767
    // both ways, so -1 is stored as -32767.
    const float c = std::clamp(v, -1.0f, 1.0f);
    u16(uint16_t(int16_t(std::lround(c * 32767.0f))));
  }
  return b;
}

bool writeWav(const std::string& path, const Samples& s, int sampleRate) {
  const std::vector<uint8_t> bytes = encodeWav(s, sampleRate);
  return writeFile(path, bytes.data(), bytes.size());
}

const std::vector<std::string>& preloadedEffectNames() {
  static const std::vector<std::string> kNames(std::begin(GameSounds::EFFECTS), std::end(GameSounds::EFFECTS));
  return kNames;
}

Samples synthEffect(const std::string& fileName) {
  const std::string n = lower(fileName);
  const uint32_t seed = seedOf(n);
  Samples s;
  // When synthViewSound accepts the name, its samples are used. Otherwise the first matching word
  // wins, so narrow words stand before wide ones: "explosion_2" before "explosion", "die1" before
  // "die". "rocket_launcher.wav" stops at "rocket" and never reaches "launcher".
  if (synthViewSound(n, s)) {
  } else if (contains(n, "explosion_2")) s = explosion(seed, 1.4f, 1800.0f, 70.0f);
  else if (contains(n, "explosion")) s = explosion(seed, 1.1f, 2600.0f, 90.0f);
  else if (contains(n, "die_hero")) s = heroDeath();
  else if (contains(n, "die1")) s = grunt(seed, 0.45f, 260.0f, 120.0f);
  else if (contains(n, "die2")) s = grunt(seed, 0.5f, 200.0f, 90.0f);
  else if (contains(n, "die3")) s = grunt(seed, 0.38f, 330.0f, 150.0f);
  else if (contains(n, "die")) s = grunt(seed, 0.45f, 240.0f, 110.0f);
  else if (contains(n, "ak-47") || contains(n, "kalash")) s = gunshot(seed, 0.13f, 6000.0f, 220.0f);
  else if (contains(n, "gatl")) s = gunshot(seed, 0.09f, 7000.0f, 260.0f);
  else if (contains(n, "shotgun") || contains(n, "pompe")) s = gunshot(seed, 0.38f, 3500.0f, 120.0f);
  else if (contains(n, "rocket")) s = rocketWhoosh(seed);
  else if (contains(n, "grenade") || contains(n, "launcher")) s = launcherThump(seed);
  else if (contains(n, "plop") || contains(n, "coin")) s = blip(0.14f, 520.0f, 1400.0f);
  else if (contains(n, "moto")) s = engineRev(seed, 0.55f, 70.0f, 190.0f, 0.3f);
  else if (contains(n, "jeep")) s = engineRev(seed, 0.9f, 45.0f, 120.0f, 0.6f);
  else if (contains(n, "jetpack")) s = jetBurst(seed, 0.6f);
  else if (contains(n, "knife_hit3")) s = knifeHit(seed, 1900.0f);
  else if (contains(n, "knife")) s = knifeHit(seed, 1500.0f);
  else s = gunshot(seed, 0.16f, 4500.0f, 180.0f);  // "gun.wav" and any other shot
  // Level first, fades second: the fades only lower samples, so the peak stays at or below 0.85.
  normalise(s, 0.85f);
  declick(s);
  return s;
}

Samples synthMusic() {
  // 112 beats per minute, 16 bars of 4/4: a loop of about 34 seconds in A minor.
  const float beat = 60.0f / 112.0f;
  const int bars = 16;
  // 64 beats of 0.536 s make about 34.3 s, some 756,000 samples. The add functions wrap by this
  // number, so it must match the size of `out`.
  const size_t loop = size_t(bars * 4 * beat * kRate);
  Samples out(loop, 0.0f);
  // Chords per bar (roots as MIDI keys): Am F C G, twice, then Dm F Am E twice.
  const int roots[16] = {45, 41, 48, 43, 45, 41, 48, 43, 50, 41, 45, 40, 50, 41, 45, 40};
  const int minor[16] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0};
  // Lead: one phrase per pair of bars, eighth notes, offsets from the bar's root.
  const int phrase[4][16] = {
      {12, 0, 15, 0, 19, 17, 15, 0, 12, 0, 10, 12, 15, 0, 0, 0},
      {12, 0, 16, 0, 19, 0, 21, 19, 16, 0, 14, 0, 12, 0, 0, 0},
      {15, 0, 17, 19, 0, 17, 15, 0, 14, 15, 17, 0, 19, 0, 22, 0},
      {19, 0, 17, 0, 15, 0, 14, 0, 12, 0, 11, 0, 12, 0, 0, 0},
  };
  Noise noise(0x5eed1234u);
  for (int bar = 0; bar < bars; ++bar) {
    const float t0 = bar * 4 * beat;
    const int root = roots[bar];
    // Bass: eighth notes, root and octave.
    for (int e = 0; e < 8; ++e) {
      // Steps 2 and 6 jump up an octave and step 7 adds a fifth: root 45 plays 33 33 45 33 33 33
      // 45 40.
      const int key = root - 12 + (e % 4 == 2 ? 12 : 0) + (e == 7 ? 7 : 0);
      addNote(out, t0 + e * beat / 2, beat / 2 * 0.8f, keyHz(key), 0.28f, 0, loop);
    }
    // Lead, from the second pair of bars on (the first two bars are an intro).
    if (bar >= 2) {
      const int* p = phrase[(bar / 2) % 4];
      const int half = (bar % 2) * 8;
      for (int e = 0; e < 8; ++e) {
        const int off = p[half + e];
        if (off == 0) continue;
        int key = root + off;
        // Thirds follow the chord: major over major chords, minor over minor ones.
        if (!minor[bar] && off % 12 == 3) key += 1;
        // Offset 15 over F (root 41) was raised to 16 above: 41 + 16 + 12 = 69, the A at 440 Hz.
        // Both tests read `off`, not `key`, so one cannot undo the other.
        if (minor[bar] && off % 12 == 4) key -= 1;
        addNote(out, t0 + e * beat / 2, beat / 2 * 0.9f, keyHz(key + 12), 0.12f, 1, loop);
      }
    }
    // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
    for (int q = 0; q < 4; ++q) {
      const float tq = t0 + q * beat;
      if (q % 2 == 0) addKick(out, tq, loop);
      else addNoiseHit(out, tq, 0.16f, 0.35f, 900.0f, noise, loop);
      addNoiseHit(out, tq, 0.04f, 0.12f, 6000.0f, noise, loop);
      addNoiseHit(out, tq + beat / 2, 0.03f, 0.08f, 6000.0f, noise, loop);
    }
    if (bar % 4 == 3) addKick(out, t0 + 3.5f * beat, loop);
  }
  // No declick here: fading the ends would leave a dip at the seam where the loop restarts.
  normalise(out, 0.8f);
  return out;
}

bool isSoundFileName(const std::string& name, std::string& why) {
  // The name is appended to outDir, so separators and ".." are refused to keep the file in that
  // folder. `why` is set only on refusal.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    why = "is not a plain file name";
    return false;
  }
  // One spelling per file: the game looks names up exactly as written, so a
  // ".WAV" would need a second, differently spelt copy of the same sound.
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".wav") != 0) {
    why = "must end in \".wav\", in lower case";
    return false;
  }
  return true;
}

namespace {
// Sound files an earlier run wrote and this one did not (a name spelt another
// way then, a weapon since removed) go, so the folder holds one file per sound.
void removeStaleSounds(const std::string& outDir, const std::set<std::string>& keep) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(outDir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (name.size() < 4 || lower(name.substr(name.size() - 4)) != ".wav" || keep.count(name)) continue;
    std::filesystem::remove(entry.path(), ec);
    std::fprintf(stderr, "assetgen: removed %s, a sound no longer asked for\n", name.c_str());
  }
}
}  // namespace

bool writeSounds(const std::string& outDir, const GameContent& content) {
  // The code's sounds first, then the data's, each name once.
  std::vector<std::string> asked(preloadedEffectNames());
  asked.insert(asked.end(), content.sounds.begin(), content.sounds.end());
  for (const WeaponInfo& w : content.weapons)
    if (!w.soundName.empty()) asked.push_back(w.soundName);

  bool ok = writeWav(outDir + "/" + kMusicName, synthMusic());
  std::set<std::string> files{kMusicName};     // the files written, as spelt
  std::set<std::string> written{lower(kMusicName)};  // the same in lower case: none may differ only in case
  // Holds refused names too, so a repeat passes silently and its message appears once. The music
  // name is in from the start, so no effect can overwrite the music.
  std::set<std::string> seen{kMusicName};
  for (const std::string& name : asked) {
    if (!seen.insert(name).second) continue;
    std::string why;
    if (!isSoundFileName(name, why)) {
      std::fprintf(stderr, "assetgen: sound name \"%s\" %s, skipped\n", name.c_str(), why.c_str());
      continue;
    }
    if (!written.insert(lower(name)).second) {
      std::fprintf(stderr,
                   "assetgen: sound name \"%s\" differs from another only in letter case, skipped "
                   "(spell it as the other)\n",
                   name.c_str());
      continue;
    }
    // The call stands left of &&, so one failed write makes the result false without stopping the
    // sounds after it. Refused names leave the result unchanged.
    ok = writeWav(outDir + "/" + name, synthEffect(name)) && ok;
    files.insert(name);
  }
  // Has to come last: a name not yet entered in `files` would count as stale.
  removeStaleSounds(outDir, files);
  return ok;
}

}  // namespace gen
