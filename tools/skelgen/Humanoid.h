#pragma once
// Humanoid rig: the bone tree, slots, per-skin pictures and animation blocks
// shared by the hero, the soldiers and the intro's hero.
//
// Bones (all set up at rotation 0; limbs hang from their joints):
//   <base> (hips) ─ thigh_back ─ shin_back, thigh_front ─ shin_front,
//                 └ torso ─ head, jetpack ─ flame,
//                         └ orientation (shoulder: the game aims it) ─ arm_back ─ knife,
//                                                                   └ arm_front ─ gun ─ muzzle
// Angles: counter-clockwise positive for a rig facing right (thigh +: foot
// forward, shin -: knee bent, arm 0: pointing ahead, -90: hanging down).
#include <string>

#include "Builder.h"

namespace skelgen {

class HumanoidRig {
public:
    static constexpr const char* kBase = "sprinta_base";

    /// `prefix` goes in front of every bone and slot name ("" for a character
    /// skeleton of its own); `cell` is the picture pixels per art cell (2 =
    /// game size, about 88 units tall); `parentBone` is where the rig hangs.
    HumanoidRig(AtlasBuilder& atlas, SkeletonBuilder& sb, std::string family, std::string prefix, float facing,
                int cell, std::string parentBone = "root");

    void bones();
    /// `gunSetup`: attachment the gun slot shows in the setup pose ("" = none).
    void slots(const std::string& gunSetup);
    /// Body pictures of `look` as the skin `jsonSkin` of the skeleton.
    void skin(const std::string& jsonSkin, const std::string& look);
    /// A weapon picture in the gun slot as attachment `attName` of `skinName`, and its muzzle flash
    /// "muzzle_" + attName.
    void weapon(const std::string& skinName, const std::string& attName, const std::string& weaponName);
    /// Knife, jetpack and flame.
    void gear(const std::string& skinName);

    /// Keys at time 0 what a body animation shows: legs, jetpack, flame.
    void bodyKeys(SkeletonBuilder::Anim& a, bool legs, bool jetpack, bool flame) const;
    /// A running cycle between t0 and t1 (whole cycles of `period`).
    void runCycle(SkeletonBuilder::Anim& a, float period, float t0, float t1, bool swingArms) const;
    /// Mirrors an animation built for a right-facing rig (no-op when facing right).
    void mirror(SkeletonBuilder::Anim& a) const;

    const std::string& prefix() const { return p_; }
    std::string n(const std::string& name) const { return p_ + name; }
    float facing() const { return f_; }
    /// Display units per unit of the rig's drawing (1 at game size).
    float unit() const { return s_; }

private:
    std::string region(const std::string& skin, const std::string& part) const;
    void addPicture(const std::string& name, const Canvas& art);

    AtlasBuilder& atlas_;
    SkeletonBuilder& sb_;
    std::string family_, p_;
    float f_;
    int cell_;
    float s_;
    std::string parent_;
};

}  // namespace skelgen
