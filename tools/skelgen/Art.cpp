/*
 * Paints the small pixel pictures from which characters, vehicles, crates, robots and the title
 * are put together, each on a fresh canvas that is returned by value. Character parts take their
 * colours from a Palette: paletteFor turns a skin name into one, and its style string then selects
 * the headgear in artHead and the matching outfit in artTorso. The painters keep no state between
 * calls, so they can run in any order. Within a painter the order matters, because base shapes go
 * down first and later calls overwrite them with shadows, highlights and details.
 */
#include "Art.h"

#include <cstring>

namespace skelgen {

namespace {

// Written over painted cells to cut corners, so it has to come after the rect that filled them.
const RGBA kClear{};
const RGBA kInk = hex(0x1a1420);
const RGBA kSteel = hex(0x5a6470);
const RGBA kSteelDark = hex(0x373d47);
const RGBA kSteelLight = hex(0x98a4b0);
const RGBA kWood = hex(0x8a5a32);
const RGBA kOlive = hex(0x5f6b2e);
const RGBA kWhite = hex(0xf4f1e8);

// FNV-1a over the bytes of the name. The unsigned char loop variable keeps bytes above 0x7f from
// being sign-extended, and the product wraps modulo 2^32 by definition, so a name gives the same
// value on every platform.
uint32_t nameHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

// Matches the skin name exactly, including case. The last field is the style that artHead and
// artTorso compare against, so a new style string needs a branch in both; without one the head
// stays bare and the torso plain.
Palette paletteFor(const std::string& skin) {
    // skin, hair, shirt, pants, boots, accent, glove
    if (skin == "sprinta" || skin == "default")
        return {hex(0xf0b890), hex(0x6b3a1f), hex(0xd8402a), hex(0x2f4f9a), hex(0x3a2a22), hex(0xf2c230), hex(0xf0b890), "cap"};
    if (skin == "commando")
        return {hex(0xb07850), hex(0x241a14), hex(0x4f6a2c), hex(0x5b5a3a), hex(0x4a3224), hex(0xc8302a), hex(0xb07850), "headband"};
    if (skin == "the_predator")
        return {hex(0x8c8a4a), hex(0x231c14), hex(0x3e3c40), hex(0x4a3e30), hex(0x2a2622), hex(0xb8bcc0), hex(0x8c8a4a), "dreads"};
    if (skin == "robocop")
        return {hex(0xd8a888), hex(0x8a98a8), hex(0x8c9cb0), hex(0x6c7c90), hex(0x48525e), hex(0xd83030), hex(0x8c9cb0), "helmet"};
    if (skin == "batman")
        return {hex(0xe0b090), hex(0x202028), hex(0x6a6e7a), hex(0x30323c), hex(0x202028), hex(0xf0c838), hex(0x202028), "cowl"};
    // Enemies
    if (skin == "soldier")
        return {hex(0xd8a070), hex(0x3a2a1a), hex(0xa08a50), hex(0x6e6038), hex(0x30281e), hex(0x6e7a3a), hex(0xd8a070), "soldier"};
    if (skin == "soldier_heavy")
        return {hex(0xc89068), hex(0x2a2018), hex(0x3e5232), hex(0x2e3c26), hex(0x1e1c18), hex(0x556048), hex(0x2e2a24), "heavy"};
    if (skin == "grenadier")
        return {hex(0xe0a880), hex(0x4a3020), hex(0x506a8a), hex(0x3a4a60), hex(0x262830), hex(0x8a9aa8), hex(0xe0a880), "grenadier"};
    if (skin == "kamikaze")
        return {hex(0xd89a70), hex(0x1a1412), hex(0x8a2a24), hex(0x3a2a28), hex(0x241c1a), hex(0xd86a20), hex(0xd89a70), "kamikaze"};
    // Anything else: a scheme drawn from the name, so new skins still look like someone.
    uint32_t h = nameHash(skin);
    // Each masked channel is at most 0x9f, and adding 0x30 gives at most 0xcf, so no channel
    // carries into the next and none gets close to black or white.
    auto c = [&](int shift) { return hex(0x303030 + ((h >> shift) & 0x9f9f9f)); };
    // Skin, boots and glove are fixed; only hair, shirt, pants and accent vary. The shifts reuse
    // overlapping bits of one hash, so the four colours are not independent. Shifting by 11 leaves
    // 21 bits, which limits the accent's red to 0x30 to 0x4f.
    return {hex(0xe0b090), c(0), c(3), c(7), hex(0x2a2420), c(11), hex(0xe0b090), "cap"};
}

// --- characters (8 cells wide heads, facing right) --------------------------------------------

Canvas artHead(const Palette& p) {
    // The ears need two extra rows, so this style returns an 8 x 10 canvas where the others return
    // 8 x 8. Code that places the head has to allow for the face starting two rows lower.
    const bool ears = p.style == "cowl";
    const int top = ears ? 2 : 0;
    Canvas c(8, 8 + top);
    // Maps a face row to a canvas row. Everything but the ears goes through it, so the same
    // coordinates serve both canvas heights.
    auto Y = [&](int y) { return y + top; };
    // Face and skull.
    c.rect(1, Y(0), 6, 8, p.skin);
    // The skull fills columns 1 to 6, which leaves column 0 free for knots, hair and helmet brims
    // and column 7 for the nose. Headgear that starts at column 1 fills the upper cut corner
    // again.
    c.set(1, Y(0), kClear);
    c.set(1, Y(7), kClear);
    c.rect(7, Y(2), 1, 4, p.skin);  // nose side
    c.set(7, Y(4), shade(p.skin, 0.85f));
    // Eye, mouth.
    c.set(5, Y(3), kWhite);
    c.set(6, Y(3), kInk);
    c.set(6, Y(6), shade(p.skin, 0.7f));
    // Back of the head in shadow.
    c.rect(1, Y(3), 1, 4, shade(p.skin, 0.85f));
    // Headgear is painted over the finished face, so a style that covers the eye at row 3 has to
    // draw its own eyes or visor afterwards. An unknown style matches no branch and keeps the bare
    // head.
    if (p.style == "cap") {
        c.rect(1, Y(0), 6, 2, p.accent);
        c.rect(1, Y(0), 6, 1, shade(p.accent, 1.25f));
        c.rect(6, Y(2), 2, 1, shade(p.accent, 0.8f));  // brim
        c.rect(1, Y(2), 2, 3, p.hair);
    } else if (p.style == "headband") {
        c.rect(1, Y(0), 6, 2, p.hair);
        c.rect(1, Y(2), 7, 1, p.accent);
        c.set(0, Y(2), p.accent);
        c.set(0, Y(3), p.accent);
        c.rect(1, Y(3), 1, 2, p.hair);
    } else if (p.style == "dreads") {
        c.rect(1, Y(0), 6, 2, p.hair);
        // Three strands that shorten towards the face: column 0 covers rows 1 to 7, column 1 rows
        // 1 to 6, column 2 rows 1 to 5. The middle one is lighter so they read as separate.
        for (int x = 0; x <= 2; ++x) c.rect(x, Y(1), 1, 7 - x, x % 2 ? shade(p.hair, 1.3f) : p.hair);
        c.rect(3, Y(2), 5, 4, p.accent);  // mask
        c.rect(3, Y(2), 5, 1, shade(p.accent, 1.2f));
        c.set(6, Y(3), hex(0xe83020));
        c.set(4, Y(3), hex(0xe83020));
        c.rect(4, Y(5), 3, 1, shade(p.accent, 0.7f));
    } else if (p.style == "helmet") {
        c.rect(1, Y(0), 7, 5, p.hair);
        c.rect(1, Y(0), 7, 1, shade(p.hair, 1.25f));
        c.rect(3, Y(3), 5, 1, kInk);  // visor
        c.set(6, Y(3), p.accent);
        c.set(5, Y(3), shade(p.accent, 0.6f));
        c.rect(1, Y(5), 2, 2, p.hair);
    } else if (p.style == "cowl") {
        c.rect(1, Y(0), 7, 5, p.hair);
        // The ears use raw rows 0 and 1, the two rows that Y() skips.
        c.set(2, 0, p.hair);
        c.set(2, 1, p.hair);
        c.set(5, 0, p.hair);
        c.set(5, 1, p.hair);
        c.rect(1, Y(5), 3, 2, p.hair);
        // The cowl has just covered the eye painted with the face, so both eye cells are set again
        // in white.
        c.set(5, Y(3), kWhite);
        c.set(6, Y(3), kWhite);
        c.set(1, Y(0), p.hair);
    } else if (p.style == "soldier" || p.style == "grenadier") {
        c.rect(1, Y(0), 7, 2, p.accent);  // helmet
        c.rect(0, Y(2), 8, 1, shade(p.accent, 0.75f));
        c.rect(1, Y(0), 6, 1, shade(p.accent, 1.2f));
        // The grenadier shares the soldier's helmet and only adds the mask. In artTorso the two
        // differ: there the soldier shares the headband outfit.
        if (p.style == "grenadier") {
            c.rect(4, Y(4), 4, 3, shade(p.accent, 0.7f));  // gas mask
            c.set(6, Y(5), kInk);
        }
    } else if (p.style == "heavy") {
        c.rect(1, Y(0), 7, 3, p.accent);
        c.rect(0, Y(3), 8, 1, shade(p.accent, 0.7f));
        c.rect(4, Y(5), 4, 2, hex(0x2a2420));  // beard
    } else if (p.style == "kamikaze") {
        c.rect(1, Y(0), 6, 2, p.hair);
        c.rect(1, Y(1), 7, 1, kWhite);  // headband
        c.set(4, Y(1), hex(0xd02020));
        c.set(0, Y(2), kWhite);
    }
    return c;
}

// Rows 0 to 9 are shirt, row 10 is the belt and rows 11 to 12 are the top of the pants, in the
// same colour as artThigh so the hip joins up. The style details stay off the two cut shoulder
// corners.
Canvas artTorso(const Palette& p) {
    Canvas c(8, 13);
    c.rect(0, 0, 8, 10, p.shirt);
    c.rect(0, 0, 1, 10, shade(p.shirt, 0.8f));
    c.rect(7, 1, 1, 9, shade(p.shirt, 1.15f));
    c.set(0, 0, kClear);
    c.set(7, 0, kClear);
    c.rect(0, 10, 8, 1, shade(p.pants, 0.6f));  // belt
    c.rect(0, 11, 8, 2, p.pants);
    c.rect(0, 11, 1, 2, shade(p.pants, 0.8f));
    const std::string& s = p.style;
    if (s == "cap") {
        c.rect(2, 2, 4, 1, kWhite);  // stripe
        c.rect(3, 10, 2, 1, p.accent);  // buckle
    } else if (s == "headband" || s == "soldier") {
        RGBA spot = shade(p.shirt, 0.7f);
        const int pts[][2] = {{2, 1}, {5, 3}, {1, 5}, {4, 6}, {6, 8}, {2, 8}};
        for (auto& q : pts) c.set(q[0], q[1], spot);
        c.line(1, 0, 6, 9, shade(p.shirt, 0.6f));  // strap
    } else if (s == "dreads") {
        // A staggered mesh: y / 2 alternates between even and odd on successive drawn rows, so row
        // 1 starts at x = 0, row 3 at x = 1, row 5 at x = 0 again.
        for (int y = 1; y < 10; y += 2)
            for (int x = (y / 2) % 2; x < 8; x += 2) c.set(x, y, shade(p.shirt, 1.4f));
        c.rect(5, 1, 2, 2, p.accent);  // shoulder plate
    } else if (s == "helmet") {
        c.rect(1, 2, 6, 1, shade(p.shirt, 1.3f));
        c.rect(1, 6, 6, 1, shade(p.shirt, 0.7f));
        c.rect(3, 3, 2, 2, shade(p.shirt, 1.2f));
    } else if (s == "cowl") {
        c.rect(2, 3, 4, 2, kInk);  // emblem
        c.set(1, 3, kInk);
        c.set(6, 3, kInk);
        // Repaints the whole belt row laid down above in the accent colour.
        c.rect(0, 10, 8, 1, p.accent);  // utility belt
    } else if (s == "heavy") {
        c.rect(1, 1, 6, 8, shade(p.shirt, 0.75f));  // flak vest
        c.rect(2, 2, 2, 2, shade(p.shirt, 1.2f));
        c.rect(4, 5, 2, 2, shade(p.shirt, 1.2f));
    } else if (s == "grenadier") {
        for (int x = 1; x < 7; x += 2) c.rect(x, 4, 1, 2, hex(0x4a5a2a));  // grenades on a belt
        c.line(0, 1, 7, 6, shade(p.shirt, 0.6f));
    } else if (s == "kamikaze") {
        for (int x = 1; x < 7; x += 2) c.rect(x, 3, 1, 5, hex(0xc83a20));  // dynamite sticks
        // The cord crosses the sticks at row 5, so it has to follow them.
        c.hline(0, 7, 5, hex(0x3a2a1a));
        c.set(6, 2, hex(0xf0d040));
    }
    return c;
}

Canvas artThigh(const Palette& p) {
    Canvas c(4, 9);
    c.rect(0, 0, 4, 9, p.pants);
    c.rect(0, 0, 1, 9, shade(p.pants, 0.8f));
    c.rect(3, 0, 1, 9, shade(p.pants, 1.1f));
    c.set(1, 7, shade(p.pants, 0.85f));
    return c;
}

// The leg is 4 cells wide but the canvas is 6, because the boot's toe sticks out to the right.
// Align it with the 4-cell thigh by the left edge, not by the centre.
Canvas artShin(const Palette& p) {
    Canvas c(6, 10);
    c.rect(0, 0, 4, 7, p.pants);
    c.rect(0, 0, 1, 7, shade(p.pants, 0.8f));
    c.rect(0, 7, 6, 3, p.boots);
    c.rect(0, 7, 6, 1, shade(p.boots, 1.4f));
    // Rounds the toe; it follows the boot's highlight row, which would otherwise fill the cell
    // again.
    c.set(5, 7, kClear);
    c.rect(0, 9, 6, 1, shade(p.boots, 0.7f));
    return c;
}

// The arm lies flat with the shoulder end at x = 0 and the hand at x = 8 to 9. Both arms share
// this drawing and differ only in shading.
Canvas artArm(const Palette& p, bool back) {
    Canvas c(10, 3);
    RGBA sleeve = p.shirt, skin = p.glove;
    c.rect(0, 0, 5, 3, sleeve);
    c.rect(0, 2, 5, 1, shade(sleeve, 0.8f));
    c.rect(5, 0, 3, 3, p.style == "helmet" ? p.shirt : skin);
    c.rect(8, 0, 2, 3, shade(skin, 1.1f));  // hand
    c.set(9, 2, kClear);
    // Darkens the far arm so it stands apart from the near one. It runs last so that sleeve,
    // forearm and hand are all affected.
    if (back) c.shadeVertical(0.78f, 0.7f);
    return c;
}

// Draws the weapon pointing right and stores in gripX the canvas column where it is held. Each
// branch sets gripX, the fallback too, so the caller's earlier value does not matter. Canvas sizes
// differ from weapon to weapon, so placement should use gripX and not the width.
Canvas artWeapon(const std::string& name, int& gripX) {
    Canvas c;
    if (name == "kalash") {
        c = Canvas(15, 5);
        c.rect(0, 1, 4, 2, kWood);
        c.rect(0, 1, 4, 1, shade(kWood, 1.2f));
        c.rect(4, 0, 6, 3, kSteelDark);
        c.rect(4, 0, 6, 1, kSteel);
        c.rect(10, 1, 5, 1, kSteel);
        c.rect(11, 0, 1, 1, kSteelDark);
        c.rect(7, 3, 2, 1, kSteelDark);
        c.rect(8, 4, 2, 1, kSteelDark);  // curved magazine
        c.rect(4, 3, 1, 2, kWood);
        gripX = 4;
    } else if (name == "pompe") {
        c = Canvas(15, 4);
        c.rect(0, 1, 4, 2, kWood);
        c.rect(4, 0, 11, 2, kSteel);
        c.rect(4, 0, 11, 1, kSteelLight);
        c.rect(8, 2, 4, 1, kWood);
        c.rect(4, 2, 1, 2, kWood);
        gripX = 4;
    } else if (name == "gatline") {
        c = Canvas(16, 6);
        c.rect(0, 0, 6, 6, kSteelDark);
        c.rect(0, 0, 6, 1, kSteel);
        c.rect(6, 1, 10, 4, kSteel);
        // Alternating light and dark rows suggest the barrels: rows 1 and 3 are light, 2 and 4
        // dark. Both ends of hline are included, so 6 to 15 is ten cells.
        for (int y = 1; y < 5; y += 1) c.hline(6, 15, y, y % 2 ? kSteelLight : kSteelDark);
        c.rect(9, 0, 2, 6, kSteelDark);
        c.rect(2, 6 - 1, 2, 1, kWood);
        gripX = 3;
    } else if (name == "grenadelauncher") {
        c = Canvas(14, 6);
        c.rect(0, 2, 3, 2, kWood);
        c.ellipse(3, 0, 5, 6, kSteelDark);
        c.rect(4, 1, 3, 1, kSteel);
        c.rect(8, 1, 6, 3, kOlive);
        c.rect(8, 1, 6, 1, shade(kOlive, 1.3f));
        c.rect(13, 1, 1, 3, shade(kOlive, 0.7f));
        gripX = 3;
    } else if (name == "rocket") {
        c = Canvas(19, 5);
        c.rect(0, 0, 17, 4, kOlive);
        c.rect(0, 0, 17, 1, shade(kOlive, 1.3f));
        c.rect(0, 3, 17, 1, shade(kOlive, 0.7f));
        c.rect(17, 1, 2, 2, hex(0xc83a28));
        c.rect(5, 4, 2, 1, kSteelDark);
        c.rect(0, 0, 1, 4, kSteelDark);
        // The tube rests further forward than the other weapons, so its grip column is 6, on the
        // small handle under it.
        gripX = 6;
    } else {  // "gun" and anything unknown: a pistol
        c = Canvas(7, 4);
        c.rect(0, 0, 7, 2, kSteel);
        c.rect(0, 0, 7, 1, kSteelLight);
        c.rect(0, 2, 3, 2, kSteelDark);
        c.set(6, 1, kSteelDark);
        gripX = 1;
    }
    return c;
}

Canvas artMuzzle() {
    Canvas c(7, 5);
    RGBA y = hex(0xffd040), w = hex(0xfff8d0), o = hex(0xff8020);
    c.rect(0, 1, 5, 3, y);
    c.rect(5, 2, 2, 1, y);
    c.set(3, 0, o);
    c.set(3, 4, o);
    c.set(6, 1, o);
    c.set(6, 3, o);
    // The pale core goes on last, over the yellow body.
    c.rect(1, 2, 3, 1, w);
    return c;
}

Canvas artKnife() {
    Canvas c(8, 2);
    c.rect(0, 0, 2, 2, kWood);
    c.rect(2, 0, 1, 2, kSteelDark);
    // The upper blade row is one cell longer than the lower one, which forms the point.
    c.rect(3, 0, 5, 1, kSteelLight);
    c.rect(3, 1, 4, 1, kSteel);
    return c;
}

Canvas artJetpack() {
    Canvas c(6, 11);
    RGBA tank = hex(0x8a929c), cap = hex(0xd03a2a);
    c.rect(0, 1, 3, 8, tank);
    c.rect(3, 1, 3, 8, shade(tank, 0.85f));
    c.rect(0, 0, 3, 2, cap);
    c.rect(3, 0, 3, 2, shade(cap, 0.85f));
    c.rect(1, 9, 1, 2, kSteelDark);
    c.rect(4, 9, 1, 2, kSteelDark);
    c.rect(0, 4, 6, 1, kSteelDark);
    return c;
}

// The flame points down: four cells wide and pale at the top, two wide and orange from row 5, a
// single red cell at row 7.
Canvas artFlame() {
    Canvas c(4, 8);
    c.rect(0, 0, 4, 3, hex(0xfff0a0));
    c.rect(0, 3, 4, 2, hex(0xffc030));
    c.rect(1, 5, 2, 2, hex(0xff7020));
    c.set(1, 7, hex(0xd03010));
    c.set(0, 0, hex(0xffd060));
    c.set(3, 0, hex(0xffd060));
    return c;
}

// --- vehicles ------------------------------------------------------------------------------------

Canvas artMotoFrame() {
    // The bike faces right and has no wheels here; artWheel draws those as separate pictures so
    // they can turn. Parts overlap on purpose: the seat covers part of the tank's highlight row,
    // so it must follow it.
    Canvas c(30, 14);
    RGBA body = hex(0xd8342a), dark = shade(body, 0.7f);
    c.rect(8, 5, 14, 4, body);           // tank and seat base
    c.rect(8, 5, 14, 1, shade(body, 1.3f));
    c.rect(5, 4, 8, 2, hex(0x2a2424));   // seat
    c.rect(22, 2, 2, 8, kSteelDark);     // fork
    c.rect(21, 0, 5, 2, kSteel);         // handlebar
    c.rect(25, 4, 3, 3, hex(0xf0e070));  // headlight
    c.rect(3, 8, 10, 2, kSteelDark);     // swing arm
    c.rect(11, 9, 8, 4, kSteel);         // engine
    c.rect(12, 10, 6, 1, kSteelLight);
    c.rect(1, 9, 6, 2, kSteelLight);     // exhaust
    c.rect(14, 7, 4, 2, dark);
    c.rect(0, 5, 5, 2, dark);            // rear fender
    return c;
}

Canvas artWheel(int size, RGBA hub) {
    Canvas c(size, size);
    c.ellipse(0, 0, size, size, hex(0x262222));
    // The tyre is a quarter of the size thick. For size 12, in is 3 and the hub is 6 cells across,
    // from 3 to 8. Below size 4 it becomes 0 and the hub would cover the whole tyre.
    int in = size / 4;
    c.ellipse(in, in, size - 2 * in, size - 2 * in, hub);
    int m = size / 2;
    // With an even size the centre falls between cells, so the axle is marked by two diagonal
    // cells either side of it.
    c.set(m, m, shade(hub, 0.6f));
    c.set(m - 1, m - 1, shade(hub, 0.6f));
    // A spoke mark, so a turning wheel is seen to turn.
    c.line(m, 1, m, in, hex(0x6a6060));
    c.set(m - 1, in, shade(hub, 1.3f));
    return c;
}

Canvas artJeepBody() {
    Canvas c(56, 20);
    RGBA body = hex(0x6a7a3a), dark = shade(body, 0.7f), light = shade(body, 1.25f);
    c.rect(0, 6, 56, 10, body);
    c.rect(0, 6, 56, 1, light);
    // The hood reaches down to row 6 and covers the body's highlight there, so the two shapes join
    // without a bright seam.
    c.rect(40, 2, 16, 5, body);  // hood
    c.rect(40, 2, 16, 1, light);
    c.rect(36, 0, 2, 7, kSteelDark);  // windscreen frame
    c.rect(37, 1, 2, 5, hex(0x9ac8e0));
    c.rect(0, 16, 56, 2, dark);
    c.rect(52, 9, 4, 3, hex(0xf0e070));  // lamp
    c.rect(4, 9, 6, 4, dark);            // spare can
    c.rect(14, 8, 1, 8, dark);           // door lines
    c.rect(30, 8, 1, 8, dark);
    c.rect(20, 10, 6, 3, hex(0xe8e4d8));  // star panel
    c.set(23, 9, hex(0xe8e4d8));
    c.rect(0, 18, 12, 2, hex(0x262222));  // wheel arches
    c.rect(42, 18, 12, 2, hex(0x262222));
    return c;
}

Canvas artCopterBody() {
    Canvas c(62, 24);
    RGBA body = hex(0x3a6ab0), dark = shade(body, 0.7f), light = shade(body, 1.3f);
    c.ellipse(16, 2, 40, 20, body);
    // The boom runs to column 23, well inside the cabin ellipse that starts at column 16, so no
    // gap shows at its curved edge.
    c.rect(0, 8, 24, 6, body);  // tail boom
    c.rect(0, 8, 24, 1, light);
    c.rect(0, 13, 24, 1, dark);
    c.rect(0, 3, 5, 6, body);  // tail fin
    c.ellipse(38, 5, 16, 10, hex(0x9ad0ee));  // canopy
    c.rect(44, 6, 6, 2, hex(0xe8f6ff));
    c.rect(22, 6, 10, 2, light);
    c.rect(24, 14, 20, 2, dark);
    c.rect(28, 10, 5, 4, hex(0xf2c230));  // door stripe
    c.rect(24, 22, 28, 2, kSteelDark);    // skid
    c.rect(28, 19, 2, 3, kSteelDark);
    c.rect(46, 19, 2, 3, kSteelDark);
    c.rect(34, 0, 6, 3, kSteelDark);      // mast
    return c;
}

Canvas artRotorBlade() {
    Canvas c(72, 2);
    c.rect(0, 0, 72, 2, hex(0x30343a));
    c.rect(0, 0, 72, 1, hex(0x5a606a));
    // The hub covers columns 34 to 37, the exact middle of the 72 cells, so the blade is
    // symmetrical about its centre.
    c.rect(34, 0, 4, 2, kSteelDark);
    return c;
}

Canvas artTailRotor() {
    Canvas c(12, 12);
    c.rect(5, 0, 2, 12, hex(0x30343a));
    c.rect(0, 5, 12, 2, hex(0x30343a));
    c.rect(5, 5, 2, 2, kSteelLight);
    return c;
}

Canvas artLadder(int rungs) {
    // The count is of gaps, not bars: the loop below draws one bar more than rungs, and the extra
    // row makes room for the last. For rungs = 5 the height is 21, with bars at rows 0, 4, 8, 12,
    // 16 and 20.
    int h = rungs * 4 + 1;
    Canvas c(9, h);
    RGBA rope = hex(0xc8a060);
    c.rect(0, 0, 1, h, rope);
    c.rect(8, 0, 1, h, rope);
    for (int i = 0; i <= rungs; ++i) c.rect(1, i * 4, 7, 1, kWood);
    return c;
}

// --- crates ---------------------------------------------------------------------------------

Canvas artCrate() {
    Canvas c(38, 38);
    RGBA wood = hex(0xb07838), dark = shade(wood, 0.7f), light = shade(wood, 1.25f);
    c.rect(0, 0, 38, 38, wood);
    // Plank seams at rows 6, 12, 18, 24 and 30, running only between the 4-cell frame posts.
    for (int y = 6; y < 32; y += 6) c.hline(4, 33, y, dark);
    c.rect(0, 0, 38, 4, dark);
    c.rect(0, 34, 38, 4, dark);
    c.rect(0, 0, 4, 38, dark);
    c.rect(34, 0, 4, 38, dark);
    c.rect(1, 1, 36, 1, light);
    // Corner plates are 2 x 2, so starting at 1 and 35 leaves one cell of frame on either side of
    // the 38.
    for (int q : {1, 35}) {
        c.rect(q, 1, 2, 2, kSteelLight);
        c.rect(q, 35, 2, 2, kSteelLight);
    }
    return c;
}

// The icons come in different sizes, for instance 11 x 10 for life and 12 x 12 for vehicle, so the
// caller has to centre them by their own dimensions. A kind that is not listed is passed on as a
// weapon name, and an unknown one therefore shows the pistol.
Canvas artCrateIcon(const std::string& kind) {
    if (kind == "life") {
        Canvas c(11, 10);
        RGBA r = hex(0xe0302a);
        c.ellipse(0, 0, 6, 6, r);
        c.ellipse(5, 0, 6, 6, r);
        // The lower part of the heart loses one cell per side on each row: row 3 spans columns 0
        // to 10, row 4 spans 1 to 9, down to the single column 5 at row 8.
        for (int y = 3; y < 10; ++y) c.hline(y - 3, 10 - (y - 3), y, r);
        c.set(2, 1, hex(0xffb0a0));
        return c;
    }
    if (kind == "vehicle") {
        Canvas c = artWheel(12, hex(0xc0c8d0));
        return c;
    }
    if (kind == "weapons") {
        Canvas c(10, 12);
        RGBA y = hex(0xf2c230);
        c.rect(2, 0, 6, 2, y);
        c.rect(7, 2, 2, 3, y);
        c.rect(4, 5, 4, 2, y);
        c.rect(4, 7, 2, 2, y);
        c.rect(4, 10, 2, 2, y);  // a question mark: any weapon
        return c;
    }
    int grip = 0;
    return artWeapon(kind, grip);
}

Canvas artCrateShard(int which) {
    Canvas c(14, 10);
    RGBA wood = hex(0xb07838), dark = shade(wood, 0.7f);
    c.rect(0, 0, 14, 10, wood);
    c.rect(0, 0, 14, 2, dark);
    for (int x = 0; x < 14; ++x) {
        // Number of cells bitten from the bottom of this column, 0 to 3. For which = 0 the columns
        // give 0, 3, 2, 1 and repeat; for which = 1 every column gives 1, a straight edge. Values
        // 4 apart give the same shape, so there are four distinct shards.
        int cut = (x * (3 + which) + which * 5) % 4;
        for (int y = 10 - cut; y < 10; ++y) c.set(x, y, RGBA());
    }
    return c;
}

// --- robots ---------------------------------------------------------------------------------------

Canvas artRobotBody(bool flying) {
    Canvas c(16, 14);
    // Flying changes only the metal colour; the outline is the same for both kinds, so legs or a
    // jet can be attached at the same place.
    RGBA m = flying ? hex(0x7a8a9a) : hex(0x8a7a5a), d = shade(m, 0.7f), l = shade(m, 1.3f);
    c.rect(1, 1, 14, 12, m);
    c.rect(1, 1, 14, 1, l);
    c.rect(1, 12, 14, 1, d);
    c.rect(0, 4, 1, 6, d);
    c.rect(15, 4, 1, 6, d);
    c.rect(2, 4, 6, 4, hex(0x1a1c24));  // eye panel (the robot looks left)
    c.rect(3, 5, 3, 2, hex(0xff3a2a));
    c.set(3, 5, hex(0xffd0c0));
    c.rect(10, 9, 4, 2, d);
    c.rect(7, 0, 2, 1, d);
    return c;
}

Canvas artRobotLeg() {
    Canvas c(4, 12);
    c.rect(1, 0, 2, 9, kSteel);
    c.rect(1, 0, 1, 9, kSteelLight);
    c.rect(0, 4, 4, 2, kSteelDark);
    c.rect(0, 9, 4, 3, kSteelDark);
    return c;
}

// Points left like the robot's body, the reverse of the weapons from artWeapon.
Canvas artRobotGun() {
    Canvas c(12, 4);
    c.rect(0, 0, 12, 3, kSteelDark);
    c.rect(0, 0, 12, 1, kSteel);
    c.rect(0, 1, 2, 1, hex(0x50e0ff));  // the barrel end glows (pointing left)
    c.rect(8, 3, 3, 1, kSteelDark);
    return c;
}

Canvas artRobotJet() {
    Canvas c(8, 5);
    c.rect(0, 0, 8, 3, kSteelDark);
    c.rect(1, 3, 6, 2, hex(0x50e0ff));
    c.rect(2, 4, 4, 1, hex(0xd0f8ff));
    return c;
}

// --- title -------------------------------------------------------------------------------------

Canvas artLetter(char ch, RGBA top, RGBA bottom) {
    static const struct {
        char c;
        const char* rows[7];
    } kGlyphs[] = {
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'N', {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"}},
    };
    // Only the six capitals in the table have a shape. Any other character, lower case included,
    // returns a blank 5 x 7 canvas.
    Canvas c(5, 7);
    for (const auto& g : kGlyphs) {
        if (g.c != ch) continue;
        // The colour depends on the row alone: row 0 is top, row 3 an even mix, row 6 bottom.
        // Letters set side by side therefore share one continuous gradient.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (g.rows[y][x] == '#') c.set(x, y, mix(top, bottom, y / 6.f));
    }
    // Highlight on the top-left cells of each stroke.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            if (c.get(x, y).a && !c.get(x, y - 1).a) c.set(x, y, shade(c.get(x, y), 1.35f));
    return c;
}

Canvas artGlow(int size, RGBA col) {
    Canvas c(size, size);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from cell centres, so the glow is symmetrical for odd and even sizes. For
            // size 4, x = 1 gives -0.25 and x = 0 gives -0.75; the corner is then at distance 1.06
            // and stays clear.
            float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.f) continue;
            // Squaring makes the light drop quickly near the middle and fade softly at the rim. At
            // cell (1, 1) of size 4 the distance is about 0.354, which gives a = 0.418 and an
            // alpha of 107.
            float a = (1.f - d) * (1.f - d);
            // Only alpha fades while the colour stays constant, so the rim does not darken when
            // blended. The alpha of col itself is ignored.
            c.set(x, y, RGBA(col.r, col.g, col.b, (uint8_t)std::lround(a * 255.f)));
        }
    return c;
}

Canvas artGradient(int w, int h, RGBA top, RGBA bottom) {
    Canvas c(w, h);
    // Dividing by h - 1 makes the last row exactly bottom. The test for h > 1 avoids dividing zero
    // by zero for a single row, which takes the top colour.
    for (int y = 0; y < h; ++y) c.hline(0, w - 1, y, mix(top, bottom, h > 1 ? y / (float)(h - 1) : 0.f));
    return c;
}

Canvas artStar() {
    Canvas c(5, 5);
    RGBA y = hex(0xfff0a0);
    c.rect(2, 0, 1, 5, y);
    c.rect(0, 2, 5, 1, y);
    c.set(2, 2, kWhite);
    return c;
}

}  // namespace skelgen
