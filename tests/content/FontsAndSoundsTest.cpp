// The generated bitmap fonts (read with the engine's BMFont parser) and the
// synthesised WAV files.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/BMFont.h"
#include "ContentFiles.h"
#include "app/GameSounds.h"

using namespace content;

namespace {

// Each byte goes through uint8_t first, because a signed char of 0x80 or more would spread its
// sign over the higher bits. Bytes 44 AC 00 00 give 0xAC44 = 44100. The caller makes sure that
// four bytes exist at this offset.
uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// ok turns true only once a data chunk has been copied; why carries the reason of a failed read
// into the test message.
struct Wav {
  bool ok = false;
  std::string why;
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
};

// A strict reader of the RIFF layout: chunks walked by their sizes.
Wav readWav(const std::string& path) {
  Wav w;
  std::string b;
  if (!readFile(path, b)) {
    w.why = "missing";
    return w;
  }
  // The header takes 12 bytes: "RIFF", a 32-bit size and "WAVE". The length is tested first so
  // that le32 below has its bytes.
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    w.why = "not RIFF/WAVE";
    return w;
  }
  // The stored size leaves out the first 8 bytes, so a 44-byte file must say 36.
  if (le32(b, 4) + 8 != b.size()) {
    w.why = "RIFF size does not match the file";
    return w;
  }
  size_t at = 12;
  bool fmt = false;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = le32(b, at + 4);
    // Checked before the chunk is used, so the sample copy below stays within the string.
    if (at + 8 + size > b.size()) {
      w.why = "chunk " + id + " runs past the end";
      return w;
    }
    if (id == "fmt ") {
      if (le16(b, at + 8) != 1) {
        w.why = "not PCM";
        return w;
      }
      w.channels = le16(b, at + 10);
      w.rate = int(le32(b, at + 12));
      w.bits = le16(b, at + 22);
      fmt = true;
    } else if (id == "data") {
      // Requiring the format first means the channel count, rate and sample width are known once
      // samples exist.
      if (!fmt) {
        w.why = "data before fmt";
        return w;
      }
      // Counts whole 16-bit samples; an odd last byte is dropped, so 5 bytes give 2 samples.
      w.samples.resize(size / 2);
      std::memcpy(w.samples.data(), b.data() + at + 8, w.samples.size() * 2);
      w.ok = true;
    }
    // RIFF pads chunks to an even length without counting the pad byte: a size of 5 advances 8 + 5
    // + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (!w.ok && w.why.empty()) w.why = "no data chunk";
  return w;
}

}  // namespace

TEST(Fonts, ParseWithEveryPrintableAsciiGlyphInsideTheirPage) {
  struct Case {
    const char* file;
    int minLineHeight;
  } cases[] = {{"font.fnt", 40}, {"pxl_white.fnt", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text;
    ASSERT_TRUE(readFile(generatedDir() + "/" + c.file, text));
    eng::BMFont font;
    ASSERT_TRUE(font.parse(text, c.file));
    EXPECT_GE(font.lineHeight, c.minLineHeight);
    EXPECT_GT(font.base, 0);
    EXPECT_LE(font.base, font.lineHeight);
    // Only pages[0] is loaded below, so every glyph has to be on that page.
    ASSERT_EQ(font.pages.size(), 1u);
    const Picture page = loadPng(generatedDir() + "/" + font.pages[0]);
    ASSERT_TRUE(page.valid());
    EXPECT_EQ(page.width, font.pageWidth);
    EXPECT_EQ(page.height, font.pageHeight);
    for (uint32_t ch = 32; ch <= 126; ++ch) {
      const eng::BMFontGlyph* g = font.glyph(ch);
      // Must be fatal, since the next lines dereference the glyph.
      ASSERT_NE(g, nullptr) << "char " << ch;
      EXPECT_GT(g->xAdvance, 0) << "char " << ch;
      // A space needs an advance but may have an empty box.
      if (ch == ' ') continue;
      ASSERT_TRUE(g->width > 0 && g->height > 0) << "char " << ch;
      EXPECT_LE(g->x + g->width, page.width) << "char " << ch;
      EXPECT_LE(g->y + g->height, page.height) << "char " << ch;
      // The glyph's box on the page is not blank, and its lettering is white.
      bool white = false;
      for (int y = g->y; y < g->y + g->height && !white; ++y)
        for (int x = g->x; x < g->x + g->width && !white; ++x) {
          const unsigned char* p = page.at(x, y);
          // One fully opaque, nearly white pixel is enough, and finding it ends both loops.
          white = p[3] == 255 && p[0] > 240 && p[1] > 240 && p[2] > 240;
        }
      EXPECT_TRUE(white) << "char " << ch;
    }
  }
}

TEST(Fonts, BoldFaceHasADarkOutline) {
  std::string text;
  ASSERT_TRUE(readFile(generatedDir() + "/font.fnt", text));
  eng::BMFont font;
  ASSERT_TRUE(font.parse(text, "font.fnt"));
  const Picture page = loadPng(generatedDir() + "/" + font.pages[0]);
  ASSERT_TRUE(page.valid());
  const eng::BMFontGlyph* o = font.glyph('O');
  ASSERT_NE(o, nullptr);
  // Along the middle row of "O": clear, then dark outline, then white, ...
  const int y = o->y + o->height / 2;
  // The scan runs left to right and stops at the first white pixel, so any dark pixel it saw lies
  // to the left of the white. The alpha limit of 200 keeps faint edge pixels from counting as
  // either.
  bool sawDarkBeforeWhite = false, sawWhite = false;
  for (int x = o->x; x < o->x + o->width && !sawWhite; ++x) {
    const unsigned char* p = page.at(x, y);
    if (p[3] > 200 && p[0] < 80) sawDarkBeforeWhite = true;
    if (p[3] > 200 && p[0] > 240) sawWhite = true;
  }
  EXPECT_TRUE(sawWhite);
  EXPECT_TRUE(sawDarkBeforeWhite);
}

TEST(Sounds, EveryPreloadedEffectAndTheMusicAreValidPcmWavs) {
  for (const char* name : GameSounds::EFFECTS) {
    SCOPED_TRACE(name);
    const Wav w = readWav(generatedDir() + "/" + name);
    ASSERT_TRUE(w.ok) << w.why;
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.channels, 1);
    EXPECT_GE(w.rate, 22050);
    // Samples divided by rate is a duration because the effects are expected to be mono: 22050
    // samples at 22050 Hz last 1 second.
    const double seconds = double(w.samples.size()) / w.rate;
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, 3.0);
    int peak = 0;
    // Widened to int before abs, as -32768 has no positive 16-bit counterpart. The required peak
    // of 8000 is about a quarter of full scale.
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000) << "nearly silent";
  }
  const Wav music = readWav(generatedDir() + "/" + GameSounds::MUSIC);
  ASSERT_TRUE(music.ok) << music.why;
  const double seconds = double(music.samples.size()) / music.rate;
  EXPECT_GT(seconds, 20.0);
  EXPECT_LT(seconds, 90.0);
}

TEST(Sounds, TheShippedWeaponSoundsExist) {
  const std::string json = gamedataJson();
  size_t at = 0;
  int found = 0;
  // Every "soundName" value of the data file.
  while ((at = json.find("\"soundName\"", at)) != std::string::npos) {
    // Searches the text instead of parsing it: after the key come the colon, the opening quote q1
    // and the closing quote q2. The name is what lies between the two quotes.
    const size_t q1 = json.find('"', json.find(':', at) + 1);
    const size_t q2 = json.find('"', q1 + 1);
    ASSERT_NE(q2, std::string::npos);
    const std::string name = json.substr(q1 + 1, q2 - q1 - 1);
    // Continues from the closing quote; without this the same key would be found again and the
    // loop would not end.
    at = q2;
    if (name.empty()) continue;
    ++found;
    const Wav w = readWav(generatedDir() + "/" + name);
    EXPECT_TRUE(w.ok) << name << ": " << w.why;
  }
  // Keeps the test from passing when the data names no sounds at all.
  EXPECT_GT(found, 0);
}
