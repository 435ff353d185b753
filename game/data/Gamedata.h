#pragma once
// The game data: every tunable value of the game, read once from the asset
// "gamedata.json".
//
// The file may hold comment lines: every line that contains two slashes is
// dropped before parsing (anywhere on the line, so a string holding them takes
// its line with it), and the remaining lines are joined without line feeds.
// A section that is missing or of the wrong JSON type leaves its accessor null.
// A file that is missing, empty, does not parse or is not an object leaves
// every accessor null, with one log line naming the file (a parse error gives
// the line and column in the file as written, comment lines counted).
//
// The sections owned by other folders are built as:
//   TileData(const rapidjson::Value& tilesObject)           world/TileData.h
//   MissionsData() then loadJson(const rapidjson::Value&)  progression/MissionsData.h
//   RewardsData() then loadJson(const rapidjson::Value&)   progression/RewardsData.h
#include <memory>
#include <string>

namespace eng {
struct JsonLineMap;
}

class TileData;
class GameplayData;
class LevelsData;
class PlayerData;
class ObjectsData;
class EnnemisData;
class ElementsData;
class VehiclesData;
class ShootPatternData;
class MissionsData;
class RewardsData;

class Gamedata {
public:
    /// Asset name of the game data file.
    static constexpr const char* FILE_NAME = "gamedata.json";

    /// The singleton, created empty on first use and never destroyed.
    static Gamedata* getInstance();

    /// Loads the file once per process; later calls do nothing.
    void init();
    /// The loader: drops the sections held, then reads, filters, parses and
    /// builds every section.
    void loadJson();

    /// Test hook: drops every section and loads them from `text` as if it were
    /// the file's content (then counts as loaded). Only tests call it: sections
    /// handed out before are freed.
    void initFromText(const std::string& text);

    bool isLoaded() const { return loaded_; }

    TileData* getTileData() const { return tileData_.get(); }
    GameplayData* getGameplayData() const { return gameplayData_.get(); }
    LevelsData* getLevelsData() const { return levelsData_.get(); }
    PlayerData* getPlayerData() const { return playerData_.get(); }
    ObjectsData* getBoxesData() const { return boxesData_.get(); }
    EnnemisData* getEnnemisData() const { return ennemisData_.get(); }
    ElementsData* getElementsData() const { return elementsData_.get(); }
    VehiclesData* getVehiclesData() const { return vehiclesData_.get(); }
    ShootPatternData* getShootPatternData() const { return shootPatternData_.get(); }
    MissionsData* getMissionData() const { return missionData_.get(); }
    RewardsData* getRewardsData() const { return rewardsData_.get(); }

    /// The comment-line filter: drops lines containing "//" and joins the rest
    /// without separators.
    static std::string filterCommentLines(const std::string& text);
    /// The same, also telling where each kept line starts in the result and
    /// which line of `text` it was (for messages about the parsed text).
    static std::string filterCommentLines(const std::string& text, eng::JsonLineMap* lines);

private:
    Gamedata();
    ~Gamedata();
    void clearSections();
    void loadFromText(const std::string& text);

    // A deleter that can free types only forward-declared here.
    template <class T>
    struct Deleter {
        void operator()(T* p) const;
    };
    template <class T>
    using Owned = std::unique_ptr<T, Deleter<T>>;

    Owned<TileData> tileData_;
    Owned<GameplayData> gameplayData_;
    Owned<LevelsData> levelsData_;
    Owned<PlayerData> playerData_;
    Owned<ObjectsData> boxesData_;
    Owned<EnnemisData> ennemisData_;
    Owned<ElementsData> elementsData_;
    Owned<VehiclesData> vehiclesData_;
    Owned<ShootPatternData> shootPatternData_;
    Owned<MissionsData> missionData_;
    Owned<RewardsData> rewardsData_;
    bool loaded_ = false;
};
