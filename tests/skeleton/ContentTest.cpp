// The generated skeletons: every skeleton the game loads exists with the
// bones, skins and animations the game asks for by name, draws only regions
// its atlas has, and the hero hangs where the helicopter's ladder ends.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <rapidjson/document.h>

#include "SkeletonDataCache.h"
#include "SkeletonNode.h"
#include "SkeletonTestUtil.h"
#include "base/Ref.h"
#include "io/FileUtils.h"

using namespace skeltest;

namespace {

/// Names the game data asks the skeletons for.
struct DataNames {
    // Names are kept without repeats, in the order first met. Heroes and weapons feed the
    // expectations for "sprinta", humans those for "ennemi", walkers and flyers the two robots,
    // boxes "box".
    std::vector<std::string> weapons, heroSkins, humanSkins, humanWeapons, walkerSkins, flyerSkins, boxSkins;
};

// Skips the empty string as well as repeats. The lookups below return "" for a field that is
// absent or not a string, so callers can pass their result straight in.
void addUnique(std::vector<std::string>& v, const std::string& s) {
    if (!s.empty() && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

// Starts from the fixed names and adds those found in the source game data. If that file is absent
// or does not parse, the fixed names alone come back and no failure is raised here, so the tests
// then ask for less.
DataNames readDataNames() {
    DataNames n;
    // Names fixed by the game itself.
    n.weapons = {"gun", "kalash", "pompe", "gatline", "grenadelauncher", "rocket"};
    n.heroSkins = {"the_predator", "robocop", "batman"};
    n.boxSkins = {"weapons"};
    std::ifstream f(std::string(RR_SOURCE_ASSETS) + "/gamedata.json");
    std::string text, line;
    // The JSON parser is run without comment support, so a line holding "//" anywhere is dropped
    // whole, including any data before the slashes. Keep data and comments on separate lines. Line
    // ends are dropped too, which JSON does not mind between tokens.
    while (std::getline(f, line))
        if (line.find("//") == std::string::npos) text += line;
    rapidjson::Document d;
    d.Parse(text.c_str());
    // A file that could not be opened leaves the text empty, which is a parse error, so it leaves
    // by this return too.
    if (d.HasParseError() || !d.IsObject()) return n;
    // The object check comes first because RapidJSON's HasMember may only be called on an object.
    auto str = [](const rapidjson::Value& v, const char* k) -> std::string {
        return v.IsObject() && v.HasMember(k) && v[k].IsString() ? v[k].GetString() : "";
    };
    // Returns -1 for a missing or non-integer field, which matches none of the types tested below,
    // so such an entry adds no names.
    auto integer = [](const rapidjson::Value& v, const char* k) {
        return v.IsObject() && v.HasMember(k) && v[k].IsInt() ? v[k].GetInt() : -1;
    };
    if (d.HasMember("player")) {
        addUnique(n.heroSkins, str(d["player"], "skin"));
        if (d["player"].HasMember("weapons") && d["player"]["weapons"].IsArray())
            for (auto& w : d["player"]["weapons"].GetArray()) addUnique(n.weapons, str(w, "weapon"));
    }
    if (d.HasMember("rewards") && d["rewards"].IsArray())
        for (auto& r : d["rewards"].GetArray())
            if (integer(r, "type") == 0) addUnique(n.heroSkins, str(r, "skin"));
    if (d.HasMember("ennemis") && d["ennemis"].IsObject())
        for (auto& m : d["ennemis"].GetObject()) {
            // Types 1 and 4 share one skeleton and are the ones whose weapon matters: a type 4
            // entry with weapon "gun" makes "ennemi" need the animation "shoot_gun". Other types
            // than 1 to 4 add nothing.
            int t = integer(m.value, "type");
            if (t == 1 || t == 4) {
                addUnique(n.humanSkins, str(m.value, "skin"));
                addUnique(n.humanWeapons, str(m.value, "weapon"));
            }
            if (t == 2) addUnique(n.walkerSkins, str(m.value, "skin"));
            if (t == 3) addUnique(n.flyerSkins, str(m.value, "skin"));
        }
    if (d.HasMember("boxes") && d["boxes"].IsObject())
        for (auto& m : d["boxes"].GetObject()) addUnique(n.boxSkins, str(m.value, "skin"));
    return n;
}

// What one skeleton must contain. An empty list means nothing is asked of that kind, not that the
// skeleton must have none.
struct Expect {
    std::string name;   ///< file is name + ".json"
    std::string atlas;
    float scale;
    std::vector<std::string> animations, bones, skins;
};

// Joins fixed names with those built from the game data, so a new weapon or skin in the data is
// checked without editing this table. A new skeleton needs a row here.
std::vector<Expect> expectations() {
    DataNames n = readDataNames();
    Expect hero{"sprinta", "elements.atlas", 0.1f,
                {"slice", "on_ladder_loop", "jump_up", "jump_down", "jump_end", "death_bullets", "climb", "run",
                 "moto_drive", "moto_shoot", "jeep_drive", "jetpack_fly_begin", "jetpack_fly_up", "jetpack_fly_down",
                 "jetpack_run", "run_gun"},
                {"orientation", "sprinta_base"},
                n.heroSkins};
    // Each weapon asks for three animations: "rocket" gives "run_rocket", "shoot_rocket_front" and
    // "jetpack_run_rocket".
    for (const std::string& w : n.weapons) {
        hero.animations.push_back("run_" + w);
        hero.animations.push_back("shoot_" + w + "_front");
        hero.animations.push_back("jetpack_run_" + w);
    }
    Expect human{"ennemi", "elements.atlas", 0.1f, {"run", "stand", "die", "die_02", "hit"}, {}, n.humanSkins};
    for (const std::string& w : n.humanWeapons) human.animations.push_back("shoot_" + w);
    return {
        {"skeleton", "skeleton.atlas", 1.f, {"intro"}, {}, {}},
        hero,
        {"rotorik", "elements.atlas", 0.1f, {"loop", "out"}, {}, {}},
        {"moto", "elements.atlas", 0.1f, {"jump_start", "jump_inAir", "jump_end", "drive"}, {"moto"}, {}},
        {"jeep", "elements.atlas", 0.1f, {"drive"}, {}, {}},
        human,
        {"robot_gun_walk", "elements.atlas", 0.2f, {"walk", "stand", "shoot", "hit"}, {}, n.walkerSkins},
        {"robot_gun_fly", "elements.atlas", 0.2f, {"fly_front", "fly_up", "shoot", "hit"}, {}, n.flyerSkins},
        {"box", "elements.atlas", 0.1f, {"animation"}, {}, n.boxSkins},
    };
}

// Search paths and the skeleton cache are shared by the whole process, so each test sets them up
// afresh and puts them back. The paths must be set before the file check, which looks up a bare
// file name. A skip in SetUp skips the test body, but TearDown still runs.
struct Content : ::testing::Test {
    void SetUp() override {
        eng::FileUtils::getInstance().setSearchPaths({std::string(RR_GENERATED_ASSETS) + "/"});
        skel::SkeletonDataCache::getInstance().clear();
        if (!eng::FileUtils::getInstance().isFileExist("elements.atlas"))
            GTEST_SKIP() << "no generated skeletons in " << RR_GENERATED_ASSETS;
    }
    void TearDown() override {
        // The pool is drained before the cache is cleared, so pooled objects are released while
        // the cached data is still there.
        eng::AutoreleasePool::getInstance().drain();
        skel::SkeletonDataCache::getInstance().clear();
        eng::FileUtils::getInstance().setSearchPaths({});
    }
};

}  // namespace

TEST_F(Content, EverySkeletonLoadsWithWhatTheGameNames) {
    for (const Expect& e : expectations()) {
        SCOPED_TRACE(e.name);
        LogCapture log;  // no line: nothing missing, no attachment without its region
        skel::SkeletonNode* node = skel::SkeletonNode::create(e.name + ".json", e.atlas, e.scale);
        ASSERT_TRUE(node->hasData());
        // Checked before any animation or skin is set, so it covers loading alone. The message,
        // with its front(), is evaluated only on failure, when there is a line to show.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        const skel::SkeletonData& data = *node->getData();
        ASSERT_TRUE(data.atlas);
        for (const skel::AtlasPage& p : data.atlas->getPages()) EXPECT_NE(p.texture, nullptr) << p.path;
        for (const std::string& a : e.animations) {
            const skel::Animation* anim = data.findAnimation(a);
            ASSERT_NE(anim, nullptr) << "animation " << a;
            EXPECT_GT(anim->duration, 0.f) << a;
            EXPECT_NE(node->setAnimation(0, a, false), nullptr);
            // Measured halfway through: a 2 s animation is posed at 1 s. Each animation replaces
            // the last on track 0, and the skins are tried only afterwards, so the bounds are
            // those of the skin the node starts with.
            node->update(anim->duration * 0.5f);
            EXPECT_GT(node->getSkeletonBounds().size.width, 0.f) << a << " shows nothing";
        }
        for (const std::string& b : e.bones) EXPECT_NE(node->findBone(b), nullptr) << "bone " << b;
        for (const std::string& s : e.skins) EXPECT_TRUE(node->setSkin(s)) << "skin " << s;
        // Goes through every skin in the data, not just those the game names.
        for (const skel::Skin& skin : data.skins)
            for (const auto& entry : skin.entries)
                EXPECT_NE(entry.attachment.region, nullptr) << skin.name << "/" << entry.attachment.name;
    }
}

TEST_F(Content, SizesFitTheGame) {
    // The hero stands 64 to 90 units tall (blocks are 64); the intro lasts about 4 s.
    skel::SkeletonNode* hero = skel::SkeletonNode::create("sprinta.json", "elements.atlas", 0.1f);
    ASSERT_TRUE(hero->hasData());
    hero->setAnimation(0, "run_gun", true);
    // A step of zero time poses the skeleton at the start of the animation, so the bounds below
    // are of that pose.
    hero->update(0.f);
    eng::Rect b = hero->getSkeletonBounds();
    EXPECT_GE(b.size.height, 64.f);
    EXPECT_LE(b.size.height, 90.f);
    EXPECT_NEAR(b.getMinY(), 0.f, 4.f);  // standing on the skeleton's origin

    skel::SkeletonNode* intro = skel::SkeletonNode::create("skeleton.json", "skeleton.atlas", 1.f);
    ASSERT_TRUE(intro->hasData());
    const skel::Animation* a = intro->getData()->findAnimation("intro");
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->duration, 3.8f);
    EXPECT_LE(a->duration, 5.f);
}

TEST_F(Content, TheHeroHangsFromTheLadder) {
    // The title puts the helicopter's body 2 left of the hero's body; the hero's skeleton sits 25 below
    // his body. His raised hands must be near the ladder's lowest rung.
    skel::SkeletonNode* hero = skel::SkeletonNode::create("sprinta.json", "elements.atlas", 0.1f);
    skel::SkeletonNode* copter = skel::SkeletonNode::create("rotorik.json", "elements.atlas", 0.1f);
    // The copter stays where it was created, so this offset alone carries the distance between the
    // two: 2 to the right, 25 down.
    hero->setPosition(2.f, -25.f);
    hero->setAnimation(0, "on_ladder_loop", true);
    copter->setAnimation(0, "loop", true);
    hero->update(0.f);
    copter->update(0.f);
    skel::Slot* arm = hero->findSlot("arm_front");
    skel::Slot* ladder = copter->findSlot("ladder");
    ASSERT_TRUE(arm && ladder && arm->getAttachment() && ladder->getAttachment());
    // The hand is taken as the far end of the arm's picture, half its width from the centre along
    // its own x axis: a picture 80 wide gives the local point (40, 0). The rung is likewise the
    // middle of the ladder picture's bottom edge.
    float half = arm->getAttachment()->width * 0.5f;
    eng::Vec2 hand = hero->getSlotToWorldTransform(*arm).apply({half, 0.f});
    eng::Vec2 rung = copter->getSlotToWorldTransform(*ladder).apply({0.f, -ladder->getAttachment()->height * 0.5f});
    EXPECT_NEAR(hand.x, rung.x, 8.f);
    EXPECT_NEAR(hand.y, rung.y, 10.f);
}

TEST(SkeletonGenerator, WritesTheSameBytesEveryRun) {
    // The generator is built beside the generated assets: <build>/tools/skelgen/skelgen.
    std::string exe = std::string(RR_GENERATED_ASSETS) + "/../tools/skelgen/skelgen";
    if (!std::ifstream(exe)) GTEST_SKIP() << "no generator at " << exe;
    TempDir a, b;
    std::string data = std::string(RR_SOURCE_ASSETS) + "/gamedata.json";
    // Two runs with the same data into separate directories, so neither can see the other's
    // output.
    for (const TempDir* d : {&a, &b}) {
        std::string cmd = "'" + exe + "' --out '" + d->path.string() + "' --data '" + data + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(a.path)) {
        auto read = [](const std::filesystem::path& p) {
            std::ifstream f(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(f), {});
        };
        std::string other = read(b.path / entry.path().filename());
        // A file absent from the second run reads as an empty string, so this catches it, as well
        // as files written empty.
        EXPECT_FALSE(other.empty()) << entry.path().filename();
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole pictures into the test
        // log.
        EXPECT_TRUE(read(entry.path()) == other) << entry.path().filename() << " differs";
        ++files;
    }
    // Without the count, a generator that wrote nothing would pass, as the loop would have no
    // files to compare. It changes whenever a skeleton or atlas is added.
    EXPECT_EQ(files, 13);  // 9 skeletons, 2 atlases, 2 pictures
}
