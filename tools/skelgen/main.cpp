// skelgen: draws the game's skeletons and writes them as skeleton JSON with
// their atlases.
//
//   skelgen --out DIR [--data gamedata.json]
//
// Writes into DIR: "skeleton.json" + "skeleton.atlas" + "skeleton.png" (the
// intro) and, on the shared atlas "elements.atlas" + "elements.png":
// "sprinta.json", "rotorik.json", "moto.json", "jeep.json", "ennemi.json",
// "robot_gun_walk.json", "robot_gun_fly.json", "box.json". The game data
// names the weapons and skins to provide; without it the defaults below are
// used. Output is the same, byte for byte, for the same input.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "Content.h"

using namespace skelgen;

namespace {

// Turns the command line into a set of content names, builds eight skeletons over one shared atlas
// and the intro over its own, and writes them. readNames() gathers names from the game data
// through addUnique(), which skips empty strings and duplicates and keeps the order of first
// sight; the builders receive the lists in that order. The eight skeletons are built before the
// shared atlas is written, since building them is what fills it. The first failed write ends the
// program.
void addUnique(std::vector<std::string>& v, const std::string& s) {
    if (!s.empty() && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

// Used whole when no game data can be read, and list by list to fill gaps when it can. Its weapons
// are added in either case.
ContentNames defaultNames() {
    ContentNames n;
    n.weapons = {"gun", "kalash", "pompe", "gatline", "grenadelauncher", "rocket"};
    n.heroSkins = {"sprinta", "the_predator", "robocop", "batman"};
    n.enemyHumanSkins = {"soldier", "kamikaze"};
    n.enemyWeapons = {"gun"};
    n.walkerSkins = {"walker"};
    n.flyerSkins = {"drone"};
    n.boxSkins = {"life", "weapons", "vehicle", "gun", "kalash", "pompe", "gatline", "grenadelauncher", "rocket"};
    return n;
}

/// Reads the names from the game data (lines holding "//" are comments). Missing parts keep the defaults.
ContentNames readNames(const std::string& path) {
    ContentNames d = defaultNames();
    if (path.empty()) return d;
    std::ifstream f(path);
    if (!f) {
        std::fprintf(stderr, "skelgen: cannot read %s, using default names\n", path.c_str());
        return d;
    }
    std::string text, line;
    // A line with "//" anywhere goes out whole, data included, so a value must not share its line
    // with one. Line breaks are dropped too, which JSON allows between tokens.
    while (std::getline(f, line))
        if (line.find("//") == std::string::npos) text += line;
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        std::fprintf(stderr, "skelgen: %s does not parse, using default names\n", path.c_str());
        return d;
    }
    ContentNames n;
    // Gives "" for a non-object, a missing key or a value that is not a string; addUnique() then
    // ignores it, so the calls below need no checks.
    auto str = [](const rapidjson::Value& v, const char* k) -> std::string {
        if (!v.IsObject()) return "";
        auto it = v.FindMember(k);
        return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
    };
    // The -1 matches none of the types tested below, so an entry without a whole-number type is
    // skipped.
    auto integer = [](const rapidjson::Value& v, const char* k) -> int {
        if (!v.IsObject()) return -1;
        auto it = v.FindMember(k);
        return it != v.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : -1;
    };
    if (doc.HasMember("player") && doc["player"].IsObject()) {
        const auto& p = doc["player"];
        addUnique(n.heroSkins, str(p, "skin"));
        if (p.HasMember("weapons") && p["weapons"].IsArray())
            for (const auto& w : p["weapons"].GetArray()) addUnique(n.weapons, str(w, "weapon"));
    }
    if (doc.HasMember("rewards") && doc["rewards"].IsArray())
        for (const auto& r : doc["rewards"].GetArray())
            if (integer(r, "type") == 0) addUnique(n.heroSkins, str(r, "skin"));
    if (doc.HasMember("ennemis") && doc["ennemis"].IsObject())
        for (auto& m : doc["ennemis"].GetObject()) {
            int type = integer(m.value, "type");
            std::string skin = str(m.value, "skin");
            // Types 1 and 4 are human enemies with a weapon to provide; 2 and 3 are the walking
            // and flying robots, whose weapon is not read. Other types add nothing.
            if (type == 1 || type == 4) {
                addUnique(n.enemyHumanSkins, skin);
                addUnique(n.enemyWeapons, str(m.value, "weapon"));
            } else if (type == 2) {
                addUnique(n.walkerSkins, skin);
            } else if (type == 3) {
                addUnique(n.flyerSkins, skin);
            }
        }
    if (doc.HasMember("boxes") && doc["boxes"].IsObject())
        for (auto& m : doc["boxes"].GetObject()) addUnique(n.boxSkins, str(m.value, "skin"));
    // The skins the game itself names, and the weapon names boxes and vehicles use.
    for (const char* s : {"the_predator", "robocop", "batman"}) addUnique(n.heroSkins, s);
    // Added after the file's own names, so those keep the front places. Weapons and box skins
    // therefore cannot be empty and need no fallback below.
    for (const std::string& w : d.weapons) addUnique(n.weapons, w);
    addUnique(n.boxSkins, "weapons");
    // Fills one list on its own: data with walkers and no flyers keeps its walkers and gets
    // "drone".
    auto orDefault = [](std::vector<std::string>& v, const std::vector<std::string>& def) {
        if (v.empty()) v = def;
    };
    orDefault(n.heroSkins, d.heroSkins);
    orDefault(n.enemyHumanSkins, d.enemyHumanSkins);
    orDefault(n.enemyWeapons, d.enemyWeapons);
    orDefault(n.walkerSkins, d.walkerSkins);
    orDefault(n.flyerSkins, d.flyerSkins);
    return n;
}

}  // namespace

// Returns 2 for bad arguments and 1 for a failed write. Unreadable game data is no failure: the
// run goes on with the default names.
int main(int argc, char** argv) {
    std::string out, data;
    for (int i = 1; i < argc; ++i) {
        // An option at the very end has no value, fails the i + 1 test and falls through to the
        // usage text. A repeated option keeps its last value.
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) data = argv[++i];
        else {
            std::fprintf(stderr, "usage: skelgen --out DIR [--data gamedata.json]\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: skelgen --out DIR [--data gamedata.json]\n");
        return 2;
    }
    ContentNames names = readNames(data);
    std::string error;

    AtlasBuilder elements;
    struct Out {
        const char* file;
        SkeletonBuilder sb;
    };
    std::vector<Out> skeletons;
    skeletons.push_back({"sprinta.json", buildHero(elements, names)});
    skeletons.push_back({"ennemi.json", buildEnemy(elements, names)});
    skeletons.push_back({"robot_gun_walk.json", buildRobot(elements, names, false)});
    skeletons.push_back({"robot_gun_fly.json", buildRobot(elements, names, true)});
    skeletons.push_back({"moto.json", buildMoto(elements)});
    skeletons.push_back({"jeep.json", buildJeep(elements)});
    skeletons.push_back({"rotorik.json", buildCopter(elements)});
    skeletons.push_back({"box.json", buildBox(elements, names)});
    if (!elements.write(out, "elements", true, error)) {
        std::fprintf(stderr, "skelgen: %s\n", error.c_str());
        return 1;
    }
    for (const Out& o : skeletons)
        if (!o.sb.write(out + "/" + o.file, error)) {
            std::fprintf(stderr, "skelgen: %s\n", error.c_str());
            return 1;
        }

    AtlasBuilder introAtlas;
    SkeletonBuilder intro = buildIntro(introAtlas);
    // The || stops at the first failure, so error holds that one's message and the skeleton is not
    // written when its atlas failed.
    if (!introAtlas.write(out, "skeleton", true, error) || !intro.write(out + "/skeleton.json", error)) {
        std::fprintf(stderr, "skelgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
