/*
 * Turns the game data text into section objects owned by one shared instance. The text comes from
 * the file through init() or from the caller through initFromText(); both clear the old sections,
 * then loadFromText() drops comment lines, parses the rest and builds each section found with the
 * right JSON type. A section that is absent, or any failure before that step, leaves null members,
 * so users of a section must allow for null.
 */
#include "data/Gamedata.h"

#include <rapidjson/document.h>

#include "base/Log.h"
#include "data/GameplayData.h"
#include "data/LevelsData.h"
#include "data/ObjectsData.h"
#include "data/PlayerData.h"
#include "data/ShootPatternData.h"
#include "io/FileUtils.h"
#include "io/JsonText.h"

#include "progression/MissionsData.h"
#include "progression/RewardsData.h"
#include "world/TileData.h"

// Defined where the includes make the section types complete, so that delete runs their
// destructors.
template <class T>
void Gamedata::Deleter<T>::operator()(T* p) const {
    delete p;
}

// The instance is created on first use and never deleted, so it can still be used while other
// static objects are destroyed at exit.
Gamedata* Gamedata::getInstance() {
    static Gamedata* instance = new Gamedata();
    return instance;
}

Gamedata::Gamedata() = default;
Gamedata::~Gamedata() = default;

// loaded_ is set even when loading failed, so a later call does not try again. After
// initFromText() this does nothing, and the given text stays in force.
void Gamedata::init() {
    if (loaded_) return;
    loadJson();
    loaded_ = true;
}

// Has no loaded_ check, so each call replaces the data; sections from an earlier load are
// destroyed.
void Gamedata::initFromText(const std::string& text) {
    clearSections();
    loadFromText(text);
    loaded_ = true;
}

// Needed before each load because loadFromText() leaves the member of an absent section untouched,
// so an old one would survive. A new section member needs its reset here too.
void Gamedata::clearSections() {
    tileData_.reset();
    gameplayData_.reset();
    levelsData_.reset();
    playerData_.reset();
    boxesData_.reset();
    ennemisData_.reset();
    elementsData_.reset();
    vehiclesData_.reset();
    shootPatternData_.reset();
    missionData_.reset();
    rewardsData_.reset();
}

std::string Gamedata::filterCommentLines(const std::string& text) { return filterCommentLines(text, nullptr); }

// Kept lines are joined without their newlines, and each records its offset in the result with its
// original number. For three lines "{", "//x" and "}" the result is "{}" with segments {0, 1} and
// {1, 3}.
std::string Gamedata::filterCommentLines(const std::string& text, eng::JsonLineMap* lines) {
    std::string out;
    out.reserve(text.size());
    if (lines != nullptr) lines->segments.clear();
    std::size_t start = 0;
    std::size_t lineNumber = 1;
    // With <= the empty line after a final newline is visited too; start then becomes size + 1 and
    // the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t length = end - start;
        // Search "//" inside this line only.
        bool comment = false;
        // Written as i + 1 < end, since end - 1 would wrap around for an empty first line, where
        // end is 0.
        for (std::size_t i = start; i + 1 < end; ++i) {
            if (text[i] == '/' && text[i + 1] == '/') {
                comment = true;
                break;
            }
        }
        if (!comment) {
            // Must come before the append, while out.size() is still the offset where this line
            // begins.
            if (lines != nullptr) lines->segments.push_back({out.size(), lineNumber});
            out.append(text, start, length);
        }
        start = end + 1;
        ++lineNumber;
    }
    return out;
}

void Gamedata::loadJson() {
    clearSections();
    loadFromText(eng::FileUtils::getInstance().getStringFromFile(FILE_NAME));
}

void Gamedata::loadFromText(const std::string& text) {
    if (text.empty()) {
        // Missing or empty asset: every section stays null.
        eng::logError("%s: missing or empty, no game data", FILE_NAME);
        return;
    }
    // The filtered text has no newlines left, so the map is needed to get from a position in it
    // back to a line of the file.
    eng::JsonLineMap lines;
    const std::string filtered = filterCommentLines(text, &lines);

    rapidjson::Document doc;
    eng::JsonParseFailure failure;
    if (!eng::parseJsonText(filtered, doc, FILE_NAME, &failure, &lines)) {
        eng::logError("%s", failure.message.c_str());  // without its data the game has no world
        return;
    }
    if (!doc.IsObject()) {
        eng::logError("%s: the top level is not an object, no game data", FILE_NAME);
        return;
    }

    // A section of the wrong type is treated as absent, without a log line. The pointer leads into
    // doc, which dies when this function returns, so it must not be kept.
    auto section = [&doc](const char* key, bool wantArray) -> const rapidjson::Value* {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd()) return nullptr;
        if (wantArray ? !it->value.IsArray() : !it->value.IsObject()) return nullptr;
        return &it->value;
    };

    if (const rapidjson::Value* v = section("tiles", false)) tileData_.reset(new TileData(*v));
    if (const rapidjson::Value* v = section("gameplay", false)) gameplayData_.reset(new GameplayData(*v));
    if (const rapidjson::Value* v = section("levels", false)) levelsData_.reset(new LevelsData(*v));
    if (const rapidjson::Value* v = section("player", false)) playerData_.reset(new PlayerData(*v));
    // From here on the object is stored first and filled by loadJson() after, so the member is
    // already non-null while its reader runs; the four above are stored once fully constructed.
    if (const rapidjson::Value* v = section("ennemis", false)) {
        ennemisData_.reset(new EnnemisData());
        ennemisData_->loadJson(*v);
    }
    if (const rapidjson::Value* v = section("boxes", false)) {
        boxesData_.reset(new ObjectsData());
        boxesData_->loadJson(*v);
    }
    if (const rapidjson::Value* v = section("elements", false)) {
        elementsData_.reset(new ElementsData());
        elementsData_->loadJson(*v);
    }
    if (const rapidjson::Value* v = section("vehicles", false)) {
        vehiclesData_.reset(new VehiclesData());
        vehiclesData_->loadJson(*v);
    }
    if (const rapidjson::Value* v = section("shootPatterns", false)) {
        shootPatternData_.reset(new ShootPatternData());
        shootPatternData_->loadJson(*v);
    }
    // Missions and rewards are lists, hence true: an object under either key would be skipped.
    if (const rapidjson::Value* v = section("missions", true)) {
        missionData_.reset(new MissionsData());
        missionData_->loadJson(*v);
    }
    if (const rapidjson::Value* v = section("rewards", true)) {
        rewardsData_.reset(new RewardsData());
        rewardsData_->loadJson(*v);
    }
}
