// The intro: "RUBBLE RUN" drops in letter by letter, a crate falls, shakes
// and bursts, and the hero jumps out of it and runs. 4 seconds, shown at
// scale 1 with its origin at the centre of the screen (the visible area is
// 1280 wide and 720 to 800 high).
#include <cmath>
#include <cstring>

#include "Art.h"
#include "Content.h"
#include "Humanoid.h"

namespace skelgen {

namespace {
// Builds the intro as one skeleton with a single animation and fills the given atlas with the
// pictures it names. The scene's own pictures go in first, then bones, slots and attachments, then
// the keys; a list of letters made along with the bones drives the later letter steps. All keys
// are absolute times on one clock: the title has settled by about 1.6 s, the crate lands at 1.9 s,
// and at 2.7 s crate, shards, glow, flash and hero all switch. Moving that moment means moving
// every one of those keys.
constexpr float kTwoPi = 6.2831853f;
using Anim = SkeletonBuilder::Anim;
constexpr float kGround = -170.f;  // top of the ground strip
}  // namespace

// Hands the skeleton back by value; the caller has to write both it and the atlas, which holds the
// regions it names.
SkeletonBuilder buildIntro(AtlasBuilder& atlas) {
    SkeletonBuilder sb(atlas, 1.f);
    atlas.add("sky", artGradient(4, 100, hex(0x1c1840), hex(0xe8805a)));
    {
        Canvas g(4, 30);
        g.rect(0, 0, 4, 3, hex(0x6ac040));
        g.rect(0, 3, 4, 1, hex(0x3e8a2e));
        g.rect(0, 4, 4, 26, hex(0x6a4428));
        for (int y = 8; y < 30; y += 5) g.set(1 + (y % 3), y, hex(0x54341e));
        atlas.add("ground", g);
    }
    atlas.add("flash", artGradient(4, 4, hex(0xffffff), hex(0xffffff)));
    atlas.add("glow", artGlow(64, hex(0xfff0b0)));
    atlas.add("crate", finish(artCrate(), 3));
    for (int i = 0; i < 4; ++i) atlas.add("shard" + std::to_string(i), finish(artCrateShard(i), 3));
    atlas.add("star", finish(artStar(), 4));

    const char* words[2] = {"RUBBLE", "RUN"};
    const RGBA tops[2] = {hex(0xffe070), hex(0xfff0f0)};
    const RGBA bottoms[2] = {hex(0xf07020), hex(0xe83a3a)};
    for (int w = 0; w < 2; ++w)
        for (const char* c = words[w]; *c; ++c) {
            // R and U occur in both words, so the suffix keeps the two colourings apart; the has()
            // test lets the second B of RUBBLE reuse the first.
            std::string r = std::string("letter_") + *c + (w ? "_red" : "");
            if (!atlas.has(r)) atlas.add(r, finish(artLetter(*c, tops[w], bottoms[w]), 15));
        }

    sb.bone("root", "", 0, 0);
    sb.bone("sky", "root", 0, 0);
    // The strip is 300 high and centred on its bone, so 150 below kGround puts its top edge at
    // kGround: -320 + 150 = -170.
    sb.bone("ground", "root", 0, kGround - 150.f);
    // Parent of the letters and stars, so the shake at the burst moves them together without
    // touching their own bounce and bob keys.
    sb.bone("title", "root", 0, 0);
    sb.bone("crate", "root", 0, kGround + 60.f);
    for (int i = 0; i < 4; ++i) sb.bone("shard" + std::to_string(i), "crate", 0, 0);
    sb.bone("glow", "crate", 0, 0);
    sb.bone("hero", "root", 0, kGround);
    sb.bone("flash", "root", 0, 0);
    const float pitch = 118.f;
    // One letter of the title. The bone name is also its slot name; x and y are the resting place,
    // and the move keys further down are offsets from it.
    struct Letter {
        std::string bone, region;
        float x, y;
        int word, index;
    };
    std::vector<Letter> letters;
    for (int w = 0; w < 2; ++w) {
        int n = (int)std::strlen(words[w]);
        for (int i = 0; i < n; ++i) {
            Letter l;
            l.bone = "l" + std::to_string(w) + "_" + std::to_string(i);
            l.region = std::string("letter_") + words[w][i] + (w ? "_red" : "");
            // Centres the word on x = 0: six letters run from -2.5 * 118 = -295 to 295, three from
            // -118 to 118.
            l.x = (i - (n - 1) * 0.5f) * pitch;
            l.y = w == 0 ? 240.f : 80.f;
            l.word = w;
            l.index = i;
            letters.push_back(l);
            sb.bone(l.bone, "title", l.x, l.y);
        }
    }
    sb.bone("star0", "title", -390, 330);
    sb.bone("star1", "title", 380, 150);
    sb.bone("star2", "title", 240, 335);

    sb.slot("sky", "sky", "sky");
    sb.slot("ground", "ground", "ground");
    for (const Letter& l : letters) sb.slot(l.bone, l.bone, "letter");
    for (int i = 0; i < 3; ++i) sb.slot("star" + std::to_string(i), "star" + std::to_string(i), "");
    sb.slot("glow", "glow", "");
    sb.slot("crate", "crate", "crate");
    for (int i = 0; i < 4; ++i) sb.slot("shard" + std::to_string(i), "shard" + std::to_string(i), "");

    sb.attachSized("default", "sky", "sky", 0, 0, 1400, 900, "sky");
    sb.attachSized("default", "ground", "ground", 0, 0, 1400, 300, "ground");
    for (const Letter& l : letters) sb.attach("default", l.bone, "letter", 0, 0, l.region);
    for (int i = 0; i < 3; ++i) sb.attach("default", "star" + std::to_string(i), "star", 0, 0, "star");
    sb.attach("default", "glow", "glow", 0, 0, "glow");
    sb.attach("default", "crate", "crate", 0, 0, "crate");
    for (int i = 0; i < 4; ++i)
        sb.attach("default", "shard" + std::to_string(i), "shard", 0, 0, "shard" + std::to_string(i));

    // The hero, twice the game size, in the intro's own atlas.
    HumanoidRig hero(atlas, sb, "intro", "hero_", 1.f, 5, "hero");
    hero.bones();
    hero.slots("gun");
    hero.skin("default", "sprinta");
    hero.weapon("default", "gun", "kalash");
    sb.slot("flash", "flash", "");
    sb.attachSized("default", "flash", "flash", 0, 0, 1400, 900, "flash");

    Anim& a = sb.anim("intro");
    // Letters of the first word drop from above, bounce and squash.
    for (const Letter& l : letters) {
        if (l.word == 0) {
            // Letters start 0.12 s apart and fall for 0.25 s: the sixth, index 5, leaves at 0.75
            // s, lands at 1.0 s and is still at 1.3 s.
            float t = 0.15f + 0.12f * l.index;
            a.move(l.bone, {{0.f, 0.f, 700.f, false},
                            {t, 0.f, 700.f, false},
                            {t + 0.25f, 0.f, 0.f, false},
                            {t + 0.35f, 0.f, 34.f, false},
                            {t + 0.45f, 0.f, 0.f, false},
                            {t + 0.5f, 0.f, 6.f, false},
                            {t + 0.55f, 0.f, 0.f, false}});
            a.scale(l.bone, {{t + 0.24f, 1.f, 1.f, false},
                             {t + 0.27f, 1.25f, 0.75f, false},
                             {t + 0.4f, 0.92f, 1.1f, false},
                             {t + 0.5f, 1.f, 1.f, false}});
        } else {
            // The second word slams in from the right.
            float t = 1.0f + 0.1f * l.index;
            a.move(l.bone, {{0.f, 1000.f, 0.f, false},
                            {t, 1000.f, 0.f, false},
                            {t + 0.18f, -24.f, 0.f, false},
                            {t + 0.28f, 8.f, 0.f, false},
                            {t + 0.36f, 0.f, 0.f, false}});
            a.rot(l.bone, {{t, 0.f}, {t + 0.18f, -12.f}, {t + 0.3f, 4.f}, {t + 0.38f, 0.f}});
        }
        // Then every letter bobs gently, each a little after its neighbour.
        float ph = 0.6f * (float)(l.index + 3 * l.word);
        // These keys are appended directly, so they must be later than the arrival keys; the last
        // of those is at 1.56 s and the bob starts at 2.2 s.
        auto& v = a.b(l.bone).translate;
        for (int i = 0; i <= 12; ++i) {
            float t = 2.2f + 1.8f * (float)i / 12.f;
            // A swing of 8 with a period of 1.2 s, sampled every 0.15 s up to 4.0 s. The phase
            // step of 0.6 makes the wave run along the word.
            v.push_back({t, 0.f, 8.f * std::sin(kTwoPi * (t - 2.2f) / 1.2f + ph), false});
        }
    }
    // Title shakes when the crate bursts.
    a.move("title", {{2.7f, 0.f, 0.f, true}, {2.72f, -10.f, 6.f, true}, {2.76f, 8.f, -6.f, true},
                     {2.8f, -5.f, 3.f, true}, {2.84f, 3.f, -2.f, true}, {2.88f, 0.f, 0.f, false}});
    // Stars twinkle once the title is up.
    for (int i = 0; i < 3; ++i) {
        std::string s = "star" + std::to_string(i);
        float t = 1.5f + 0.25f * i;
        a.show(s, {{0.f, ""}, {t, "star"}});
        auto& sc = a.b(s).scale;
        for (int k = 0; k <= 10; ++k) {
            float tk = t + 0.2f * k;
            float f = (k % 2) ? 1.4f : 0.5f;
            sc.push_back({tk, f, f, false});
        }
        a.rot(s, {{t, 0.f}, {t + 1.f, 45.f}, {t + 2.f, 90.f}});
    }
    // The crate: falls, lands, shakes, bulges, bursts.
    a.move("crate", {{0.f, 0.f, 800.f, false},
                     {1.55f, 0.f, 800.f, false},
                     {1.9f, 0.f, 0.f, false},
                     {1.98f, 0.f, 22.f, false},
                     {2.06f, 0.f, 0.f, false}});
    // Shaking starts once the landing squash is over at 2.2 s and is back to 0 at 2.66 s, so the
    // shards, children of this bone, fly from an upright crate.
    a.rot("crate", {{2.2f, 0.f}, {2.28f, 5.f}, {2.36f, -5.f}, {2.44f, 7.f}, {2.52f, -7.f}, {2.6f, 4.f}, {2.66f, 0.f}});
    a.scale("crate", {{2.06f, 1.f, 1.f, false}, {2.1f, 1.15f, 0.85f, false}, {2.2f, 1.f, 1.f, false},
                      {2.6f, 1.f, 1.f, false}, {2.68f, 1.18f, 1.18f, false}});
    // Hides the picture, not the bone: the shards and the glow still hang on it and keep its last
    // scale of 1.18.
    a.show("crate", {{0.f, "crate"}, {2.7f, ""}});
    const float dirs[4][2] = {{-1.f, 1.f}, {1.f, 1.2f}, {-0.6f, 0.4f}, {0.7f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        std::string s = "shard" + std::to_string(i);
        float dx = dirs[i][0], dy = dirs[i][1];
        a.show(s, {{0.f, ""}, {2.7f, "shard"}});
        // Offsets are in the crate's frame, scaled by the 1.18 it ends with: -260 * 1.18 = -307,
        // and from the crate's -110 that comes to -417, below the visible area.
        a.move(s, {{2.7f, 0.f, 0.f, false},
                   {2.95f, dx * 220.f, dy * 200.f, false},
                   {3.25f, dx * 360.f, dy * 140.f - 60.f, false},
                   {3.6f, dx * 460.f, -260.f, false}});
        a.rot(s, {{2.7f, 0.f}, {2.9f, dx * 170.f}, {3.1f, dx * 340.f}, {3.3f, dx * 150.f}, {3.6f, dx * 330.f}});
        a.tint(s, {{2.7f, "ffffffff"}, {3.3f, "ffffffff"}, {3.6f, "ffffff00"}});
    }
    a.show("glow", {{0.f, ""}, {2.7f, "glow"}});
    a.scale("glow", {{2.7f, 0.3f, 0.3f, false}, {2.85f, 6.f, 6.f, false}, {3.2f, 8.f, 8.f, false}});
    a.tint("glow", {{2.7f, "ffffffff"}, {2.85f, "ffffffcc"}, {3.2f, "ffffff00"}});
    a.show("flash", {{0.f, ""}, {2.7f, "flash"}, {3.1f, ""}});
    a.tint("flash", {{2.7f, "ffffffcc"}, {3.05f, "ffffff00"}});

    // The hero: hidden in the crate, jumps out, lands, runs.
    const std::string p = hero.prefix();
    // Hides the hero before the burst by blanking its slots one by one; a slot missing here would
    // keep its setup picture from the start.
    for (const char* s : {"jetpack", "flame", "arm_back", "knife", "thigh_back", "shin_back", "torso", "head",
                          "thigh_front", "shin_front", "gun", "muzzle", "arm_front"}) {
        std::string slot = p + s;
        // Attachment names drop the side, so both thighs use "thigh". The jetpack, flame, knife
        // and muzzle fall through to an empty name and stay blank at the burst.
        std::string att = std::strcmp(s, "thigh_back") == 0 || std::strcmp(s, "thigh_front") == 0 ? "thigh"
                        : std::strcmp(s, "shin_back") == 0 || std::strcmp(s, "shin_front") == 0   ? "shin"
                        : std::strcmp(s, "arm_back") == 0 || std::strcmp(s, "arm_front") == 0     ? "arm"
                        : std::strcmp(s, "torso") == 0                                             ? "torso"
                        : std::strcmp(s, "head") == 0                                              ? "head"
                        : std::strcmp(s, "gun") == 0                                               ? "gun"
                                                                                                    : "";
        a.show(slot, {{0.f, ""}, {2.7f, att}});
    }
    a.scale("hero", {{2.7f, 0.3f, 0.3f, false}, {2.9f, 1.f, 1.f, false}});
    a.move("hero", {{2.7f, 0.f, 40.f, false}, {2.95f, 0.f, 110.f, false}, {3.2f, 0.f, 0.f, false}});
    a.rot(p + "thigh_front", {{2.7f, 70.f}, {3.15f, 60.f}, {3.22f, 40.f}});
    a.rot(p + "shin_front", {{2.7f, -90.f}, {3.15f, -80.f}, {3.22f, -60.f}});
    a.rot(p + "thigh_back", {{2.7f, 30.f}, {3.15f, 30.f}, {3.22f, 30.f}});
    a.rot(p + "shin_back", {{2.7f, -70.f}, {3.15f, -70.f}, {3.22f, -50.f}});
    a.rot(p + "orientation", {{2.7f, 60.f}, {3.1f, 20.f}, {3.3f, 0.f}});
    // The leg keys of the jump end at 3.22 s, before the 3.3 s given here, so the run takes over
    // from a finished landing.
    hero.runCycle(a, 0.4f, 3.3f, 4.1f, false);
    // Four shots 0.2 s apart from 3.3 s, each shown for 0.06 s; without the empty keys the flash
    // would stay lit.
    a.show(p + "muzzle", {{3.3f, "muzzle_gun"}, {3.36f, ""}, {3.5f, "muzzle_gun"}, {3.56f, ""},
                          {3.7f, "muzzle_gun"}, {3.76f, ""}, {3.9f, "muzzle_gun"}, {3.96f, ""}});
    a.move("sky", {{4.1f, 0.f, 0.f, false}});  // the animation lasts a little past the 4 s of the intro
    return sb;
}

}  // namespace skelgen
