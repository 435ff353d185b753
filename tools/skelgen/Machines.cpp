// Vehicles ("moto", "jeep"), the title helicopter ("rotorik"), the crate
// ("box") and the robots ("robot_gun_walk", "robot_gun_fly").
#include <cmath>

#include "Art.h"
#include "Content.h"

namespace skelgen {

namespace {

// Builds the skeletons of the vehicles, the crate box and the two robots. The builders take the
// same path: pictures into the caller's atlas, bones from parent to child, slots, attachments that
// name those pictures, then animations. The atlas is the one thing they share, which is why its
// names carry a prefix such as "moto/". Motions such as "drive", "loop" and "walk" end on the pose
// they begin with, give or take whole turns, so they can repeat without a jump.
constexpr float kTwoPi = 6.2831853f;
using Anim = SkeletonBuilder::Anim;

// Finishes the art first and mirrors the result, so whatever finish() adds is mirrored too.
void pic(AtlasBuilder& atlas, const std::string& name, const Canvas& art, int cell = 2, bool flip = false) {
    Canvas c = finish(art, cell);
    atlas.add(name, flip ? c.flippedX() : c);
}

/// A wheel turning clockwise (rolling right) `turns` times over `duration`.
void spin(Anim& a, const std::string& bone, float duration, float turns) {
    // Three steps per turn make 120 degrees a step, under half a turn, so a player taking the
    // shorter way round still turns the wheel clockwise. One turn gives 3 steps; 1.5 turns round
    // 4.5 up to 5 steps of 108 degrees.
    int steps = std::max(3, (int)std::lround(turns * 3.f));
    auto& v = a.b(bone).rotate;
    for (int i = 0; i <= steps; ++i) {
        float t = duration * (float)i / (float)steps;
        v.push_back({t, -360.f * turns * (float)i / (float)steps, 0.f, false});
    }
}

}  // namespace

SkeletonBuilder buildMoto(AtlasBuilder& atlas) {
    pic(atlas, "moto/frame", artMotoFrame());
    pic(atlas, "moto/wheel", artWheel(11, hex(0xa0a8b0)));
    SkeletonBuilder sb(atlas, 10.f);
    // The skeleton sits 30 below the wheel body's centre; the ground is at y = 5.
    sb.bone("root", "", 0, 0);
    sb.bone("moto", "root", -24, 18);  // pivot on the rear axle, so a wheelie lifts the front
    // Undoes the pivot's offset: -24 + 24 = 0, so the frame is centred over the root while it
    // still tilts about the rear axle. The front axle lies at -24 + 50 = 26.
    sb.bone("frame", "moto", 24, 14);
    sb.bone("wheel_back", "moto", 0, 0);
    sb.bone("wheel_front", "moto", 50, 0);
    sb.slot("wheel_back", "wheel_back", "wheel");
    sb.slot("wheel_front", "wheel_front", "wheel");
    sb.slot("frame", "frame", "frame");
    sb.attach("default", "wheel_back", "wheel", 0, 0, "moto/wheel");
    sb.attach("default", "wheel_front", "wheel", 0, 0, "moto/wheel");
    sb.attach("default", "frame", "frame", 0, 0, "moto/frame");
    {
        Anim& a = sb.anim("drive");
        spin(a, "wheel_back", 0.4f, 1.f);
        spin(a, "wheel_front", 0.4f, 1.f);
        a.move("frame", {{0.f, 0.f, 0.f, false}, {0.1f, 0.f, 1.f, false}, {0.2f, 0.f, 0.f, false},
                         {0.3f, 0.f, 1.f, false}, {0.4f, 0.f, 0.f, false}});
        // A single key at 0 keeps the moto level here, even if a jump before it left the pivot
        // tilted.
        a.rot("moto", {{0.f, 0.f}});
    }
    {
        Anim& a = sb.anim("jump_start");
        spin(a, "wheel_back", 0.25f, 1.f);
        spin(a, "wheel_front", 0.25f, 1.f);
        // The tilt is handed on: up to 18 degrees here, 18 down to 6 in "jump_inAir", 6 through -4
        // to 0 in "jump_end". Changing one end means changing the next start.
        a.rot("moto", {{0.f, 0.f}, {0.25f, 18.f}});
        a.move("frame", {{0.f, 0.f, -2.f, false}, {0.1f, 0.f, 1.f, false}});
    }
    {
        Anim& a = sb.anim("jump_inAir");
        spin(a, "wheel_back", 0.5f, 1.f);
        spin(a, "wheel_front", 0.5f, 1.5f);
        a.rot("moto", {{0.f, 18.f}, {0.5f, 6.f}});
    }
    {
        Anim& a = sb.anim("jump_end");
        spin(a, "wheel_back", 0.3f, 1.f);
        spin(a, "wheel_front", 0.3f, 1.f);
        a.rot("moto", {{0.f, 6.f}, {0.1f, -4.f}, {0.3f, 0.f}});
        a.move("frame", {{0.f, 0.f, 0.f, false}, {0.1f, 0.f, -3.f, false}, {0.3f, 0.f, 0.f, false}});
    }
    return sb;
}

SkeletonBuilder buildJeep(AtlasBuilder& atlas) {
    pic(atlas, "jeep/body", artJeepBody());
    pic(atlas, "jeep/wheel", artWheel(14, hex(0x8a9070)));
    SkeletonBuilder sb(atlas, 10.f);
    sb.bone("root", "", 0, 0);
    sb.bone("jeep", "root", 0, 0);
    sb.bone("body", "jeep", 2, 33);
    sb.bone("wheel_back", "jeep", -36, 21);
    sb.bone("wheel_front", "jeep", 40, 21);
    sb.slot("wheel_back", "wheel_back", "wheel");
    sb.slot("wheel_front", "wheel_front", "wheel");
    sb.slot("body", "body", "body");
    sb.attach("default", "wheel_back", "wheel", 0, 0, "jeep/wheel");
    sb.attach("default", "wheel_front", "wheel", 0, 0, "jeep/wheel");
    sb.attach("default", "body", "body", 0, 0, "jeep/body");
    Anim& a = sb.anim("drive");
    spin(a, "wheel_back", 0.4f, 1.f);
    spin(a, "wheel_front", 0.4f, 1.f);
    a.move("body", {{0.f, 0.f, 0.f, false}, {0.1f, 0.f, 1.5f, false}, {0.2f, 0.f, 0.f, false},
                    {0.3f, 0.f, 1.f, false}, {0.4f, 0.f, 0.f, false}});
    // The 0.8 degree rock peaks between the two bounces, and the tracks close at 0.4 s with one
    // full wheel turn.
    a.rot("body", {{0.f, 0.f}, {0.2f, 0.8f}, {0.4f, 0.f}});
    return sb;
}

SkeletonBuilder buildCopter(AtlasBuilder& atlas) {
    pic(atlas, "rotorik/body", artCopterBody());
    pic(atlas, "rotorik/blade", artRotorBlade());
    pic(atlas, "rotorik/tail_rotor", artTailRotor());
    pic(atlas, "rotorik/ladder", artLadder(9));
    SkeletonBuilder sb(atlas, 10.f);
    // Origin: the helicopter's body, which follows the hero's body 2 to the right of it; the
    // hero's hands are 58 above that, where the ladder ends.
    sb.bone("root", "", 0, 0);
    sb.bone("copter", "root", 0, 160);
    sb.bone("rotor", "copter", 6, 27);
    sb.bone("tail_rotor", "copter", -58, 10);
    sb.bone("ladder", "copter", 2, -20);
    sb.slot("ladder", "ladder", "ladder");
    sb.slot("tail_rotor", "tail_rotor", "tail_rotor");
    sb.slot("body", "copter", "body");
    sb.slot("rotor", "rotor", "blade");
    float ladderH = (float)atlas.height("rotorik/ladder");
    // Hangs the picture from its bone: the top edge is 4 above the bone and the rest below, so a
    // rotation swings the foot and a smaller y scale in "out" pulls it up. The height can be read
    // because pic() has already added the ladder.
    sb.attach("default", "ladder", "ladder", 0, -ladderH / 2.f + 4.f, "rotorik/ladder");
    sb.attach("default", "tail_rotor", "tail_rotor", 0, 0, "rotorik/tail_rotor");
    sb.attach("default", "body", "body", 0, 0, "rotorik/body");
    sb.attach("default", "rotor", "blade", 0, 0, "rotorik/blade");
    // Seen from the side, a turning rotor is a blade whose length swings between +1 and -1.
    auto rotor = [](Anim& a, float duration, float period) {
        // Rounded, not cut, so a quotient a hair under 8 still gives 8 turns. For 1.2 s and 0.15 s
        // that is 48 steps of 0.025 s. The quotient must round to at least 1, as n = 0 would
        // divide by zero.
        int n = (int)std::lround(duration / period) * 6;
        auto& v = a.b("rotor").scale;
        for (int i = 0; i <= n; ++i) {
            float t = duration * (float)i / (float)n;
            v.push_back({t, std::cos(kTwoPi * t / period), 1.f, false});
        }
        auto& tr = a.b("tail_rotor").rotate;
        int m = (int)std::lround(duration / period) * 3;
        for (int i = 0; i <= m; ++i) tr.push_back({duration * (float)i / (float)m, -120.f * (float)i, 0.f, false});
    };
    {
        Anim& a = sb.anim("loop");
        rotor(a, 1.2f, 0.15f);
        // The hover, tilt and ladder swing share the 1.2 s length, so first and last sample agree;
        // phases of 0, 1 and 2 radians keep them out of step.
        a.moveFn("copter", 1.2f, 8, [](float t) { return std::make_pair(0.f, 3.f * std::sin(kTwoPi * t / 1.2f)); });
        a.rotFn("copter", 1.2f, 8, [](float t) { return 1.5f * std::sin(kTwoPi * t / 1.2f + 1.f); });
        a.rotFn("ladder", 1.2f, 8, [](float t) { return 3.f * std::sin(kTwoPi * t / 1.2f + 2.f); });
    }
    {
        Anim& a = sb.anim("out");
        rotor(a, 3.f, 0.12f);
        a.rot("copter", {{0.f, 0.f}, {0.4f, -14.f}, {3.f, -12.f}});
        a.move("copter", {{0.f, 0.f, 0.f, false}, {0.6f, 0.f, 30.f, false}, {3.f, 0.f, 120.f, false}});
        a.scale("ladder", {{0.f, 1.f, 1.f, false}, {0.8f, 1.f, 0.15f, false}, {3.f, 1.f, 0.15f, false}});
        a.rot("ladder", {{0.f, 0.f}, {0.3f, 20.f}, {0.8f, 10.f}});
    }
    return sb;
}

SkeletonBuilder buildBox(AtlasBuilder& atlas, const ContentNames& names) {
    pic(atlas, "box/crate", artCrate());
    SkeletonBuilder sb(atlas, 10.f);
    // Centred on the crate's round body (85 across): the crate is 80 square.
    sb.bone("root", "", 0, 0);
    sb.bone("crate", "root", 0, 0);
    sb.bone("icon", "crate", 0, 0);
    sb.slot("crate", "crate", "crate");
    sb.slot("icon", "icon", "icon");
    sb.attach("default", "crate", "crate", 0, 0, "box/crate");
    bool first = true;
    for (const std::string& s : names.boxSkins) {
        std::string r = "box/icon_" + s;
        if (!atlas.has(r)) pic(atlas, r, artCrateIcon(s), 3);
        // The first skin's icon also goes into "default", so a box without a chosen skin still
        // shows one. The skins all fill the same attachment name, "icon", so changing the skin
        // swaps the picture while the keys stay the same.
        if (first) sb.attach("default", "icon", "icon", 0, 0, r);
        first = false;
        sb.attach(s, "icon", "icon", 0, 0, r);
    }
    Anim& a = sb.anim("animation");
    a.scale("icon", {{0.f, 1.f, 1.f, false}, {0.5f, 1.12f, 1.12f, false}, {1.f, 1.f, 1.f, false}});
    a.move("icon", {{0.f, 0.f, 0.f, false}, {0.5f, 0.f, 2.f, false}, {1.f, 0.f, 0.f, false}});
    a.tint("icon", {{0.f, "ffffffff"}, {0.5f, "fff2c8ff"}, {1.f, "ffffffff"}});
    return sb;
}

SkeletonBuilder buildRobot(AtlasBuilder& atlas, const ContentNames& names, bool flying) {
    const std::string fam = flying ? "robot_fly" : "robot_walk";
    // Robots look left at x scale +1, like every enemy: the pictures are drawn that way.
    pic(atlas, fam + "/body", artRobotBody(flying));
    pic(atlas, "robot/gun", artRobotGun());
    if (flying) pic(atlas, "robot_fly/jet", artRobotJet());
    else pic(atlas, "robot_walk/leg", artRobotLeg());
    pic(atlas, "robot/flash", artMuzzle(), 2, true);
    // The 5 undoes that loading scale (5 * 0.2 = 1), so the positions below are in the size seen
    // in the game.
    SkeletonBuilder sb(atlas, 5.f);  // robots are loaded at scale 0.2
    sb.bone("root", "", 0, 0);
    sb.bone("body", "root", 0, flying ? 24 : 30);
    sb.bone("gun", "body", -8, -6);
    sb.bone("flash", "gun", -20, 1);
    if (flying) {
        sb.bone("jet", "body", 0, -17);
    } else {
        sb.bone("leg_back", "body", 6, -10);
        sb.bone("leg_front", "body", -6, -10);
    }
    if (flying) {
        sb.slot("jet", "jet", "jet");
    } else {
        sb.slot("leg_back", "leg_back", "leg");
    }
    sb.slot("body", "body", "body");
    if (!flying) sb.slot("leg_front", "leg_front", "leg");
    sb.slot("gun", "gun", "gun");
    sb.slot("flash", "flash", "");
    const std::vector<std::string>& skins = flying ? names.flyerSkins : names.walkerSkins;
    std::vector<std::string> all = {"default"};
    // The named skins repeat the default body, gun and leg or jet pictures, so each name in the
    // list can be selected though they look alike.
    all.insert(all.end(), skins.begin(), skins.end());
    for (const std::string& s : all) {
        sb.attach(s, "body", "body", 0, 0, fam + "/body");
        sb.attach(s, "gun", "gun", -4, 0, "robot/gun");
        if (flying) sb.attach(s, "jet", "jet", 0, 0, "robot_fly/jet");
        else {
            // The picture is centred 10 below the bone, so the leg swings from the hip. The hip
            // sits at 30 - 10 = 20 and moves with the body's bob.
            sb.attach(s, "leg_back", "leg", 0, -10, "robot_walk/leg");
            sb.attach(s, "leg_front", "leg", 0, -10, "robot_walk/leg");
        }
        if (s == "default") sb.attach(s, "flash", "flash", -6, 0, "robot/flash");
    }
    if (flying) {
        Anim& f = sb.anim("fly_front");
        f.rot("body", {{0.f, 8.f}});
        f.moveFn("body", 0.6f, 6, [](float t) { return std::make_pair(0.f, 2.f * std::sin(kTwoPi * t / 0.6f)); });
        f.scale("jet", {{0.f, 1.f, 1.f, false}, {0.15f, 1.f, 1.3f, false}, {0.3f, 1.f, 1.f, false},
                        {0.45f, 1.f, 1.25f, false}, {0.6f, 1.f, 1.f, false}});
        Anim& u = sb.anim("fly_up");
        // Clears the 8 degree lean that "fly_front" sets.
        u.rot("body", {{0.f, 0.f}});
        u.moveFn("body", 0.8f, 8, [](float t) { return std::make_pair(0.f, 5.f * std::sin(kTwoPi * t / 0.8f)); });
        u.scale("jet", {{0.f, 1.f, 1.4f, false}, {0.2f, 1.f, 1.1f, false}, {0.4f, 1.f, 1.4f, false},
                        {0.6f, 1.f, 1.1f, false}, {0.8f, 1.f, 1.4f, false}});
    } else {
        Anim& w = sb.anim("walk");
        w.rotFn("leg_front", 0.6f, 8, [](float t) { return 25.f * std::sin(kTwoPi * t / 0.6f); });
        w.rotFn("leg_back", 0.6f, 8, [](float t) { return -25.f * std::sin(kTwoPi * t / 0.6f); });
        // Two dips per cycle: 0 when the legs pass each other at 0 and 0.3 s, -2 when they are
        // swung out by 25 degrees at 0.15 and 0.45 s.
        w.moveFn("body", 0.6f, 8, [](float t) { return std::make_pair(0.f, -2.f + 2.f * std::fabs(std::cos(kTwoPi * t / 0.6f))); });
        Anim& s = sb.anim("stand");
        s.moveFn("body", 1.f, 4, [](float t) { return std::make_pair(0.f, -1.f + std::cos(kTwoPi * t)); });
        s.rot("leg_front", {{0.f, 0.f}});
        s.rot("leg_back", {{0.f, 0.f}});
    }
    Anim& sh = sb.anim("shoot");
    // Uses the flash slot and the gun, which the walk and flight motions leave alone, so a shot
    // can run on top of them. The gun kicks 4 to the right, backwards for a robot looking left.
    sh.show("flash", {{0.f, "flash"}, {0.08f, ""}});
    sh.move("gun", {{0.f, 4.f, 0.f, false}, {0.2f, 0.f, 0.f, false}});
    Anim& h = sb.anim("hit");
    h.tint("body", {{0.f, "ff6060ff"}, {0.2f, "ffffffff"}});
    // Tint and tilt are back at white and 0 by 0.2 s, so a finished hit leaves no trace on the
    // body.
    h.rot("body", {{0.f, -6.f}, {0.2f, 0.f}});
    return sb;
}

}  // namespace skelgen
