/*
 * Checks chunk files named on a command line and prints a report with a verdict for each. The run
 * loads the game data, takes a reference chunk size from the game's own chunks, then passes the
 * files one by one through a check that gathers problems and notes before printing them. The size
 * rules come from the registry's own functions, so both judge a map's size alike. The reference is
 * shared by all files of a run: when the game supplies none, the first usable file fills it in,
 * and the order of the files then matters.
 */
#include "world/LevelChecker.h"

#include <map>
#include <set>

#include "base/Value.h"
#include "data/Gamedata.h"
#include "data/LevelsData.h"
#include "data/ObjectsData.h"
#include "io/FileUtils.h"
#include "io/TMXMap.h"
#include "world/MapData.h"
#include "world/MapDatas.h"
#include "world/TileData.h"

namespace {

// Ties an object group of a chunk to the table that its gids are looked up in. `data` is null when
// the game data lacks that section.
struct ObjectSection {
    const char* group;   // object group of the chunk
    const char* section; // game data section its gids name
    const ObjectsData* data;
};

// Reports objects that lack a position or gid, and gids with no record in the section. `haveData`
// tells whether any game data was loaded at all: without it the lookup is skipped, but missing
// keys are still reported.
void checkObjects(const eng::TMXObjectGroup& group, const ObjectSection& section, bool haveData,
                  std::vector<std::string>& problems) {
    // Counted from 0 and raised for each object before anything can skip it, so the number in a
    // message is the object's place in its group.
    int index = 0;
    for (const eng::Value& v : group.objects) {
        const eng::ValueMap& object = v.asValueMap();
        std::string where = "object " + std::to_string(index) + " of \"" + group.name + "\"";
        const eng::Value& name = eng::valueAt(object, "name");
        if (!name.asString().empty()) where += " (\"" + name.asString() + "\")";
        ++index;
        bool complete = true;
        // A gid of 0 counts as missing, because 0 marks an empty cell and names no tile. All three
        // keys are tried before moving on, so one object can give up to three problems.
        for (const char* key : {"x", "y", "gid"}) {
            const eng::Value& value = eng::valueAt(object, key);
            if (value.isNull() || (std::string(key) == "gid" && value.asInt() == 0)) {
                problems.push_back(where + " has no \"" + key + "\"");
                complete = false;
            }
        }
        if (!complete || !haveData) continue;
        int gid = eng::valueAt(object, "gid").asInt();
        // With `haveData` set by some other section, a null table here makes each complete object
        // of this group a problem.
        if (!section.data || !section.data->getObjectData(gid)) {
            problems.push_back(where + ": gid " + std::to_string(gid) + " is no record of the \"" +
                               section.section + "\" section");
        }
    }
}

/// Top row of the ground connected to the bottom of a column (the height for a hole).
int surfaceRow(const eng::TMXLayer& plain, int col) {
    // Climbs from the bottom while cells are filled. With 26 rows and ground in rows 9 to 25, it
    // stops at 9; with an empty bottom cell it stays at 26, the height. Ground floating above a
    // gap is not reached, so it never counts as surface.
    int row = plain.height;
    while (row > 0 && plain.gidAt(col, row - 1) != 0) --row;
    return row;
}

/// Widest hole through the ground that a running hero clears with one jump.
constexpr int kMaxHoleColumns = 4;

/// Joins and holes: chunks are placed side by side in any order, so both
/// borders must meet the common entry height.
void checkTerrain(const eng::TMXLayer& plain, std::vector<std::string>& problems) {
    // Below four columns the two border pairs would overlap or give negative column numbers.
    if (plain.width < 4 || plain.height < 1) return;
    // For a chunk 20 wide these are columns 0, 1, 18 and 19.
    for (int col : {0, 1, plain.width - 2, plain.width - 1}) {
        int row = surfaceRow(plain, col);
        bool clearAbove = true;
        // The surface row alone does not show a tile floating higher up: with ground from row 9
        // down and a lone tile in row 3, `row` is 9 yet the border is blocked. This scan of the
        // rows above catches it.
        for (int r = 0; r < row && r < MapData::CHUNK_ENTRY_ROW; ++r) clearAbove = clearAbove && plain.gidAt(col, r) == 0;
        if (row != MapData::CHUNK_ENTRY_ROW || !clearAbove) {
            problems.push_back("border column " + std::to_string(col) + " does not meet the entry height (ground from row " +
                               std::to_string(MapData::CHUNK_ENTRY_ROW) + " down, air above)");
        }
    }
    int run = 0;
    // Goes one past the last column on purpose: that extra step is never a hole, so it closes a
    // run that reaches the right edge.
    for (int col = 0; col <= plain.width; ++col) {
        bool hole = col < plain.width && surfaceRow(plain, col) == plain.height;
        if (hole) {
            ++run;
        } else {
            // For holes in columns 12 to 16, the run is 5 when column 17 ends it, and 17 - 5 gives
            // 12 as the start to report. A run of exactly 4 passes.
            if (run > kMaxHoleColumns) {
                problems.push_back("hole of " + std::to_string(run) + " columns at column " +
                                   std::to_string(col - run) + " (a jump clears " +
                                   std::to_string(kMaxHoleColumns) + ")");
            }
            run = 0;
        }
    }
}

/// The size every chunk must have: that of the game's first chunk (as the registry
/// takes it), or with no game chunks at hand, that of the first usable file checked.
struct Reference {
    // While this is unset, findSizeProblem() accepts any usable size.
    ChunkSize size;
    std::string from;
};

/// Tileset problems: one not found, an image not found, a first gid the game does not read.
void checkTilesets(const eng::TMXMap& map, std::vector<std::string>& problems, std::vector<std::string>& notes) {
    const std::vector<eng::TMXTileset>& tilesets = map.getTilesets();
    if (tilesets.empty()) {
        notes.push_back("no tileset (the editor shows no tiles)");
        return;
    }
    const eng::TMXTileset* first = &tilesets.front();
    for (const eng::TMXTileset& ts : tilesets) {
        // Tilesets may be listed in any order, so the one with the lowest first gid is searched
        // for rather than taken from the front.
        if (ts.firstGid < first->firstGid) first = &ts;
        const std::string name = ts.name.empty() ? ts.source : ts.name;
        // An empty `sourcePath` beside a named source means the tileset was not found. Its image
        // is then not reported as well, so one missing file gives one problem.
        if (!ts.source.empty() && ts.sourcePath.empty()) {
            problems.push_back("tileset \"" + ts.source + "\" not found beside the file or on the asset path");
        } else if (!ts.image.empty() && ts.imagePath.empty()) {
            problems.push_back("image \"" + ts.image + "\" of tileset \"" + name +
                               "\" not found beside " + (ts.source.empty() ? "the map" : "the tileset") +
                               " or on the asset path");
        }
    }
    if (first->firstGid != MapData::FIRST_GID) {
        problems.push_back("tileset \"" + (first->name.empty() ? first->source : first->name) + "\" starts at gid " +
                           std::to_string(first->firstGid) + ": the game reads tile ids as block kinds, which start at gid " +
                           std::to_string(MapData::FIRST_GID));
    }
}

// Returns true when the file has no problems; notes do not count. Problems are collected rather
// than ending the check at the first, so a designer sees them together. May set `reference` for
// the files that follow.
bool checkFile(const std::string& path, std::ostream& out, bool haveData, Reference& reference) {
    out << "== " << path << "\n";
    std::vector<std::string> problems;
    std::vector<std::string> notes;
    std::string text;
    eng::TMXMap* map = nullptr;
    eng::FileUtils::ReadResult read = eng::FileUtils::readFile(path, text);
    if (!read) {
        // Shifting by 20 bits turns bytes into whole megabytes: 8388608 would print as 8.
        std::string why = read.status == eng::FileUtils::ReadStatus::TOO_LARGE
                              ? "larger than " + std::to_string(eng::FileUtils::MAX_FILE_BYTES >> 20) + " MB"
                              : eng::FileUtils::describe(read.status);
        problems.push_back("cannot read the file (" + why + ")");
    } else {
        std::string why;
        // Tilesets and their images are looked up as the editor does, beside the file first.
        map = eng::TMXMap::createWithXML(text, eng::TMXOrigin::ofPath(path), path, MapDatas::chunkLimits(), &why);
        if (!map) problems.push_back("not a readable tile map: " + why);
    }
    if (map) {
        // Holds the map for the length of the check; the release() at the end of this block pairs
        // with it, so no early return may be added in between.
        map->retain();
        ChunkSize size;
        // On failure `size` keeps its zeros, so the next line prints "0 x 0" and findSizeProblem()
        // supplies the reason.
        bool sized = MapDatas::readChunkSize(*map, size);
        out << "size: " << size.columns << " x " << size.rows << " tiles\n";
        out << "tile size: " << map->getTileSize().width << " x " << map->getTileSize().height << " pixels\n";
        out << "layers:";
        if (map->getLayers().empty()) out << " none";
        for (const eng::TMXLayer& layer : map->getLayers())
            out << " \"" << layer.name << "\" (" << layer.width << " x " << layer.height << ")";
        out << "\n";
        out << "object groups:";
        if (map->getObjectGroups().empty()) out << " none";
        for (const eng::TMXObjectGroup& group : map->getObjectGroups())
            out << " \"" << group.name << "\" " << group.objects.size();
        out << "\n";

        // Stricter than the registry, which refuses a chunk for a missing "plain" layer but not
        // for a missing "plain_back".
        for (const char* layer : {"plain", "plain_back"}) {
            if (!map->getLayer(layer)) problems.push_back(std::string("no \"") + layer + "\" layer");
        }
        std::string layerProblem = MapDatas::findLayerProblem(*map);
        std::string sizeProblem = MapDatas::findSizeProblem(*map, reference.size, reference.from);
        if (!layerProblem.empty()) problems.push_back(layerProblem);
        if (!sizeProblem.empty()) problems.push_back(sizeProblem);
        // Without chunks of the game, the first usable file sets the size for the others.
        if (!reference.size.isSet() && sized && map->getLayer("plain") && layerProblem.empty()) {
            // Set after this file's own size test, which therefore ran against no expected size.
            // Later files are compared with this one.
            reference.size = size;
            reference.from = path;
        }
        checkTilesets(*map, problems, notes);

        Gamedata* data = Gamedata::getInstance();
        TileData* tiles = data->getTileData();
        if (const eng::TMXLayer* plain = map->getLayer("plain")) {
            // Grouped by id, so an unknown tile used in 40 cells gives one line with the count 40,
            // in rising order of id.
            std::map<unsigned, int> unknown;
            for (unsigned gid : plain->gids) {
                if (gid != 0 && haveData && (!tiles || !tiles->hasTData(static_cast<int>(gid)))) ++unknown[gid];
            }
            // Border columns and the entry row mean something only on a grid of the right size, so
            // terrain waits until both size tests pass.
            if (layerProblem.empty() && sizeProblem.empty()) checkTerrain(*plain, problems);
            for (const auto& entry : unknown) {
                problems.push_back("\"plain\" tile id " + std::to_string(entry.first) + " (" +
                                   std::to_string(entry.second) + " cells) is no kind of the \"tiles\" section");
            }
        }
        const ObjectSection sections[] = {
            {"ennemis", "ennemis", data->getEnnemisData()},
            {"boxes", "boxes", data->getBoxesData()},
            {"elements", "elements", data->getElementsData()},
        };
        for (const ObjectSection& section : sections) {
            const eng::TMXObjectGroup* group = map->getObjectGroup(section.group);
            if (!group) {
                // A chunk may leave out a whole kind of object, so this is a note and does not
                // fail the file.
                notes.push_back(std::string("no \"") + section.group + "\" object group (nothing of that kind placed)");
                continue;
            }
            checkObjects(*group, section, haveData, problems);
        }
        map->release();
    }
    for (const std::string& note : notes) out << "note: " << note << "\n";
    for (const std::string& problem : problems) out << "problem: " << problem << "\n";
    if (problems.empty()) {
        out << path << ": ok\n";
    } else {
        out << path << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << "\n";
    }
    return problems.empty();
}

}  // namespace

// Returns an exit status: 0 when no file has a problem, 1 otherwise. Game data is loaded before
// anything else because both the reference size and the id lookups depend on it.
int runLevelChecker(const std::vector<std::string>& files, std::ostream& out) {
    if (files.empty()) {
        out << "usage: rubblerun --check-level FILE...\n";
        return 1;
    }
    Gamedata* data = Gamedata::getInstance();
    data->init();
    // One section is enough to switch the id checks on; a section absent beside it then shows up
    // as unknown ids.
    bool haveData = data->getTileData() || data->getEnnemisData() || data->getBoxesData() ||
                    data->getElementsData();
    if (!haveData) out << "note: no game data found; tile ids and object gids are not checked\n";
    Reference reference;
    const LevelsData* levels = data->getLevelsData();
    if (levels && MapDatas::findFirstChunkSize(levels->getLevelNames(), reference.size, reference.from)) {
        out << "chunks of the game: " << reference.size.describe() << " (as " << reference.from << ")\n";
    } else {
        out << "note: no chunk of the game found; every file must have the size of the first one that reads\n";
    }
    bool allFine = true;
    // The call stands left of `&&` so that it runs for each file even after one has failed.
    for (const std::string& file : files) allFine = checkFile(file, out, haveData, reference) && allFine;
    return allFine ? 0 : 1;
}
