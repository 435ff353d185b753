// The hero "sprinta" and the soldier "ennemi".
#include <algorithm>
#include <cmath>

#include "Content.h"
#include "Humanoid.h"

namespace skelgen {

namespace {

constexpr float kTwoPi = 6.2831853f;
using Anim = SkeletonBuilder::Anim;

/// A looping sway: `steps` + 1 keys of base + amp × sin(2π t / period + phase) over one period.
void sway(Anim& a, const std::string& bone, float period, float base, float amp, float phase = 0.f, int steps = 8) {
    // The keys are appended, so a bone should be swayed once per clip. The last key falls on a
    // full turn and repeats the first angle, which lets the loop join. With period 0.5, base 40
    // and amp 30 the angle is 40 at 0, 70 at 0.125, 40 at 0.25, 10 at 0.375 and 40 again at 0.5.
    auto& v = a.b(bone).rotate;
    for (int i = 0; i <= steps; ++i) {
        float t = period * (float)i / (float)steps;
        v.push_back({t, base + amp * std::sin(kTwoPi * t / period + phase), 0.f, false});
    }
}

// A single key at time 0, for a joint that should keep one angle while others in the same clip
// move.
void hold(Anim& a, const std::string& bone, float angle) { a.rot(bone, {{0.f, angle}}); }

/// The shot of a weapon on the arms' track: weapon shown, flash, recoil.
void shootAnim(Anim& a, const HumanoidRig& r, const std::string& weaponAtt) {
    a.show(r.n("gun"), {{0.f, weaponAtt}});
    // The empty name at 0.06 puts the flash out long before the recoil ends at 0.2. Without that
    // key the flash would stay lit for the rest of the clip.
    a.show(r.n("muzzle"), {{0.f, "muzzle_" + weaponAtt}, {0.06f, ""}});
    float u = r.unit();
    a.move(r.n("gun"), {{0.f, -3.f * u, 0.f, false}, {0.05f, -4.f * u, 0.5f * u, false}, {0.2f, 0.f, 0.f, false}});
    a.scale(r.n("muzzle"), {{0.f, 0.8f, 0.8f, false}, {0.03f, 1.3f, 1.2f, false}, {0.06f, 1.f, 1.f, false}});
}

// Written for a figure facing right, where a positive turn of the hips tips the body onto its
// back. A rig facing left has to pass the result through mirror().
void deathBackwards(Anim& a, const HumanoidRig& r) {
    const std::string base = r.n(HumanoidRig::kBase);
    float u = r.unit();
    // The turn overshoots to 92, rebounds to 86 and settles at 90, which reads as a bounce on the
    // ground. The hip height below rebounds at the same times, 0.55 and 0.7, so the two lists must
    // be retimed together.
    a.rot(base, {{0.f, 0.f}, {0.1f, 15.f}, {0.35f, 60.f}, {0.55f, 92.f}, {0.7f, 86.f}, {1.f, 90.f}});
    // These are offsets from the setup pose, where the hips stand 42 units up. Ending at -33
    // leaves them 9 units above the ground, room for the thickness of the lying body.
    a.move(base, {{0.f, 0.f, 0.f, false},
                  {0.35f, -4.f * u, -10.f * u, false},
                  {0.55f, -10.f * u, -33.f * u, false},
                  {0.7f, -11.f * u, -30.f * u, false},
                  {1.f, -11.f * u, -33.f * u, false}});
    a.rot(r.n("arm_front"), {{0.f, 40.f}, {0.35f, 120.f}, {0.7f, 160.f}, {1.f, 150.f}});
    a.rot(r.n("arm_back"), {{0.f, 60.f}, {0.35f, 140.f}, {0.7f, 175.f}, {1.f, 170.f}});
    a.rot(r.n("thigh_front"), {{0.f, 20.f}, {0.35f, 45.f}, {0.7f, 10.f}});
    a.rot(r.n("shin_front"), {{0.f, -30.f}, {0.35f, -10.f}, {0.7f, 0.f}});
    a.rot(r.n("thigh_back"), {{0.f, -10.f}, {0.35f, 25.f}, {0.7f, 5.f}});
    a.rot(r.n("shin_back"), {{0.f, -20.f}, {0.7f, 0.f}});
    a.rot(r.n("head"), {{0.f, 10.f}, {0.35f, 25.f}, {0.6f, -10.f}, {1.f, -5.f}});
}

// The counterpart of deathBackwards: the hips turn negative and travel towards +x, so a
// right-facing figure falls on its front. It relies on mirror() in the same way for the other
// facing.
void deathForwards(Anim& a, const HumanoidRig& r) {
    const std::string base = r.n(HumanoidRig::kBase);
    float u = r.unit();
    a.rot(base, {{0.f, 0.f}, {0.15f, -10.f}, {0.4f, -55.f}, {0.55f, -88.f}, {0.6f, -84.f}, {0.7f, -90.f}});
    a.move(base, {{0.f, 0.f, 0.f, false},
                  {0.15f, 0.f, -8.f * u, false},
                  {0.4f, 6.f * u, -22.f * u, false},
                  {0.55f, 10.f * u, -34.f * u, false},
                  {0.7f, 10.f * u, -33.f * u, false}});
    // The knees fold at 0.15, just as the hips have dropped 8 units, so the figure buckles before
    // it topples. The legs then straighten on the way down.
    a.rot(r.n("thigh_front"), {{0.f, 0.f}, {0.15f, 50.f}, {0.55f, 10.f}});
    a.rot(r.n("shin_front"), {{0.f, 0.f}, {0.15f, -90.f}, {0.55f, -20.f}});
    a.rot(r.n("thigh_back"), {{0.f, 0.f}, {0.15f, 40.f}, {0.55f, 0.f}});
    a.rot(r.n("shin_back"), {{0.f, 0.f}, {0.15f, -80.f}, {0.55f, -10.f}});
    a.rot(r.n("arm_front"), {{0.f, -60.f}, {0.4f, 30.f}, {0.7f, 80.f}});
    a.rot(r.n("arm_back"), {{0.f, -80.f}, {0.4f, 20.f}, {0.7f, 70.f}});
}

/// The run cycle on the body track: `name` with empty hands (the arms swing), then
/// `name`_<weapon> holding each weapon.
void runAnims(SkeletonBuilder& sb, const HumanoidRig& r, const std::string& name, bool jetpack,
              const std::vector<std::string>& weapons) {
    {
        // The gun slot is keyed with an empty name so that a weapon shown by an earlier clip
        // doesn't stay in the swinging hands. "gun" is written here without r.n(), which works
        // only for a rig whose prefix is empty.
        Anim& a = sb.anim(name);
        r.bodyKeys(a, true, jetpack, false);
        a.show("gun", {{0.f, ""}});
        r.runCycle(a, 0.5f, 0.f, 0.5f, true);
    }
    for (const std::string& w : weapons) {
        Anim& a = sb.anim(name + "_" + w);
        r.bodyKeys(a, true, jetpack, false);
        // The attachment name is the weapon name itself, so each entry of `weapons` must have been
        // registered under that name with r.weapon().
        a.show("gun", {{0.f, w}});
        r.runCycle(a, 0.5f, 0.f, 0.5f, false);
    }
}

}  // namespace

// Bones and slots are set up first, then pictures are attached to those slots, and the clips come
// last because they refer to both by name. The clips are split over two tracks: body clips key the
// legs, hips and gear, while the arm clips key little else than the weapon in use. Both heroSkins
// and weapons must hold at least one name, as their first entries are read without a test.
SkeletonBuilder buildHero(AtlasBuilder& atlas, const ContentNames& names) {
    SkeletonBuilder sb(atlas, 10.f);  // the game loads the hero at scale 0.1
    HumanoidRig r(atlas, sb, "hero", "", 1.f, 2);
    // The rig hangs its hips on "root", the default parent bone, so this bone is made before
    // r.bones().
    sb.bone("root", "", 0, 0);
    r.bones();
    r.slots("");
    // The default skin is the first character's look, so a skeleton without a skin still shows someone.
    const std::string& first = names.heroSkins.front();
    r.skin("default", first);
    // The first look is attached a second time here, under its own name. Its pictures are not
    // stored twice, because skin() looks regions up by look and finds those made for "default".
    for (const std::string& s : names.heroSkins) r.skin(s, s);
    // Weapons go into the default skin rather than into each look, as every hero look uses the
    // same ones.
    for (const std::string& w : names.weapons) r.weapon("default", w, w);
    r.gear("default");

    const float u = r.unit();
    const std::string base = HumanoidRig::kBase;

    // --- track 0: the body ---
    runAnims(sb, r, "run", false, names.weapons);
    {
        Anim& a = sb.anim("jump_up");
        r.bodyKeys(a, true, false, false);
        // The legs snap into a tuck by 0.15 and then relax by 5 degrees, while the hips go from 4
        // units below their setup height to 3 above it.
        a.rot("thigh_front", {{0.f, 10.f}, {0.15f, 70.f}, {0.3f, 65.f}});
        a.rot("shin_front", {{0.f, -20.f}, {0.15f, -95.f}, {0.3f, -90.f}});
        a.rot("thigh_back", {{0.f, -20.f}, {0.15f, 35.f}, {0.3f, 30.f}});
        a.rot("shin_back", {{0.f, -30.f}, {0.15f, -75.f}, {0.3f, -70.f}});
        a.rot("torso", {{0.f, -10.f}, {0.15f, -4.f}});
        a.move(base, {{0.f, 0.f, -4.f * u, false}, {0.15f, 0.f, 3.f * u, false}});
    }
    {
        Anim& a = sb.anim("jump_down");
        r.bodyKeys(a, true, false, false);
        a.rot("thigh_front", {{0.f, 60.f}, {0.2f, 25.f}, {0.4f, 20.f}});
        a.rot("shin_front", {{0.f, -80.f}, {0.2f, -25.f}, {0.4f, -15.f}});
        a.rot("thigh_back", {{0.f, 30.f}, {0.2f, -20.f}, {0.4f, -25.f}});
        a.rot("shin_back", {{0.f, -70.f}, {0.2f, -35.f}, {0.4f, -30.f}});
        a.rot("torso", {{0.f, -4.f}, {0.4f, 4.f}});
        a.rot("head", {{0.f, 0.f}, {0.4f, -6.f}});
    }
    {
        Anim& a = sb.anim("jump_end");
        r.bodyKeys(a, true, false, false);
        // The hips dip 8 units at 0.08 and the knees bend at that same moment so the feet stay
        // near the ground. The front thigh at 45 degrees reaches 18 × cos 45 = 12.7 units down
        // instead of 18, and the bent shin takes up most of the rest.
        a.move(base, {{0.f, 0.f, 0.f, false}, {0.08f, 0.f, -8.f * u, false}, {0.25f, 0.f, 0.f, false}});
        a.rot("thigh_front", {{0.f, 20.f}, {0.08f, 45.f}, {0.25f, 0.f}});
        a.rot("shin_front", {{0.f, -15.f}, {0.08f, -70.f}, {0.25f, 0.f}});
        a.rot("thigh_back", {{0.f, -20.f}, {0.08f, 30.f}, {0.25f, 0.f}});
        a.rot("shin_back", {{0.f, -30.f}, {0.08f, -60.f}, {0.25f, 0.f}});
    }
    {
        Anim& a = sb.anim("climb");
        r.bodyKeys(a, true, false, false);
        sway(a, "torso", 0.5f, -14.f, 3.f);
        // The back limbs use the same base with the opposite amplitude, which puts them half a
        // cycle behind the front ones: one knee is at 70 degrees while the other is at 10.
        sway(a, "thigh_front", 0.5f, 40.f, 30.f);
        sway(a, "shin_front", 0.5f, -60.f, 25.f, 1.2f);
        sway(a, "thigh_back", 0.5f, 40.f, -30.f);
        sway(a, "shin_back", 0.5f, -60.f, -25.f, 1.2f);
        sway(a, "arm_front", 0.5f, 25.f, 20.f);
        sway(a, "arm_back", 0.5f, 30.f, -20.f);
        // Doubling the angle gives two bobs per 0.5 s loop, one for each leg's step. The first
        // peak, 2 units up, comes at t = 0.0625.
        a.moveFn(base, 0.5f, 8, [&](float t) { return std::make_pair(0.f, 2.f * u * std::sin(2.f * kTwoPi * t / 0.5f)); });
    }
    {
        Anim& a = sb.anim("death_bullets");
        r.bodyKeys(a, true, false, false);
        deathBackwards(a, r);
    }
    {
        Anim& a = sb.anim("on_ladder_loop");
        r.bodyKeys(a, true, false, false);
        // With the shoulder bone keyed to 0, the arms are measured from the torso alone. The front
        // arm at 82 plus a torso near 2 points almost straight up, towards the hands' hold.
        hold(a, "orientation", 0.f);
        // The phases differ so the limbs don't swing in step, but the period is 1.2 for each of
        // them. A limb with another period would jump where the loop restarts.
        sway(a, "arm_front", 1.2f, 82.f, 3.f);
        sway(a, "arm_back", 1.2f, 98.f, 3.f, 0.5f);
        sway(a, "torso", 1.2f, 2.f, 3.f, 1.f);
        sway(a, "thigh_front", 1.2f, 6.f, 12.f);
        sway(a, "thigh_back", 1.2f, -4.f, -10.f);
        sway(a, "shin_front", 1.2f, -18.f, 6.f, 0.8f);
        sway(a, "shin_back", 1.2f, -12.f, 6.f, 2.f);
        a.move(base, {{0.f, 0.f, 0.f, false}});
    }
    {
        Anim& a = sb.anim("moto_drive");
        r.bodyKeys(a, true, false, false);
        // Joint angles add down the chain: a thigh at 80 is nearly level, and the shin at -88
        // brings the lower leg back to -8, close to vertical. That makes the seated pose.
        a.rot("thigh_front", {{0.f, 80.f}});
        a.rot("shin_front", {{0.f, -88.f}});
        a.rot("thigh_back", {{0.f, 72.f}});
        a.rot("shin_back", {{0.f, -85.f}});
        sway(a, "torso", 0.4f, -16.f, 2.f);
        hold(a, "arm_front", -22.f);
        hold(a, "arm_back", -18.f);
        // The hips sit 5 units low and bob by 1 unit, over the same 0.4 s as the torso sway so
        // that both loops close together.
        a.moveFn(base, 0.4f, 4, [&](float t) { return std::make_pair(-2.f * u, (-5.f + std::sin(kTwoPi * t / 0.4f)) * u); });
    }
    {
        Anim& a = sb.anim("moto_shoot");
        r.bodyKeys(a, true, false, false);
        a.rot("thigh_front", {{0.f, 80.f}});
        a.rot("shin_front", {{0.f, -88.f}});
        a.rot("thigh_back", {{0.f, 72.f}});
        a.rot("shin_back", {{0.f, -85.f}});
        a.rot("torso", {{0.f, -10.f}, {0.1f, -16.f}});
        a.move(base, {{0.f, -2.f * u, -5.f * u, false}});
        // Three or more weapons select the attachment "pompe"; with one or two, the first in the
        // list is used.
        const std::string shotgun = names.weapons.size() > 2 ? "pompe" : names.weapons.front();
        shootAnim(a, r, shotgun);
        // Stretches the gun track from 0.2 to 0.3 with the weapon at rest. It has to follow
        // shootAnim, since key times must rise and that call writes the keys up to 0.2.
        a.b("gun").translate.push_back({0.3f, 0.f, 0.f, false});
    }
    {
        Anim& a = sb.anim("jeep_drive");
        r.bodyKeys(a, false, false, false);  // the legs are inside the jeep
        sway(a, "torso", 0.5f, -5.f, 1.5f);
        hold(a, "arm_front", -30.f);
        hold(a, "arm_back", -34.f);
        a.moveFn(base, 0.5f, 4, [&](float t) { return std::make_pair(0.f, (-3.f + std::sin(kTwoPi * t / 0.5f)) * u); });
    }
    {
        Anim& a = sb.anim("jetpack_fly_begin");
        r.bodyKeys(a, true, true, true);
        a.scale("flame", {{0.f, 0.3f, 0.3f, false}, {0.3f, 1.f, 1.f, false}});
        a.rot("thigh_front", {{0.f, 20.f}, {0.3f, 8.f}});
        a.rot("shin_front", {{0.f, -40.f}, {0.3f, -15.f}});
        a.rot("thigh_back", {{0.f, -10.f}, {0.3f, -4.f}});
        a.rot("shin_back", {{0.f, -30.f}, {0.3f, -12.f}});
        a.rot("torso", {{0.f, 0.f}, {0.3f, -8.f}});
    }
    {
        Anim& a = sb.anim("jetpack_fly_up");
        r.bodyKeys(a, true, true, true);
        // The flame's first and last scale are equal and the keys span 0.3 s, the period of the
        // leg sways below, so flicker and legs loop together.
        a.scale("flame", {{0.f, 1.f, 1.f, false},
                          {0.075f, 1.1f, 1.35f, false},
                          {0.15f, 0.9f, 1.f, false},
                          {0.225f, 1.1f, 1.3f, false},
                          {0.3f, 1.f, 1.f, false}});
        hold(a, "torso", -10.f);
        sway(a, "thigh_front", 0.3f, 14.f, 4.f);
        sway(a, "thigh_back", 0.3f, -6.f, 4.f, 1.f);
        sway(a, "shin_front", 0.3f, -24.f, 4.f, 0.5f);
        sway(a, "shin_back", 0.3f, -20.f, 4.f, 1.5f);
    }
    {
        Anim& a = sb.anim("jetpack_fly_down");
        // The jetpack stays on the back but its flame is keyed off, unlike the two clips before.
        r.bodyKeys(a, true, true, false);
        // The starting angles 14, -6, -24, -20 and -10 are the centres about which jetpack_fly_up
        // moves, so the change from rising to falling starts within 4 degrees of the pose it
        // leaves.
        a.rot("thigh_front", {{0.f, 14.f}, {0.4f, 32.f}});
        a.rot("thigh_back", {{0.f, -6.f}, {0.4f, -26.f}});
        a.rot("shin_front", {{0.f, -24.f}, {0.4f, -20.f}});
        a.rot("shin_back", {{0.f, -20.f}, {0.4f, -30.f}});
        a.rot("torso", {{0.f, -10.f}, {0.4f, -2.f}});
    }
    runAnims(sb, r, "jetpack_run", true, names.weapons);

    // --- track 1: the arms ---
    for (const std::string& w : names.weapons) shootAnim(sb.anim("shoot_" + w + "_front"), r, w);
    {
        Anim& a = sb.anim("slice");
        a.show("knife", {{0.f, "knife"}, {0.3f, ""}});
        // The arm winds up to 120 and then sweeps 165 degrees in 0.09 s. The knife bone is a child
        // of this arm, so the blade follows without rotation keys of its own.
        a.rot("arm_back", {{0.f, 110.f}, {0.05f, 120.f}, {0.14f, -45.f}, {0.22f, -30.f}, {0.3f, 10.f}});
        a.scale("knife", {{0.f, 1.f, 1.f, false}, {0.14f, 1.3f, 1.f, false}, {0.3f, 1.f, 1.f, false}});
    }
    return sb;
}

// Built in the same order as the hero, but with facing -1. The clips are still written as if the
// figure faced right, and each is mirrored once as its last step. enemyHumanSkins must not be
// empty, since its first entry becomes the default look.
SkeletonBuilder buildEnemy(AtlasBuilder& atlas, const ContentNames& names) {
    SkeletonBuilder sb(atlas, 10.f);  // soldiers are loaded at scale 0.1
    HumanoidRig r(atlas, sb, "ennemi", "", -1.f, 2);  // drawn facing left
    sb.bone("root", "", 0, 0);
    r.bones();
    // The gun slot shows the attachment "weapon" in the setup pose. Each armed skin supplies its
    // own picture under that one name, so a clip needn't know which look is worn.
    r.slots("weapon");
    const std::string& first = names.enemyHumanSkins.front();
    r.skin("default", first);  // no weapon by default: a kamikaze carries none
    for (const std::string& s : names.enemyHumanSkins) {
        r.skin(s, s);
        // Each look carries its own weapon picture.
        std::string w = s == "soldier_heavy" ? "kalash" : (s == "grenadier" ? "grenadelauncher" : "gun");
        if (s != "kamikaze") r.weapon(s, "weapon", w);
    }
    // The shot animations are named after the data's weapons ("shoot_" + weapon).
    std::vector<std::string> weapons = names.enemyWeapons;
    // Adds only player weapons not yet in the list, so a name found in both lists doesn't key the
    // same clip twice. Enemy {gun} with player {gun, kalash} gives {gun, kalash}.
    for (const std::string& w : names.weapons)
        if (std::find(weapons.begin(), weapons.end(), w) == weapons.end()) weapons.push_back(w);
    r.gear("default");
    const float u = r.unit();
    const std::string base = HumanoidRig::kBase;

    // Must come after the last key of a clip and run once: keys added later would keep the
    // right-facing sign, and a second call would undo the first.
    auto finishAnim = [&](Anim& a) { r.mirror(a); };
    {
        Anim& a = sb.anim("run");
        r.bodyKeys(a, true, false, false);
        r.runCycle(a, 0.6f, 0.f, 0.6f, false);
        finishAnim(a);
    }
    {
        Anim& a = sb.anim("stand");
        r.bodyKeys(a, true, false, false);
        sway(a, "torso", 1.f, 0.f, 2.f);
        sway(a, "head", 1.f, 0.f, 3.f, 1.f);
        sway(a, "arm_front", 1.f, 0.f, 2.f, 0.5f);
        sway(a, "arm_back", 1.f, 8.f, 2.f, 0.5f);
        a.rot("thigh_front", {{0.f, 6.f}});
        a.rot("thigh_back", {{0.f, -6.f}});
        // The offset runs from 0 down to -1.6 units at half a second and back, so the breathing
        // only lowers the hips and never lifts the feet off the ground.
        a.moveFn(base, 1.f, 4, [&](float t) { return std::make_pair(0.f, -0.8f * u * (1.f - std::cos(kTwoPi * t))); });
        finishAnim(a);
    }
    {
        Anim& a = sb.anim("die");
        r.bodyKeys(a, true, false, false);
        deathBackwards(a, r);
        finishAnim(a);
    }
    {
        Anim& a = sb.anim("die_02");
        r.bodyKeys(a, true, false, false);
        deathForwards(a, r);
        finishAnim(a);
    }
    {
        // No bodyKeys call here: only the torso and head are keyed, so the flinch leaves the legs
        // and visible gear as they are. The red tint fades back to white, the neutral colour, by
        // 0.2.
        Anim& a = sb.anim("hit");
        a.rot("torso", {{0.f, 12.f}, {0.2f, 0.f}});
        a.rot("head", {{0.f, 15.f}, {0.2f, 0.f}});
        a.tint("torso", {{0.f, "ff8080ff"}, {0.2f, "ffffffff"}});
        a.tint("head", {{0.f, "ff8080ff"}, {0.2f, "ffffffff"}});
        finishAnim(a);
    }
    for (const std::string& w : weapons) {
        // The clips differ only in name. shootAnim isn't used because it would show attachments
        // named after the weapon, while this rig registers "weapon" and "muzzle_weapon".
        Anim& a = sb.anim("shoot_" + w);
        a.show("muzzle", {{0.f, "muzzle_weapon"}, {0.06f, ""}});
        // The recoil towards -x suits a right-facing figure; mirroring turns -3 into +3, which is
        // backwards for a soldier facing left.
        a.move("gun", {{0.f, -3.f * u, 0.f, false}, {0.05f, -4.f * u, 0.5f * u, false}, {0.2f, 0.f, 0.f, false}});
        a.rot("arm_front", {{0.f, 6.f}, {0.2f, 0.f}});
        finishAnim(a);
    }
    return sb;
}

}  // namespace skelgen
