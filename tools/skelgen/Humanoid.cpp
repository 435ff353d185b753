// The humanoid rig shared by the hero, the soldiers and the intro's hero:
// bones, slots, per-skin pictures, and the animation building blocks.
//
// Display units, y up, origin between the feet. Everything is drawn facing
// right; a rig built with facing -1 is mirrored (enemies face left at x scale
// +1, because the game turns them with x scale = -direction).
#include "Humanoid.h"

#include <cmath>

#include "Art.h"

namespace skelgen {

namespace {
constexpr float kTwoPi = 6.2831853f;
// Used by the run cycle to cut off the negative half of a sine, so that a knee bends in one half
// of the stride only.
float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

// The rig keeps references to both builders, so they must outlive it. `s_` is derived from the
// cell size: 2 gives 1 and 3 gives 1.5, the cast keeping the half. Bone positions and keyed
// offsets are multiplied by it, so one set of numbers serves each picture size.
HumanoidRig::HumanoidRig(AtlasBuilder& atlas, SkeletonBuilder& sb, std::string family, std::string prefix,
                         float facing, int cell, std::string parentBone)
    : atlas_(atlas), sb_(sb), family_(std::move(family)), p_(std::move(prefix)), f_(facing), cell_(cell),
      s_((float)cell / 2.f), parent_(std::move(parentBone)) {}

std::string HumanoidRig::region(const std::string& skin, const std::string& part) const {
    return family_ + "/" + skin + "/" + part;
}

// Art is drawn facing right and flipped here as a whole for a rig facing left. Attachment x
// offsets are negated separately where pictures are attached, and the two have to agree.
void HumanoidRig::addPicture(const std::string& name, const Canvas& art) {
    Canvas c = finish(art, cell_);
    atlas_.add(name, f_ < 0 ? c.flippedX() : c);
}

void HumanoidRig::bones() {
    // An empty parent means the bone the whole rig hangs from, whose name takes no prefix because
    // it lies outside the rig. Only x follows the facing: the front thigh at x 2 lands at -2 on a
    // left-facing rig.
    auto b = [&](const std::string& n, const std::string& parent, float x, float y) {
        sb_.bone(p_ + n, parent.empty() ? parent_ : p_ + parent, f_ * x * s_, y * s_);
    };
    // Each position is relative to the parent, and parents are listed before their children. From
    // hips at 42 the knee is at 42 - 18 = 24 and the shin bone hangs from there; the shoulder is
    // at 42 + 22 = 64.
    b(kBase, "", 0, 42);
    b("thigh_back", kBase, -2, 0);
    b("shin_back", "thigh_back", 0, -18);
    b("thigh_front", kBase, 2, 0);
    b("shin_front", "thigh_front", 0, -18);
    b("torso", kBase, 0, 0);
    b("head", "torso", 1, 27);
    b("orientation", "torso", 0, 22);
    b("arm_back", "orientation", -3, 0);
    b("arm_front", "orientation", 2, -1);
    b("gun", "arm_front", 19, 1);
    b("muzzle", "gun", 0, 0);
    b("knife", "arm_back", 19, 0);
    b("jetpack", "torso", -10, 14);
    b("flame", "jetpack", 0, -13);
}

// The order runs from back to front: gear on the back, far arm and leg, torso and head, near leg,
// weapon, near arm. Moving a line changes what covers what, for instance whether the hand lies
// over the gun.
void HumanoidRig::slots(const std::string& gunSetup) {
    auto sl = [&](const std::string& n, const std::string& bone, const std::string& att) {
        sb_.slot(p_ + n, p_ + bone, att);
    };
    sl("jetpack", "jetpack", "");
    sl("flame", "flame", "");
    sl("arm_back", "arm_back", "arm");
    sl("knife", "knife", "");
    // Both thigh slots use the attachment name "thigh", and likewise both shins. skin() gives each
    // slot its own picture under that name, so clips can show or hide front and back legs alike.
    sl("thigh_back", "thigh_back", "thigh");
    sl("shin_back", "shin_back", "shin");
    sl("torso", "torso", "torso");
    sl("head", "head", "head");
    sl("thigh_front", "thigh_front", "thigh");
    sl("shin_front", "shin_front", "shin");
    sl("gun", "gun", gunSetup);
    sl("muzzle", "muzzle", "");
    sl("arm_front", "arm_front", "arm");
}

void HumanoidRig::skin(const std::string& jsonSkin, const std::string& look) {
    Palette pal = paletteFor(look);
    struct Part {
        const char* slot;
        const char* att;
        const char* pic;
        Canvas art;
        float x, y;  // centre in the bone's space, display units at cell 2
    };
    Canvas thigh = artThigh(pal), shin = artShin(pal);
    // Copied before darkening so the front leg keeps its full colour. A channel of 200 becomes 160
    // at the top of the back leg and 150 at the bottom.
    Canvas thighBack = thigh, shinBack = shin;
    thighBack.shadeVertical(0.8f, 0.75f);
    shinBack.shadeVertical(0.8f, 0.75f);
    Canvas head = artHead(pal);
    // This equals the head's height, which keeps its lower edge fixed. At cell 2 an outlined head
    // of 12 cells is 28 pixels tall; centred at 12, its bottom is at -2. With 14 cells it is 32
    // tall, centred at 14, and again ends at -2.
    float headY = 8.f + (head.height() - 8) * 1.f;  // a taller head (ears) grows upwards
    Part parts[] = {
        {"head", "head", "head", head, 0, headY},
        {"torso", "torso", "torso", artTorso(pal), 0, 13},
        {"thigh_front", "thigh", "thigh", thigh, 0, -9},
        {"thigh_back", "thigh", "thigh_back", thighBack, 0, -9},
        {"shin_front", "shin", "shin", shin, 1, -10},
        {"shin_back", "shin", "shin_back", shinBack, 1, -10},
        {"arm_front", "arm", "arm", artArm(pal, false), 10, 0},
        {"arm_back", "arm", "arm_back", artArm(pal, true), 10, 0},
    };
    for (Part& part : parts) {
        std::string r = region(look, part.pic);
        // A region already in the atlas is reused, so a look attached under several skins is
        // stored once. The attachment below is still made each time.
        if (!atlas_.has(r)) addPicture(r, part.art);
        sb_.attach(jsonSkin, p_ + part.slot, part.att, f_ * part.x * s_, part.y * s_, r);
    }
}

void HumanoidRig::weapon(const std::string& skinName, const std::string& attName, const std::string& weaponName) {
    int grip = 0;
    Canvas art = artWeapon(weaponName, grip);
    // The name carries the cell size when it isn't 2, because the same weapon at another size is a
    // different picture.
    std::string r = "weapon/" + weaponName + (cell_ != 2 ? "@" + std::to_string(cell_) : "");
    if (!atlas_.has(r)) addPicture(r, art);
    float w = (float)atlas_.width(r);
    // The extra 1 skips the outline column and cell / 2 reaches the middle of the grip cell. With
    // grip 5 and cell 2 this is 12 + 1 = 13.
    float gripX = (float)((grip + 1) * cell_ + cell_ / 2);  // picture pixels from the left
    // Attachments are placed by their centre, so this shift puts the grip on the gun bone. A
    // picture 40 wide with its grip at 13 is moved 20 - 13 = 7 forward.
    sb_.attach(skinName, p_ + "gun", attName, f_ * (w / 2.f - gripX), 2.f * s_, r);
    // The flash sits at the muzzle of this weapon.
    std::string m = "weapon/muzzle" + std::string(cell_ != 2 ? "@" + std::to_string(cell_) : "");
    if (!atlas_.has(m)) addPicture(m, artMuzzle());
    // The distance from the grip to the front end of the picture, 40 - 13 = 27 in the example
    // above. The flash starts 2 units short of it so that it overlaps the barrel instead of
    // floating ahead.
    float tip = w - gripX;
    sb_.attach(skinName, p_ + "muzzle", "muzzle_" + attName, f_ * (tip + atlas_.width(m) / 2.f - 2.f * s_),
               2.f * s_, m);
}

void HumanoidRig::gear(const std::string& skinName) {
    std::string k = "gear/knife", j = "gear/jetpack", fl = "gear/flame";
    if (!atlas_.has(k)) addPicture(k, artKnife());
    if (!atlas_.has(j)) addPicture(j, artJetpack());
    if (!atlas_.has(fl)) addPicture(fl, artFlame());
    sb_.attach(skinName, p_ + "knife", "knife", f_ * 7.f * s_, 0.f, k);
    sb_.attach(skinName, p_ + "jetpack", "jetpack", 0.f, 0.f, j);
    // The flame's centre hangs below its bone, so scaling the bone stretches the flame downwards
    // from the nozzle instead of about its own middle.
    sb_.attach(skinName, p_ + "flame", "flame", 0.f, -9.f * s_, fl);
}

// --- animation blocks ---------------------------------------------------------------------------

void HumanoidRig::mirror(SkeletonBuilder::Anim& a) const {
    if (f_ > 0) return;
    for (auto& [name, tl] : a.bones) {
        for (auto& k : tl.rotate) k.a = -k.a;
        for (auto& k : tl.translate) k.a = -k.a;
    }
}

// Parts that should be hidden are keyed too, with an empty name, so a jetpack or flame left by an
// earlier clip goes away. Gun, muzzle and knife aren't keyed here and remain the business of the
// caller.
void HumanoidRig::bodyKeys(SkeletonBuilder::Anim& a, bool legs, bool jetpack, bool flame) const {
    for (const char* s : {"thigh_front", "thigh_back"}) a.show(p_ + s, {{0.f, legs ? "thigh" : ""}});
    for (const char* s : {"shin_front", "shin_back"}) a.show(p_ + s, {{0.f, legs ? "shin" : ""}});
    a.show(p_ + "jetpack", {{0.f, jetpack ? "jetpack" : ""}});
    a.show(p_ + "flame", {{0.f, flame ? "flame" : ""}});
}

// Keys are appended from t0 on, so those already on these bones must be earlier. The span should
// be a whole multiple of a non-zero period: rounding sets only the number of keys, while the phase
// follows the real time. A span of 0.5 at period 0.5 gives one cycle and 9 keys, the last matching
// the first.
void HumanoidRig::runCycle(SkeletonBuilder::Anim& a, float period, float t0, float t1, bool swingArms) const {
    const int steps = 8;
    float span = t1 - t0;
    int cycles = std::max(1, (int)std::lround(span / period));
    int n = steps * cycles;
    auto phase = [&](float t) { return kTwoPi * (t - t0) / period; };
    auto sample = [&](const std::string& bone, auto fn) {
        auto& v = a.b(p_ + bone).rotate;
        for (int i = 0; i <= n; ++i) {
            float t = t0 + span * (float)i / (float)n;
            v.push_back({t, fn(phase(t)), 0.f, false});
        }
    };
    sample("thigh_front", [](float ph) { return 38.f * std::sin(ph); });
    sample("thigh_back", [](float ph) { return -38.f * std::sin(ph); });
    // The knee stays at -12 for half the stride and folds to -67 in the other half. The 0.7 lead
    // puts the deepest bend shortly before the thigh is furthest back, so the foot lifts early in
    // the swing.
    sample("shin_front", [](float ph) { return -12.f - 55.f * clamp01(-std::sin(ph + 0.7f)); });
    sample("shin_back", [](float ph) { return -12.f - 55.f * clamp01(std::sin(ph + 0.7f)); });
    sample("torso", [](float ph) { return -8.f + 1.5f * std::sin(2.f * ph); });
    // The head is a child of the torso and its rock is the exact opposite, so the sum stays at -8
    // + 5 = -3 and the gaze is steady.
    sample("head", [](float ph) { return 5.f - 1.5f * std::sin(2.f * ph); });
    if (swingArms) {
        // Each arm swings against the leg on its own side: the front arm is at -145 when the front
        // thigh is at 38.
        sample("arm_front", [](float ph) { return -100.f - 45.f * std::sin(ph); });
        sample("arm_back", [](float ph) { return -100.f + 45.f * std::sin(ph); });
    } else {
        // Both arms move by the same small amount at the same time, so the hands keep their places
        // on the weapon.
        sample("arm_front", [](float ph) { return 2.f * std::sin(2.f * ph); });
        sample("arm_back", [](float ph) { return 10.f + 2.f * std::sin(2.f * ph); });
    }
    auto& tr = a.b(p_ + kBase).translate;
    for (int i = 0; i <= n; ++i) {
        float t = t0 + span * (float)i / (float)n;
        // The absolute cosine gives two rises per stride. The hips are at +0.5 when the legs pass
        // each other and at -2 when they are spread widest, where the feet reach less far down.
        tr.push_back({t, 0.f, (-2.f + 2.5f * std::fabs(std::cos(phase(t)))) * s_, false});
    }
}

}  // namespace skelgen
