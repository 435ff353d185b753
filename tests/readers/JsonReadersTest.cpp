// Every reader of JSON from outside the program (the game data file, the JSON
// values kept in the store, skeleton files) and the skeleton atlas reader,
// fed every hostile input: each survives, says which file or key was bad, and
// falls back to its defaults.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Atlas.h"
#include "HostileInputs.h"
#include "ReaderSupport.h"
#include "SkeletonData.h"
#include "SkeletonJson.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "io/JsonText.h"
#include "progression/RewardsManager.h"
#include "state/PlayerInfo.h"
#include "world/TileData.h"

namespace {

using readertest::LogCapture;
using readertest::TempAssetDir;
using readertest::TempStore;

// Game data for the store readers: a save version, so versioned keys are
// "<key>v1", and a character reward whose skin is the first-launch skin.
const char* kGameData =
    "{\"gameplay\": {\"saveVersion\": \"v1\"},"
    " \"rewards\": [{\"type\": 2, \"coins\": 10, \"proba\": 1}, {\"type\": 0, \"skin\": \"hero\", \"proba\": 1}]}";

std::string nested(const std::string& open, const std::string& close, std::size_t depth) {
    return hostile::repeat(open, depth) + hostile::repeat(close, depth);
}

/// The shared hostile inputs, and the ones that matter to JSON in particular.
std::vector<hostile::Input> inputs() {
    std::vector<hostile::Input> all = hostile::common();
    const std::vector<hostile::Input> json = {
        {"trailing bytes after a document", "[\"hero\"] [\"villain\"]"},
        {"NUL byte after a document", std::string("[\"hero\"]\0[1]", 11)},
        {"invalid UTF-8 in a string", "[\"\xff\xfe\"]"},
        {"lone surrogate escape", "[\"\\ud800\"]"},
        {"lone low surrogate escape", "[\"hero\", \"\\udee1\"]"},
        {"one level deeper than allowed", nested("[", "]", eng::JSON_MAX_DEPTH + 1)},
        {"deep mixed nesting", hostile::repeat("[{\"a\":", hostile::DEEP / 2)},
        {"byte order mark then nothing", "\xef\xbb\xbf"},
    };
    all.insert(all.end(), json.begin(), json.end());
    return all;
}

struct ReaderRow {
    const char* name;
    std::string source;  ///< what the log line must name: the file or the store key
    /// Puts the bytes where the reader reads them and runs it, checking the
    /// reader's defaults afterwards.
    std::function<void(const std::string& bytes)> run;
};

TEST(JsonReaders, EveryReaderSurvivesEveryHostileInput) {
    TempStore store;
    TempAssetDir assets;
    eng::KeyValueStore& kv = store.kv();

    const std::vector<ReaderRow> rows = {
        {"game data file", Gamedata::FILE_NAME,
         [&](const std::string& bytes) {
             assets.write(Gamedata::FILE_NAME, bytes);
             Gamedata* data = Gamedata::getInstance();
             data->loadJson();
             // Nothing usable: every section is absent.
             EXPECT_EQ(data->getTileData(), nullptr);
             EXPECT_EQ(data->getGameplayData(), nullptr);
             EXPECT_EQ(data->getLevelsData(), nullptr);
             EXPECT_EQ(data->getPlayerData(), nullptr);
             EXPECT_EQ(data->getBoxesData(), nullptr);
             EXPECT_EQ(data->getEnnemisData(), nullptr);
             EXPECT_EQ(data->getElementsData(), nullptr);
             EXPECT_EQ(data->getVehiclesData(), nullptr);
             EXPECT_EQ(data->getShootPatternData(), nullptr);
             EXPECT_EQ(data->getMissionData(), nullptr);
             EXPECT_EQ(data->getRewardsData(), nullptr);
         }},
        {"owned skins", std::string(PlayerInfo::SKINS_KEY) + "v1",
         [&](const std::string& bytes) {
             Gamedata::getInstance()->initFromText(kGameData);
             kv.setStringForKey("player_skinsv1", bytes);
             kv.deleteKey("current_skinv1");
             PlayerInfo player;
             // The first-launch state: the first character reward's skin, worn.
             EXPECT_EQ(player.getSkins(), std::vector<std::string>{"hero"});
             EXPECT_EQ(player.getCurrentSkin(), "hero");
         }},
        {"finished rewards", RewardsManager::REWARD_KEY,
         [&](const std::string& bytes) {
             RewardsManager* rewards = RewardsManager::getInstance();
             rewards->clearFinishedRewards();
             kv.setStringForKey(RewardsManager::REWARD_KEY, bytes);
             rewards->loadFinishedRewards();
             EXPECT_TRUE(rewards->getFinishedRewards().empty());
         }},
        {"autotiling cache", TileData::SURROUNDING_KEY,
         [&](const std::string& bytes) {
             TileData tiles;
             // A digest that fits, so the stored text itself is what is judged.
             kv.setStringForKey(TileData::SURROUNDING_DIGEST_KEY, tiles.getTableDigest());
             kv.setStringForKey(TileData::SURROUNDING_KEY, bytes);
             tiles.loadSurroundingToTileIds();
             EXPECT_TRUE(tiles.getSurroundingToTileId().empty());
         }},
        {"skeleton file", "hostile.json",
         [&](const std::string& bytes) {
             assets.write("hostile.json", bytes);
             EXPECT_EQ(skel::readSkeletonJsonFile("hostile.json", nullptr, 1.f), nullptr);
         }},
        {"skeleton atlas", "hostile.atlas",
         [&](const std::string& bytes) {
             assets.write("hostile.atlas", bytes);
             int pictures = 0;
             auto loader = [&pictures](const std::string&) -> eng::Texture2D* {
                 ++pictures;
                 return nullptr;
             };
             EXPECT_EQ(skel::Atlas::createFromFile("hostile.atlas", loader), nullptr);
             EXPECT_EQ(pictures, 0);  // refused before any page picture is asked for
         }},
    };

    for (const ReaderRow& row : rows) {
        for (const hostile::Input& input : inputs()) {
            SCOPED_TRACE(std::string(row.name) + " <- " + input.name);
            LogCapture log;
            row.run(input.bytes);
            EXPECT_TRUE(log.contains(row.source)) << "no line names " << row.source << "\n" << log.text();
        }
    }
    Gamedata::getInstance()->initFromText(kGameData);
}

// A parse error of the game data file points at the line of the file as its
// author wrote it, although comment lines are dropped and the others joined
// before parsing.
TEST(JsonReaders, GameDataParseErrorGivesTheLineAndColumnOfTheFile) {
    TempAssetDir assets;
    assets.write(Gamedata::FILE_NAME,
                 "{\n"                            // 1
                 "// the hero\n"                  // 2
                 "\"player\": {\n"                // 3
                 "    \"maxLives\": 5,\n"         // 4
                 "    // was 3 before\n"          // 5
                 "    \"skin\": \"hero\",,\n"     // 6: the second comma, column 20
                 "    \"autoClimb\": 1\n"         // 7
                 "}}\n");
    LogCapture log;
    Gamedata::getInstance()->loadJson();
    EXPECT_TRUE(log.contains("parse error gamedata.json: Missing a name for object member at line 6 column 20"))
        << log.text();
    EXPECT_EQ(log.lines.size(), 1u) << log.text();
    EXPECT_EQ(Gamedata::getInstance()->getPlayerData(), nullptr);

    // An error at the very end (the object left open) is at the last line.
    assets.write(Gamedata::FILE_NAME, "{\n\"player\": {\n// nothing more\n");
    LogCapture end;
    Gamedata::getInstance()->loadJson();
    EXPECT_TRUE(end.startsWith("parse error gamedata.json: ")) << end.text();
    EXPECT_TRUE(end.contains("at line 4 column 1")) << end.text();
    Gamedata::getInstance()->initFromText(kGameData);
}

// Values from the store are located in their own text, and named by their key.
TEST(JsonReaders, StoredValueParseErrorNamesTheKeyLineAndColumn) {
    TempStore store;
    Gamedata::getInstance()->initFromText(kGameData);
    store.kv().setStringForKey("player_skinsv1", "[\n    \"a\",\n    b\n]");
    LogCapture log;
    PlayerInfo player;
    EXPECT_TRUE(log.contains("parse error player_skinsv1: Invalid value at line 3 column 5")) << log.text();
    EXPECT_EQ(player.getSkins(), std::vector<std::string>{"hero"});
}

// The shared parser: the depth limit is exact, a document must be alone in its
// text, and the failure comes back whole when asked for instead of logged.
TEST(JsonText, DepthLimitTrailingBytesAndFailureDetails) {
    rapidjson::Document doc;
    {
        LogCapture log;
        EXPECT_TRUE(eng::parseJsonText(nested("[", "]", eng::JSON_MAX_DEPTH), doc, "limit"));
        EXPECT_TRUE(eng::parseJsonText(hostile::repeat("{\"k\":", eng::JSON_MAX_DEPTH - 1) + "[]" +
                                           hostile::repeat("}", eng::JSON_MAX_DEPTH - 1) + " ",
                                       doc, "limit"));
        EXPECT_TRUE(eng::parseJsonText("\xef\xbb\xbf {\"a\": [1, 2.5, \"x\", null]}\r\n", doc, "bom"));
        ASSERT_TRUE(doc.IsObject());
        EXPECT_EQ(doc["a"].Size(), 4u);
        EXPECT_TRUE(eng::parseJsonText("[\"\\ud83d\\ude00\"]", doc, "surrogate pair"));
        EXPECT_TRUE(log.lines.empty()) << log.text();
    }
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {nested("[", "]", eng::JSON_MAX_DEPTH + 1), "parse error k: nesting deeper than 64 levels at line 1 column 65"},
        {"{\"a\": 1}\n  x", "parse error k: The document root must not be followed by other values at line 2 column 3"},
        {std::string("[1]\0", 4),
         "parse error k: The document root must not be followed by other values at line 1 column 4"},
        {"", "parse error k: The document is empty at line 1 column 1"},
        {"[1,\n\n 1e999]", "parse error k: Number too big to be stored in double at line 3 column 2"},
        // Decodes to bytes that are not UTF-8: saved back, the value could not be read again.
        {"[\"ab\\udc00\"]", "parse error k: a string escapes a lone surrogate at line 1 column 12"},
    };
    for (const Case& c : cases) {
        eng::JsonParseFailure failure;
        LogCapture log;
        doc.SetObject();
        EXPECT_FALSE(eng::parseJsonText(c.text, doc, "k", &failure));
        EXPECT_TRUE(doc.IsNull());
        EXPECT_EQ(failure.message, c.message);
        EXPECT_TRUE(log.lines.empty()) << log.text();
    }
    // Without a place for the failure, the same line is logged.
    LogCapture log;
    EXPECT_FALSE(eng::parseJsonText("[1,]", doc, "some key"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "parse error some key: Invalid value at line 1 column 4");
}

}  // namespace
