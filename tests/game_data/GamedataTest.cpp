/*
 * Feeds small JSON texts to the Gamedata singleton and checks what its sections hold, including
 * the defaults given for missing or wrongly typed values. load() replaces the singleton's data,
 * and the section getters then return a pointer, or null where the section is missing or has the
 * wrong JSON type. The static functions of JsonHelper, LevelsData and the comment filter are also
 * called directly. The last test loads the shipped gamedata.json and checks that its sections
 * agree with each other and with the asset files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "TestSupport.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "data/JsonHelper.h"
#include "data/LevelsData.h"
#include "data/ObjectsData.h"
#include "data/PlayerData.h"
#include "data/ShootPatternData.h"
#include "io/FileUtils.h"
#include "progression/Reward.h"
#include "progression/RewardsData.h"

namespace {

using testsupport::LogCapture;

// The singleton keeps its data from one test to the next, so a test that reads sections loads its
// own text first and asks for the section pointers again after another load.
Gamedata* load(const std::string& text) {
    Gamedata::getInstance()->initFromText(text);
    return Gamedata::getInstance();
}

// Parses the text as it stands, without the comment filter. A rapidjson Document can be moved but
// not copied and owns the memory of its values, so the caller must keep it while reading from
// them.
rapidjson::Document parse(const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    return doc;
}

TEST(GamedataFilter, JoinsLinesWithoutSeparatorAndDropsLinesWithSlashes) {
    // "12" and "34" on two kept lines become 1234; the line with an address
    // inside a string goes away with its trailing comma.
    const std::string text =
        "{\n"
        "// a comment line\n"
        "\"gameplay\": { \"gameplay_type\": 12\n"
        "34,\n"
        "\"saveVersion\": \"see https://example.org\",\n"
        "\"maxCombo\": 5 }\n"
        "}\n";
    // The comma after 34 now stands directly before maxCombo, so the joined text is still valid
    // JSON although a whole member was taken out.
    EXPECT_EQ("{\"gameplay\": { \"gameplay_type\": 1234,\"maxCombo\": 5 }}",
              Gamedata::filterCommentLines(text));
    const GameplayData* gameplay = load(text)->getGameplayData();
    ASSERT_NE(nullptr, gameplay);
    EXPECT_EQ(1234, gameplay->getGameplayType());
    EXPECT_EQ("", gameplay->getSaveVersion());
    EXPECT_EQ(5, gameplay->getMaxCombo());
}

TEST(GamedataLoader, SyntaxErrorLogsAndLeavesEverySectionNull) {
    // Valid data goes in first, so that the null sections below prove a failed load discards the
    // old data and does not merely leave it in place.
    load("{\"gameplay\": {\"maxCombo\": 5}}");
    LogCapture log;
    // The comma before the closing brace is the syntax error; rapidjson rejects it under its
    // default flags.
    Gamedata* data = load("{\"gameplay\": {\"maxCombo\": 5,}}");
    EXPECT_TRUE(log.contains("parse error "));
    EXPECT_EQ(nullptr, data->getGameplayData());
    EXPECT_EQ(nullptr, data->getPlayerData());
    // The flag tells that a load has taken place, not that it succeeded, so callers still have to
    // check the section pointers.
    EXPECT_TRUE(data->isLoaded());
}

TEST(GamedataLoader, EmptyTextAndNonObjectRootGiveNullSections) {
    // An empty text is a parse error, while the array below parses well but has no members to look
    // sections up in. Both end with null sections.
    EXPECT_EQ(nullptr, load("")->getGameplayData());
    EXPECT_EQ(nullptr, load("[1, 2]")->getLevelsData());
}

TEST(GamedataLoader, SectionOfWrongTypeIsNullOthersLoad) {
    // Rewards must be an array, so the empty object is the wrong type there, while the other
    // sections tested here must be objects. The unknown member is ignored.
    Gamedata* data = load(
        "{\"gameplay\": [1], \"levels\": {\"1\": [\"levels/a.tmx\"]}, \"player\": \"no\","
        " \"ennemis\": 3, \"boxes\": {\"301\": {\"skin\": \"life\"}}, \"rewards\": {},"
        " \"unknown\": {}}");
    EXPECT_EQ(nullptr, data->getGameplayData());
    EXPECT_EQ(nullptr, data->getPlayerData());
    EXPECT_EQ(nullptr, data->getEnnemisData());
    EXPECT_EQ(nullptr, data->getRewardsData());
    ASSERT_NE(nullptr, data->getLevelsData());
    ASSERT_NE(nullptr, data->getBoxesData());
    EXPECT_EQ("life", data->getBoxesData()->getObjectData(301)->getSkin());
}

TEST(JsonHelper, IntegerIsNotARealAndFallbacksApply) {
    // rapidjson stores 2 as an integer but 2.0 and 1e2 as doubles, and 9999999999 exceeds the int
    // maximum of 2147483647. The helper does not convert between the two kinds: a value of the
    // other kind gives the fallback -1, just like a missing key.
    auto doc = parse(R"({"i": 2, "r": 2.0, "e": 1e2, "s": "txt", "big": 9999999999, "b": true})");
    EXPECT_EQ(2, JsonHelper::getInt(doc, "i"));
    EXPECT_EQ(-1, JsonHelper::getInt(doc, "r"));
    EXPECT_EQ(-1, JsonHelper::getInt(doc, "big"));
    EXPECT_EQ(-1, JsonHelper::getInt(doc, "missing"));
    EXPECT_FLOAT_EQ(-1.f, JsonHelper::getFloat(doc, "i"));
    EXPECT_FLOAT_EQ(2.f, JsonHelper::getFloat(doc, "r"));
    EXPECT_FLOAT_EQ(100.f, JsonHelper::getFloat(doc, "e"));
    EXPECT_FLOAT_EQ(-1.f, JsonHelper::getFloat(doc, "b"));
    EXPECT_EQ("txt", JsonHelper::getString(doc, "s"));
    EXPECT_EQ("", JsonHelper::getString(doc, "i"));
    EXPECT_EQ("", JsonHelper::getString(doc["s"], "s"));  // not an object
    // The overload without a key reads the value itself, which is how the strings inside an array
    // can be read.
    EXPECT_EQ("txt", JsonHelper::getString(doc["s"]));
}

TEST(GameplayData, RealKeysIgnoreIntegersAndSaveKeyAppendsVersion) {
    // Two defaults are at work for reals written as integers: camera_friction stays at 0, while
    // comboTimeout takes the helper's -1. The rule also works the other way round, so rewardCost
    // 10.0 is not accepted as an int and reads as -1.
    const GameplayData* g = load(
        "{\"gameplay\": {\"camera_friction\": 1, \"camera_force_coef\": 0.5, \"comboTimeout\": 2,"
        " \"camera_offsetX\": -3.5, \"saveVersion\": \"v7\", \"rewardCost\": 10.0}}")->getGameplayData();
    ASSERT_NE(nullptr, g);
    EXPECT_FLOAT_EQ(0.f, g->getFriction());
    EXPECT_FLOAT_EQ(0.5f, g->getDistanceForceCoef());
    EXPECT_FLOAT_EQ(-1.f, g->getComboTimeout());
    EXPECT_FLOAT_EQ(-3.5f, g->getOffset().x);
    EXPECT_EQ(-1, g->getRewardCost());
    EXPECT_EQ(-1, g->getMaxCombo());
    // The version is appended to the name with no separator, so a new saveVersion moves the saved
    // values to new keys.
    EXPECT_EQ("coinsv7", g->getSaveKey("coins"));

    // The same two keys written with a decimal point are accepted, which shows that the notation
    // alone made the difference above.
    g = load("{\"gameplay\": {\"camera_friction\": 1.0, \"comboTimeout\": 2.0}}")->getGameplayData();
    EXPECT_FLOAT_EQ(1.f, g->getFriction());
    EXPECT_FLOAT_EQ(2.f, g->getComboTimeout());
}

TEST(LevelsData, KeysGiveKindAndDifficulty) {
    struct Case {
        const char* key;
        int kind;
        int difficulty;
    };
    // The kind comes from a word found anywhere in the key, and jetpack wins over car even when
    // car stands first. The difficulty is the leading decimal number: blanks before it are
    // skipped, "010" gives 10 and not the octal 8, and a key that starts with a letter gives 0.
    const Case cases[] = {{"3", 0, 3},     {"jetpack", 1, 0}, {"2car", 3, 2},  {" 4", 0, 4},
                          {"x5", 0, 0},    {"1jetpack", 1, 1}, {"010", 0, 10}, {"car_jetpack", 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, LevelsData::kindFromKey(c.key)) << c.key;
        EXPECT_EQ(c.difficulty, LevelsData::difficultyFromKey(c.key)) << c.key;
    }

    const LevelsData* levels = load(
        "{\"levels\": {\"3\": [\"levels/a.tmx\", \"levels/b.tmx\"], \"jetpack\": [\"levels/j.tmx\"],"
        " \"2car\": [\"levels/c.tmx\"], \"03\": [\"levels/a.tmx\"]}}")->getLevelsData();
    ASSERT_NE(nullptr, levels);
    // Lists are stored by kind and then by difficulty, so "2car" is found under kind 3, difficulty
    // 2.
    const auto& byKind = levels->getLevelsByVehicle();
    EXPECT_EQ(std::vector<std::string>({"levels/a.tmx"}), byKind.at(0).at(3));  // "03" replaced "3"
    EXPECT_EQ(std::vector<std::string>({"levels/j.tmx"}), byKind.at(1).at(0));
    EXPECT_EQ(std::vector<std::string>({"levels/c.tmx"}), byKind.at(3).at(2));
    EXPECT_EQ(3, levels->getMaxDifficulty(0));
    EXPECT_EQ(2, levels->getMaxDifficulty(3));
    // A kind without any list reports 0, the same as a kind whose single list has difficulty 0, so
    // the result alone does not tell whether levels exist.
    EXPECT_EQ(0, levels->getMaxDifficulty(2));
    // Every name of every list, duplicates kept.
    EXPECT_EQ(std::vector<std::string>(
                  {"levels/a.tmx", "levels/b.tmx", "levels/j.tmx", "levels/c.tmx", "levels/a.tmx"}),
              levels->getLevelNames());
}

TEST(LevelsData, UnsafeNamesAreRefused) {
    LogCapture log;
    // Three entries are refused for different reasons: an absolute path, a path that climbs out
    // with "..", and a value that is no string. The rest of the list is still loaded.
    const LevelsData* levels = load(
        "{\"levels\": {\"1\": [\"/etc/passwd\", \"../x.tmx\", 5, \"levels/ok.tmx\"]}}")->getLevelsData();
    EXPECT_EQ(std::vector<std::string>({"levels/ok.tmx"}), levels->getLevelNames());
    EXPECT_TRUE(log.contains("/etc/passwd"));
}

TEST(LevelsData, DifficultyDrawIsUniformThenClamped) {
    // Highest kind-0 difficulty 3; asking for 5 draws 1..5 and clamps, so
    // difficulty 3 comes three times in five.
    const LevelsData* levels = load(
        "{\"levels\": {\"1\": [\"levels/d1.tmx\"], \"2\": [\"levels/d2.tmx\"],"
        " \"3\": [\"levels/d3.tmx\"]}}")->getLevelsData();
    std::map<std::string, int> seen;
    // The fixed seed makes the counts the same on each run with the same generator.
    srand48(1234);
    const int draws = 5000;
    for (int i = 0; i < draws; ++i) {
        const std::string* name = levels->getRandomLevelForDifficulty(0, 5);
        ASSERT_NE(nullptr, name);
        ++seen[*name];
    }
    // The tolerance is wide for 5000 draws: the standard deviation of a 0.2 share is about 0.006,
    // so 0.03 is some five times that. Draws 3, 4 and 5 all end at difficulty 3, which gives 0.6.
    EXPECT_NEAR(0.2, seen["levels/d1.tmx"] / double(draws), 0.03);
    EXPECT_NEAR(0.2, seen["levels/d2.tmx"] / double(draws), 0.03);
    EXPECT_NEAR(0.6, seen["levels/d3.tmx"] / double(draws), 0.03);

    // The draw is exactly lrand48() % d + 1 followed by the list draw.
    srand48(99);
    const long r1 = lrand48();
    lrand48();
    // Seeding again with 99 restarts the sequence, so the call below sees r1 as its first number.
    // Each list holds a single name, so the difficulty draw alone decides: an even r1 gives 0 + 1
    // = 1, an odd one gives 2.
    srand48(99);
    const std::string* name = levels->getRandomLevelForDifficulty(0, 2);
    EXPECT_EQ(r1 % 2 == 0 ? "levels/d1.tmx" : "levels/d2.tmx", *name);
}

TEST(LevelsData, DifficultyZeroAndMissingListsGiveNull) {
    const LevelsData* levels =
        load("{\"levels\": {\"1\": [\"levels/d1.tmx\"], \"jetpack\": []}}")->getLevelsData();
    EXPECT_EQ(nullptr, levels->getRandomLevelForDifficulty(0, 0));   // no kind-0 difficulty-0 list
    EXPECT_EQ(nullptr, levels->getRandomLevelForDifficulty(1, 0));   // empty jetpack list
    EXPECT_EQ(nullptr, levels->getRandomLevelForDifficulty(2, 3));   // bike has no lists
    EXPECT_EQ(nullptr, levels->getRandomLevelForDifficulty(0, -1));
    // The empty jetpack list adds nothing to choose from, so the one remaining name must come out.
    ASSERT_NE(nullptr, levels->getRandomLevel());
    EXPECT_EQ("levels/d1.tmx", *levels->getRandomLevel());

    // Difficulty 0 is a real list key: the same request that gave null above now finds the "0"
    // list.
    levels = load("{\"levels\": {\"0\": [\"levels/z.tmx\"], \"1\": []}}")->getLevelsData();
    ASSERT_NE(nullptr, levels->getRandomLevelForDifficulty(0, 0));
    EXPECT_EQ("levels/z.tmx", *levels->getRandomLevelForDifficulty(0, 0));

    // An empty section object still gives a LevelsData, so callers must check the returned name as
    // well as the section.
    levels = load("{\"levels\": {}}")->getLevelsData();
    EXPECT_EQ(nullptr, levels->getRandomLevel());
}

TEST(PlayerData, FieldsWeaponsAndIds) {
    // The values mix integers and reals on purpose: an int field written as 5.0 falls back to -1,
    // a float field written as 20 stays at 0, and autoClimb 2 counts as true.
    const PlayerData* p = load(R"({"player": {
        "runningForce": 18.0, "maxRunningSpeed": 20, "jumpForceX": 1.5, "jumpForceY": 400.0,
        "initialLife": 3, "maxLives": 5.0, "autoClimb": 2, "skin": "sprinta", "scoreGround": 1,
        "weapons": [
            {"weapon": "gun", "gunRate": 0.25, "ammoCount": -1, "bulletsPerShot": 1, "screenShakeForce": 0.5},
            {"weapon": "pompe", "bulletsPerShot": 5, "screenShakeForce": 2},
            7,
            {"weapon": "Gatline"}
        ]}})")->getPlayerData();
    ASSERT_NE(nullptr, p);
    EXPECT_FLOAT_EQ(18.f, p->getRunningForce());
    EXPECT_FLOAT_EQ(0.f, p->getMaxRunningSpeed());  // written as an integer
    EXPECT_FLOAT_EQ(400.f, p->getJumpForce().y);
    EXPECT_EQ(3, p->getLife());
    EXPECT_EQ(-1, p->getMaxLives());
    EXPECT_TRUE(p->getAutoClimb());
    EXPECT_EQ("sprinta", p->getSkin());
    // The entry 7 is no object, yet it takes a slot. Dropping it would shift the ids and indexes
    // of the weapons after it.
    ASSERT_EQ(4, p->getWeaponsCount());

    const WeaponDescriptor& pompe = p->weaponAt(1);
    // Ids start at 1 and indexes at 0, so the weapon at index 1 has id 2.
    EXPECT_EQ(2, pompe.getId());
    EXPECT_EQ(5, pompe.getBulletsPerShot());
    // Each record starts afresh: nothing inherited from "gun".
    EXPECT_FLOAT_EQ(0.f, pompe.getGunRate());
    EXPECT_EQ(0, pompe.getAmmoCount());
    // The force is present but written as the integer 2, which gives -1, whereas the missing
    // gunRate and ammoCount stay at 0.
    EXPECT_FLOAT_EQ(-1.f, pompe.getScreenShakeForce());
    EXPECT_EQ(3, p->weaponAt(2).getId());
    EXPECT_EQ("", p->weaponAt(2).getName());

    ASSERT_NE(nullptr, p->weaponFromName("pompe"));
    EXPECT_EQ(2, p->weaponFromName("pompe")->getId());
    // Names are compared with their case: the data holds "Gatline", so the lower-case name finds
    // nothing.
    EXPECT_EQ(nullptr, p->weaponFromName("gatline"));
    EXPECT_EQ(nullptr, p->weaponFromName("laser"));
}

TEST(ObjectSections, IdsFromMemberNamesLaterReplacesEarlier) {
    // Member names become ids through their leading number, so "010" and "10" meet at 10, "7x"
    // gives 7 and "abc" gives 0. What happens on a bad entry depends on the section: boxes keep it
    // with defaults, while elements and vehicles skip an entry they have no class for.
    Gamedata* data = load(R"({
        "boxes": {"10": {"skin": "a"}, "010": {"skin": "b"}, "abc": {"skin": "c"}, "7x": {}},
        "elements": {
            "1": {"type": 1, "life": 3, "weight": 2, "score": 4, "skin": "crate"},
            "2": {"type": 2, "life": 1, "weight": 2.0, "radius": 150.0, "power": 3},
            "3": {"type": 4}, "4": {"type": 1.0}, "5": {"life": 1}},
        "ennemis": {"101": {"skin": "soldier", "type": 1, "life": 2, "weapon": "gun", "gunRate": 1,
                            "maxSpeedX": 4.0, "spottedTime": 0.5, "shootPatternType": 2}},
        "vehicles": {"1": {"upForce": 30.0, "life": 10}, "2": {"jumpForce": 9.0, "forceX": 3.0},
                     "3": {"boostTime": 1.5, "weight": 6.0}, "4": {"life": 1}, "x": {}},
        "shootPatterns": {"1": [{"count": 2, "type": 1}, {"count": 3}], "2": [], "3": {"count": 1},
                          "01": [{"count": 9, "type": 0}]}})");

    const ObjectsData* boxes = data->getBoxesData();
    ASSERT_NE(nullptr, boxes);
    EXPECT_EQ("b", boxes->getObjectData(10)->getSkin());
    EXPECT_EQ("c", boxes->getObjectData(0)->getSkin());
    EXPECT_EQ("", boxes->getObjectData(7)->getSkin());
    EXPECT_EQ(nullptr, boxes->getObjectData(301));
    std::vector<int> ids;
    // Iteration runs in ascending id order, not in the order of the text, where 10 came first.
    for (const auto& entry : *boxes) ids.push_back(entry.first);
    EXPECT_EQ(std::vector<int>({0, 7, 10}), ids);

    const ElementsData* elements = data->getElementsData();
    ASSERT_NE(nullptr, elements);
    EXPECT_EQ(2u, elements->size());  // type 4, a real type and a missing type are skipped
    const ElementData* crate = elements->getElementData(1);
    EXPECT_EQ(1, crate->getType());
    EXPECT_FLOAT_EQ(0.f, crate->getWeight());  // integer weight leaves it unset
    EXPECT_EQ(4, crate->getScore());
    EXPECT_EQ("crate", crate->getSkin());
    EXPECT_FLOAT_EQ(0.f, crate->getRadius());
    const ElementData* barrel = elements->getElementData(2);
    EXPECT_FLOAT_EQ(2.f, barrel->getWeight());
    EXPECT_FLOAT_EQ(150.f, barrel->getRadius());
    EXPECT_EQ(3, barrel->getPower());

    const EnnemiData* soldier = data->getEnnemisData()->getEnnemiData(101);
    ASSERT_NE(nullptr, soldier);
    EXPECT_EQ(101, soldier->getId());
    EXPECT_EQ("gun", soldier->getWeapon());
    EXPECT_FLOAT_EQ(0.f, soldier->getGunRate());
    EXPECT_FLOAT_EQ(4.f, soldier->getMaxSpeed().x);
    EXPECT_FLOAT_EQ(0.5f, soldier->getSpottedTime());
    EXPECT_EQ(2, soldier->getShootPatternType());

    const VehiclesData* vehicles = data->getVehiclesData();
    // Vehicles 1, 2 and 3 remain. The ids 4 and 0, the latter from "x", match no vehicle class.
    EXPECT_EQ(3u, vehicles->size());
    // The id decides the concrete class, and dynamic_cast returns null if another class was built,
    // which the assertion then catches.
    auto* jetpack = dynamic_cast<const FlyVehicleData*>(vehicles->getVehicleData(1));
    ASSERT_NE(nullptr, jetpack);
    EXPECT_FLOAT_EQ(30.f, jetpack->getUpForce());
    EXPECT_EQ(10, jetpack->getLife());
    auto* bike = dynamic_cast<const BikeData*>(vehicles->getVehicleData(2));
    ASSERT_NE(nullptr, bike);
    EXPECT_FLOAT_EQ(9.f, bike->getJumpForce());
    EXPECT_FLOAT_EQ(3.f, bike->getForceX());
    auto* car = dynamic_cast<const CarData*>(vehicles->getVehicleData(3));
    ASSERT_NE(nullptr, car);
    EXPECT_FLOAT_EQ(1.5f, car->getBoostTime());
    EXPECT_FLOAT_EQ(6.f, car->getWeight());

    const ShootPatternData* patterns = data->getShootPatternData();
    ASSERT_EQ(1u, patterns->getShootDescriptors(1).size());  // "01" replaced "1"
    EXPECT_EQ(9, patterns->getShootDescriptors(1)[0].count);
    EXPECT_TRUE(patterns->getShootDescriptors(2).empty());
    EXPECT_TRUE(patterns->getShootDescriptors(3).empty());
    // An unknown id gives an empty list rather than null, so a caller can loop over the result
    // without a check, but must not take its first entry unseen.
    EXPECT_TRUE(patterns->getShootDescriptors(42).empty());
}

TEST(RewardsData, KindsIdsAndDefaults) {
    // Ids are positions in this array. Type 7 and the entry without a type are dropped, which
    // leaves three rewards with the ids 0, 2 and 3.
    Gamedata* data = load(R"({"rewards": [
        {"type": 0, "skin": "a", "proba": 5, "description": "Ace"},
        {"type": 7, "skin": "skipped"},
        {"type": 1, "weapon": 3, "asset": "gui/w.png", "persistant": 0},
        {"type": 2, "coins": 100},
        {"skin": "no type"}]})");
    const RewardsData* rewards = data->getRewardsData();
    ASSERT_NE(nullptr, rewards);
    ASSERT_EQ(3u, rewards->getRewards().size());
    const Reward* character = rewards->getRewards()[0];
    EXPECT_EQ(0, character->getId());
    EXPECT_TRUE(character->isPersistent());  // missing "persistant" reads as -1
    EXPECT_EQ(5, character->getProba());
    EXPECT_EQ("Ace", character->getDescription());
    EXPECT_STREQ("description", Reward::REWARD_DESCRITION_FIELD);
    // The cast relies on type 1 building a WeaponReward and on the list keeping the order of the
    // text.
    const auto* weapon = static_cast<const WeaponReward*>(rewards->getRewards()[1]);
    EXPECT_EQ(2, weapon->getId());  // position 1 was skipped but still counts
    EXPECT_FALSE(weapon->isPersistent());
    EXPECT_EQ(-1, weapon->getProba());
    EXPECT_EQ(3, weapon->getWeaponIndex());
    EXPECT_EQ("", weapon->getDescription());
    EXPECT_EQ(1u, rewards->getRewardsByType(Reward::REWARD_COINS).size());
}

TEST(ShippedData, LoadsWholeAndConsistent) {
    std::string text;
    ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", text));
    // The capture must exist before the load, or a parse error would be logged unseen.
    LogCapture log;
    Gamedata* data = load(text);
    EXPECT_FALSE(log.contains("parse error"));
    ASSERT_NE(nullptr, data->getGameplayData());
    ASSERT_NE(nullptr, data->getLevelsData());
    ASSERT_NE(nullptr, data->getPlayerData());
    ASSERT_NE(nullptr, data->getEnnemisData());
    ASSERT_NE(nullptr, data->getBoxesData());
    ASSERT_NE(nullptr, data->getElementsData());
    ASSERT_NE(nullptr, data->getVehiclesData());
    ASSERT_NE(nullptr, data->getShootPatternData());
    ASSERT_NE(nullptr, data->getRewardsData());

    const GameplayData* g = data->getGameplayData();
    // These values are pinned, so retuning them in gamedata.json means changing the test as well.
    // The checks for "above 0" leave room for tuning but still catch the fallbacks 0 and -1, such
    // as an int written with a decimal point.
    EXPECT_EQ(1, g->getGameplayType());
    EXPECT_EQ(5, g->getMaxCombo());
    EXPECT_FLOAT_EQ(2.f, g->getComboTimeout());
    EXPECT_EQ(2, g->getDisplayAdMin());
    EXPECT_EQ(5, g->getDisplayAdMax());
    EXPECT_GT(g->getRewardCost(), 0);
    EXPECT_GT(g->getVideoReward(), 0);
    EXPECT_GT(g->getFriction(), 0.f);

    const PlayerData* p = data->getPlayerData();
    for (const char* name : {"gun", "kalash", "pompe", "gatline", "grenadelauncher", "rocket"}) {
        // The lookup is case-sensitive, so a changed spelling in the data shows up here as a null
        // pointer.
        const WeaponDescriptor* w = p->weaponFromName(name);
        ASSERT_NE(nullptr, w) << name;
        EXPECT_GT(w->getGunRate(), 0.f) << name;
        EXPECT_GE(w->getScreenShakeForce(), 0.f) << name;
        EXPECT_GT(w->getBulletsPerShot(), 0) << name;
        // The HUD looks the icon up under "gui/" itself.
        EXPECT_FALSE(w->getIcon().empty()) << name;
        // find() returns 0 when the icon starts with "gui/", so this refuses just that prefix,
        // which would otherwise appear twice in the path.
        EXPECT_NE(0u, w->getIcon().find("gui/")) << name << " " << w->getIcon();
    }
    EXPECT_GT(p->getMaxRunningSpeed(), 0.f);
    EXPECT_GT(p->getMaxLives(), 0);
    EXPECT_GE(p->getMaxLives(), p->getLife());

    for (int box = 301; box <= 310; ++box) EXPECT_NE(nullptr, data->getBoxesData()->getObjectData(box)) << box;
    for (int kind = 1; kind <= 3; ++kind) EXPECT_NE(nullptr, data->getVehiclesData()->getVehicleData(kind));
    // The gift ceremony builds its wall of exploding crates from element 181.
    const ElementData* rewardCrate = data->getElementsData()->getElementData(181);
    ASSERT_NE(nullptr, rewardCrate);
    EXPECT_EQ(2, rewardCrate->getType());
    // A radius or weight written as an integer would stay at 0, so these two lines also check the
    // notation in the file.
    EXPECT_GT(rewardCrate->getRadius(), 0.f);
    EXPECT_GT(rewardCrate->getWeight(), 0.f);
    EXPECT_FALSE(rewardCrate->getSkin().empty());
    for (const auto& e : *data->getEnnemisData()) {
        // The section iterates over base class pointers, and the cast relies on the enemies
        // section holding nothing but EnnemiData.
        const auto* enemy = static_cast<const EnnemiData*>(e.second);
        EXPECT_GE(enemy->getType(), 1);
        EXPECT_LE(enemy->getType(), 4);
        if (enemy->getType() == 1) {
            // A pattern id that does not exist gives an empty list, so this one check covers both
            // a wrong id and a pattern without shots.
            EXPECT_FALSE(data->getShootPatternData()->getShootDescriptors(enemy->getShootPatternType()).empty())
                << e.first;
        }
    }
    EXPECT_FALSE(data->getLevelsData()->getLevelNames().empty());
    for (const std::string& name : data->getLevelsData()->getLevelNames()) {
        // A refused name never enters the list, so this keeps the loader's filter and the public
        // check in step. The read below proves that the file is really there.
        EXPECT_TRUE(eng::FileUtils::isSafeAssetName(name)) << name;
        std::string chunk;
        EXPECT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/" + name, chunk)) << name;
    }
    const auto characters = data->getRewardsData()->getRewardsByType(Reward::REWARD_CHARACTER);
    ASSERT_FALSE(characters.empty());
    // The player's own skin must be that of the first character reward, since a new save starts
    // with that one.
    EXPECT_EQ(p->getSkin(), static_cast<const CharacterReward*>(characters.front())->getSkin());
    for (const Reward* r : data->getRewardsData()->getRewardsByType(Reward::REWARD_WEAPON)) {
        // The index counts from 0 into the player's weapons, so the weapon count itself is already
        // out of range.
        const int index = static_cast<const WeaponReward*>(r)->getWeaponIndex();
        EXPECT_GE(index, 0);
        EXPECT_LT(index, p->getWeaponsCount());
    }
}

}  // namespace
