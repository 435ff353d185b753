/*
 * Checks the assets under RR_SOURCE_ASSETS the way the game and its level checker read them. The
 * fixture points the global search path at those assets, loads Gamedata from them, and puts the
 * old path back afterwards. One group of tests takes the level names from LevelsData and holds the
 * chunks, loaded through TMXMap, against the data tables and the shared tileset. The other group
 * hands files to runLevelChecker: the shipped chunks, editor examples, and altered copies written
 * to temporary directories. It then looks for exact phrases in the report, so rewording a checker
 * message means changing these tests too.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "data/Gamedata.h"
#include "data/LevelsData.h"
#include "data/ObjectsData.h"
#include "io/FileUtils.h"
#include "io/TMXMap.h"
#include "world/LevelChecker.h"
#include "world/MapData.h"
#include "world/MapDatas.h"
#include "world/TileData.h"

namespace {

namespace fs = std::filesystem;

/// Uses the source assets (and nothing else) as the asset root for the test.
class ShippedChunks : public ::testing::Test {
protected:
    // The old paths must be saved before they are replaced, and the replacement must come before
    // init(), or Gamedata would be loaded from whatever assets the process used before.
    void SetUp() override {
        saved = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_SOURCE_ASSETS});
        Gamedata::getInstance()->init();
        ASSERT_NE(Gamedata::getInstance()->getLevelsData(), nullptr);
    }
    // Runs even when a test stops at a failed ASSERT, so a test may change the search paths again
    // in its body without restoring them itself.
    void TearDown() override { eng::FileUtils::getInstance().setSearchPaths(saved); }

    // Names are paths relative to the asset root, such as "levels/start_01.tmx", and the "_bg"
    // counterparts are not among them. A chunk may stand in several lists, and here it is returned
    // once.
    static std::vector<std::string> levelNames() {
        std::vector<std::string> names = Gamedata::getInstance()->getLevelsData()->getLevelNames();
        std::sort(names.begin(), names.end());
        // std::unique drops only neighbouring duplicates, so it depends on the sort above.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }
    std::vector<std::string> saved;
};

TEST_F(ShippedChunks, EveryListedChunkIsLoadedByTheRegistry) {
    MapDatas registry;
    std::vector<std::string> names = levelNames();
    // The sum repeats the minimums of the next test: 6 chunks of difficulty 0, 30 of difficulties
    // 1 to 5, and 3 for each vehicle. Because duplicates are already gone, 42 different chunks are
    // needed, and one chunk shared by two lists counts once.
    ASSERT_GE(names.size(), 6u + 30u + 3u + 3u);
    for (const std::string& name : names) {
        EXPECT_TRUE(registry.hasMapData(name)) << name;
        EXPECT_EQ(registry.getAvailableCount(name), 3u) << name;
        // The background variant is counted under its own name, the chunk's name with "_bg"
        // appended, and must be stocked in the same number as the chunk itself.
        EXPECT_EQ(registry.getAvailableCount(name + "_bg"), 3u) << name;
    }
}

TEST_F(ShippedChunks, ListsCoverEveryDifficultyAndBothVehicleKinds) {
    const LevelsData& levels = *Gamedata::getInstance()->getLevelsData();
    const auto& byKind = levels.getLevelsByVehicle();
    // Asserted rather than expected, because the at() calls below throw on a missing key and would
    // hide which list is absent.
    ASSERT_TRUE(byKind.count(LevelsData::KIND_NONE));
    EXPECT_GE(byKind.at(LevelsData::KIND_NONE).at(0).size(), 6u);
    // Only the sum over difficulties 1 to 5 has a minimum. A single difficulty may hold few
    // chunks, but its list must exist.
    size_t harder = 0;
    for (int d = 1; d <= 5; ++d) {
        ASSERT_TRUE(byKind.at(LevelsData::KIND_NONE).count(d)) << d;
        harder += byKind.at(LevelsData::KIND_NONE).at(d).size();
    }
    EXPECT_GE(harder, 30u);
    // Vehicle chunks are asked with the number of chunks streamed as difficulty;
    // every such request must find a list.
    for (int kind : {LevelsData::KIND_JETPACK, LevelsData::KIND_CAR}) {
        // The requests run from 0 to 40 to show that a count far beyond the listed difficulties
        // still yields a chunk rather than null.
        for (int asked : {0, 1, 7, 40}) EXPECT_NE(levels.getRandomLevelForDifficulty(kind, asked), nullptr) << kind;
        size_t count = 0;
        for (const auto& list : byKind.at(kind)) count += list.second.size();
        EXPECT_GE(count, 3u) << kind;
    }
}

/// The shipped chunks' tileset, read apart: tile id -> (class, "layer" property).
struct TilesetKinds {
    // Keys are ids local to the tileset, starting at 0. A chunk stores them shifted by its
    // firstgid of 1, so tile 0 here is gid 1 in a layer.
    std::map<int, std::pair<std::string, std::string>> tiles;
    // The file as read, kept so that a test can splice it into a chunk's text.
    std::string text;
};

// Parses the file with pugixml directly instead of going through TMXMap, so the expected kinds do
// not depend on the reader being tested. Failures here are only EXPECTs, since a function that
// returns a value cannot use ASSERT.
TilesetKinds readShippedTileset() {
    TilesetKinds out;
    EXPECT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/levels/chunks.tsx", out.text));
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(out.text.c_str()));
    for (pugi::xml_node tile : doc.child("tileset").children("tile")) {
        std::string layer;
        for (pugi::xml_node p : tile.child("properties").children("property"))
            if (std::string(p.attribute("name").value()) == "layer") layer = p.attribute("value").value();
        // A tile without an id lands on key -1, which becomes gid 0 and is then refused by the
        // "gid >= 1" check. A tile without a "layer" property keeps an empty string.
        out.tiles[tile.attribute("id").as_int(-1)] = {tile.attribute("type").value(), layer};
    }
    return out;
}

// Every chunk names the one tileset beside it, and reads exactly as it would with
// that tileset embedded: a tileset kept apart changes nothing the game reads.
TEST_F(ShippedChunks, EveryChunkReadsTheTilesetBesideItAsIfItWereEmbedded) {
    const TilesetKinds tileset = readShippedTileset();
    // Cutting from the element's start drops the XML declaration before it, which may not appear
    // in the middle of a map.
    std::string embedded = tileset.text.substr(tileset.text.find("<tileset "));
    // The shared file carries no firstgid, because that belongs to the map. It goes right after
    // the nine characters of "<tileset ", giving the embedded copy the same first gid as the
    // reference it replaces.
    embedded.insert(std::string("<tileset ").size(), "firstgid=\"1\" ");
    // Matched byte for byte below, so a chunk saved with other spacing or attribute order fails at
    // the find even if it means the same.
    const std::string reference = "<tileset firstgid=\"1\" source=\"chunks.tsx\"/>";
    const fs::path levels = fs::path(RR_SOURCE_ASSETS) / "levels";
    for (const std::string& name : levelNames()) {
        eng::TMXMap* map = eng::TMXMap::create(name);
        ASSERT_NE(map, nullptr) << name;
        // Both maps are reference counted. Holding this one keeps it valid while the second is
        // created and compared, and the releases at the end of the loop balance the two retains.
        map->retain();
        ASSERT_EQ(map->getTilesets().size(), 1u) << name;
        const eng::TMXTileset& ts = map->getTilesets().front();
        EXPECT_EQ(ts.source, "chunks.tsx") << name;
        ASSERT_FALSE(ts.sourcePath.empty()) << name;
        ASSERT_FALSE(ts.imagePath.empty()) << name;
        // equivalent() compares the files themselves, so "levels/../levels/chunks.tsx" would pass
        // too. It needs paths that exist, hence the checks for empty ones first.
        EXPECT_TRUE(fs::equivalent(ts.sourcePath, levels / "chunks.tsx")) << ts.sourcePath;
        EXPECT_TRUE(fs::equivalent(ts.imagePath, levels / "chunks.png")) << ts.imagePath;

        std::string text;
        ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/" + name, text));
        size_t at = text.find(reference);
        ASSERT_NE(at, std::string::npos) << name;
        // replace() edits the text in place and returns it, so the parser sees the chunk with the
        // whole tileset element where the reference stood.
        eng::TMXMap* inline_ = eng::TMXMap::createWithXML(text.replace(at, reference.size(), embedded), "levels/", name);
        ASSERT_NE(inline_, nullptr) << name;
        inline_->retain();
        const eng::TMXTileset& its = inline_->getTilesets().front();
        // The source name is left out of the comparison, since it is the very thing embedding
        // takes away. Everything else that describes the tile grid and its image must agree.
        EXPECT_EQ(std::make_tuple(ts.name, ts.firstGid, ts.tileWidth, ts.tileHeight, ts.tileCount, ts.image),
                  std::make_tuple(its.name, its.firstGid, its.tileWidth, its.tileHeight, its.tileCount, its.image))
            << name;
        EXPECT_EQ(map->getMapSize().width, inline_->getMapSize().width);
        EXPECT_EQ(map->getMapSize().height, inline_->getMapSize().height);
        EXPECT_EQ(map->getTileSize().width, inline_->getTileSize().width);
        EXPECT_EQ(map->getProperties(), inline_->getProperties()) << name;
        // The sizes are asserted first because the loop indexes both lists with the same i. Order
        // counts as well: layers are compared by position, not looked up by name.
        ASSERT_EQ(map->getLayers().size(), inline_->getLayers().size()) << name;
        for (size_t i = 0; i < map->getLayers().size(); ++i) {
            const eng::TMXLayer &a = map->getLayers()[i], &b = inline_->getLayers()[i];
            // std::tie compares through references, so the full gid arrays are checked cell by
            // cell without being copied.
            EXPECT_EQ(std::tie(a.name, a.width, a.height, a.gids, a.properties),
                      std::tie(b.name, b.width, b.height, b.gids, b.properties))
                << name << " layer " << a.name;
        }
        ASSERT_EQ(map->getObjectGroups().size(), inline_->getObjectGroups().size()) << name;
        for (size_t i = 0; i < map->getObjectGroups().size(); ++i) {
            const eng::TMXObjectGroup &a = map->getObjectGroups()[i], &b = inline_->getObjectGroups()[i];
            EXPECT_EQ(std::tie(a.name, a.objects, a.properties), std::tie(b.name, b.objects, b.properties))
                << name << " group " << a.name;
        }
        inline_->release();
        map->release();
    }
}

// The tileset names every tile id a chunk uses with a kind, filed under the layer or
// object group the id belongs in, and the game knows each: a block kind of the
// "tiles" section, a record of the section its object group names.
TEST_F(ShippedChunks, TheTilesetNamesEveryIdTheChunksUseAsTheGameReadsIt) {
    const TilesetKinds tileset = readShippedTileset();
    // insert() reports false in its second member when the kind is already present, which is how
    // one name used for two tiles is caught.
    std::set<std::string> kinds;
    for (const auto& tile : tileset.tiles) {
        EXPECT_FALSE(tile.second.first.empty()) << "tile " << tile.first;
        EXPECT_TRUE(kinds.insert(tile.second.first).second) << "kind named twice: " << tile.second.first;
    }
    Gamedata* data = Gamedata::getInstance();
    ASSERT_NE(data->getTileData(), nullptr);
    // Keyed by the object group names used in the chunks, so a tile's "layer" property leads
    // straight to the section that must hold its record.
    const std::map<std::string, const ObjectsData*> sections = {
        {"ennemis", data->getEnnemisData()}, {"boxes", data->getBoxesData()}, {"elements", data->getElementsData()}};
    for (const auto& section : sections) ASSERT_NE(section.second, nullptr) << section.first;
    // Every named tile is something the game reads where the tileset files it.
    for (const auto& tile : tileset.tiles) {
        // Chunks use firstgid 1, so tile id 0 is gid 1, and the gid is the number by which the
        // game's tables are asked.
        const int gid = tile.first + 1;
        const std::string& layer = tile.second.second;
        if (layer == "plain") {
            EXPECT_TRUE(gid >= 1 && data->getTileData()->hasTData(gid)) << tile.second.first;
        } else {
            // Also catches a tile with no "layer" property, whose empty name is no section. It
            // must stop the test, as at() on the next line would throw.
            ASSERT_TRUE(sections.count(layer)) << tile.second.first << " files under \"" << layer << "\"";
            EXPECT_NE(sections.at(layer)->getObjectData(gid), nullptr) << tile.second.first;
        }
    }
    std::map<std::string, std::set<unsigned>> used;  // layer or group -> gids
    for (const std::string& name : levelNames()) {
        eng::TMXMap* map = eng::TMXMap::create(name);
        ASSERT_NE(map, nullptr) << name;
        // Gid 0 marks an empty cell and names no tile, so it is skipped in both layers.
        for (unsigned gid : map->getLayer("plain")->gids)
            if (gid) used["plain"].insert(gid);
        for (unsigned gid : map->getLayer("plain_back")->gids)
            if (gid) used["plain_back"].insert(gid);
        // Zero is not skipped for objects. An object whose gid reads as 0 is looked up as tile -1
        // below instead of passing unnoticed.
        for (const eng::TMXObjectGroup& group : map->getObjectGroups())
            for (const eng::Value& object : group.objects)
                used[group.name].insert(static_cast<unsigned>(eng::valueAt(object.asValueMap(), "gid").asInt()));
    }
    // Guards against an empty run: if no chunk used a layer, the loop below would have nothing to
    // check for it and pass. Indexing an absent name creates an empty set, so this reports a
    // failure rather than throwing.
    for (const char* layer : {"plain", "ennemis", "boxes", "elements"}) EXPECT_FALSE(used[layer].empty()) << layer;
    for (const auto& entry : used) {
        for (unsigned gid : entry.second) {
            // The cast comes before the subtraction so that gid 0 gives -1 and not a huge unsigned
            // number.
            auto tile = tileset.tiles.find(static_cast<int>(gid) - 1);
            ASSERT_NE(tile, tileset.tiles.end()) << entry.first << " uses gid " << gid << ", which has no kind";
            // A background block is any block; the id itself means nothing to the game.
            if (entry.first != "plain_back") {
                EXPECT_EQ(tile->second.second, entry.first) << "gid " << gid;
            }
        }
    }
}

/// "W x H" of the chunks the game accepts, as the checker prints sizes.
std::string chunkSize() {
    return std::to_string(MapData::CHUNK_COLUMNS) + " x " + std::to_string(MapData::CHUNK_ROWS);
}

/// Top row of the ground connected to the bottom of column `col` (H for a hole).
int surfaceRow(const eng::TMXLayer& plain, int col) {
    // Climbs from below the last row while the cell above is filled, and stops at the first gap.
    // In a column of 5 rows with the bottom two filled it goes 5, 4, 3 and returns 3, whatever
    // floats higher up. A column filled to the top returns 0.
    int row = plain.height;
    while (row > 0 && plain.gidAt(col, row - 1) != 0) --row;
    return row;
}

TEST_F(ShippedChunks, BordersSitAtTheCommonEntryHeight) {
    for (const std::string& name : levelNames()) {
        eng::TMXMap* map = eng::TMXMap::create(name);
        ASSERT_NE(map, nullptr) << name;
        const eng::TMXLayer* plain = map->getLayer("plain");
        ASSERT_NE(plain, nullptr) << name;
        // The two outermost columns on each side are held to the same height, so that the ground
        // lines up where the end of one chunk meets the start of another.
        for (int col : {0, 1, plain->width - 2, plain->width - 1}) {
            EXPECT_EQ(surfaceRow(*plain, col), MapData::CHUNK_ENTRY_ROW) << name << " column " << col;
            // surfaceRow stops at the first gap and would miss a block hanging above it, so each
            // cell over the entry row is checked for being empty.
            for (int row = 0; row < MapData::CHUNK_ENTRY_ROW; ++row)
                EXPECT_EQ(plain->gidAt(col, row), 0u) << name << " column " << col << " row " << row;
        }
    }
}

TEST_F(ShippedChunks, HardnessAndEnemiesGrowWithDifficulty) {
    const auto& lists = Gamedata::getInstance()->getLevelsData()->getLevelsByVehicle().at(LevelsData::KIND_NONE);
    // Totals per difficulty over all its chunks, not averages, so adding or removing a chunk moves
    // them as well. Difficulties that were never touched read as 0.
    std::map<int, double> enemies, hardBlocks, holes;
    for (const auto& entry : lists) {
        for (const std::string& name : entry.second) {
            eng::TMXMap* map = eng::TMXMap::create(name);
            ASSERT_NE(map, nullptr) << name;
            if (const eng::TMXObjectGroup* g = map->getObjectGroup("ennemis")) enemies[entry.first] += g->objects.size();
            const eng::TMXLayer* plain = map->getLayer("plain");
            // The comparison adds 1 for gids 2 and 3 and 0 for others, which makes this a count of
            // such cells.
            for (unsigned gid : plain->gids) hardBlocks[entry.first] += gid >= 2 && gid <= 3;
            // A column counts as a hole when surfaceRow returns the layer height, meaning its
            // bottom cell is empty. Blocks floating above do not change that.
            for (int c = 0; c < plain->width; ++c) holes[entry.first] += surfaceRow(*plain, c) == plain->height;
        }
    }
    EXPECT_EQ(holes[0], 0.0);  // the title's demo run never falls
    // Only the two ends of the range are compared. Difficulties 2 to 4 may go up and down between
    // them without failing the test.
    EXPECT_LT(enemies[1], enemies[5]);
    EXPECT_LT(hardBlocks[1], hardBlocks[5]);
    EXPECT_LE(enemies[0], enemies[1]);
}

TEST_F(ShippedChunks, CheckerPassesEveryShippedChunk) {
    std::vector<std::string> files;
    // The checker is given file paths rather than asset names, so the root is put in front of each
    // name.
    for (const std::string& name : levelNames()) files.push_back(std::string(RR_SOURCE_ASSETS) + "/" + name);
    std::ostringstream out;
    EXPECT_EQ(runLevelChecker(files, out), 0) << out.str();
    // The return value and the report are checked separately, so a problem that is printed but not
    // counted in the result is noticed too.
    EXPECT_EQ(out.str().find("problem"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("size: " + chunkSize() + " tiles\n"), std::string::npos) << out.str();
}

TEST_F(ShippedChunks, CheckerReadsEditorFilesAndReportsWhatAChunkLacks) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(std::string(RR_TEST_DATA) + "/tiled"))
        if (entry.path().extension() == ".tmx") files.push_back(entry.path().string());
    // directory_iterator promises no order, and sorting gives the report the same order on each
    // machine.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 4u);
    std::ostringstream out;
    // One file with a problem is enough to make the whole run return 1. The report still has to
    // cover the other files, as the loop below checks.
    EXPECT_EQ(runLevelChecker(files, out), 1);
    std::string report = out.str();
    for (const std::string& f : files) {
        EXPECT_NE(report.find("== " + f), std::string::npos) << f;
        EXPECT_NE(report.find(f + ": "), std::string::npos) << f;
    }
    EXPECT_NE(report.find("problem: no \"plain\" layer"), std::string::npos) << report;
    EXPECT_NE(report.find("problem: no \"plain_back\" layer"), std::string::npos);
    // The shipped chunks are on the search path here, so the size that files are held to comes
    // from the game and is announced in the report.
    EXPECT_NE(report.find("chunks of the game: " + chunkSize() + " tiles of " +
                          std::to_string(MapData::CHUNK_TILE_SIZE) + " pixels"),
              std::string::npos)
        << report;
    // desert.tmx: one 40 x 40 layer of 32-pixel tiles; its tileset image is not among the examples.
    EXPECT_NE(report.find("size: 40 x 40 tiles"), std::string::npos) << report;
    EXPECT_NE(report.find("problem: size 40 x 40 tiles of 32 pixels differs from the first chunk's, " + chunkSize() +
                          " tiles of " + std::to_string(MapData::CHUNK_TILE_SIZE) + " pixels"),
              std::string::npos)
        << report;
    // The ending of the message tells where the image was looked for. This one ends in "beside the
    // tileset", while the next expected message ends in "beside the map".
    EXPECT_NE(report.find("problem: image \"tmw_desert_spacing.png\" of tileset \"Desert\" not found beside the "
                          "tileset"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("problem: image \"buch-outdoor.png\" of tileset \"outdoor\" not found beside the map"),
              std::string::npos)
        << report;
}

TEST_F(ShippedChunks, CheckerReportsBrokenChunks) {
    // The process id keeps test runs going on at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("rr_checker_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The tileset and its image beside the variants, as beside the shipped chunks.
    for (const char* file : {"chunks.tsx", "chunks.png"})
        fs::copy_file(std::string(RR_SOURCE_ASSETS) + "/levels/" + file, dir / file, fs::copy_options::overwrite_existing);
    std::string tileset;
    ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/levels/chunks.tsx", tileset));
    const std::string image = "<image source=\"chunks.png\"";
    // The position is used unchecked in the replace below, which would throw if the text were
    // absent.
    ASSERT_NE(tileset.find(image), std::string::npos);
    eng::FileUtils::writeFileAtomic((dir / "noimage.tsx").string(),
                                    tileset.replace(tileset.find(image), image.size(), "<image source=\"nochunks.png\""));
    std::string good;
    ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/levels/start_01.tmx", good));
    // Each call starts again from the untouched chunk and changes only the first match, so a file
    // differs from a good one in a single place. A search text that is no longer in the chunk is
    // reported here, not as a puzzling checker result later.
    auto variant = [&](const std::string& name, const std::string& from, const std::string& to) {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        eng::FileUtils::writeFileAtomic((dir / name).string(), text);
        return (dir / name).string();
    };
    // Spells out the chunk's text up to the first cell of the "plain" layer, line breaks and
    // indentation included. The sizes come from MapData so that the text follows the constants.
    const std::string plainHeader = "name=\"plain\" width=\"" + std::to_string(MapData::CHUNK_COLUMNS) + "\" height=\"" +
                                    std::to_string(MapData::CHUNK_ROWS) + "\">\n  <data encoding=\"csv\">\n";
    // Turns the top left cell from 0 into 9. This works only while that cell of the source chunk
    // is empty.
    std::string badTile = variant("tile.tmx", plainHeader + "0", plainHeader + "9");
    // Goes in before the first closing tag, so the object joins the first group of the chunk,
    // which the expected message takes to be "ennemis".
    std::string badGid = variant("gid.tmx", "</objectgroup>",
                                 "<object id=\"90\" gid=\"999\" x=\"10\" y=\"10\"/></objectgroup>");
    std::string noGid = variant("nogid.tmx", "</objectgroup>", "<object id=\"91\" x=\"10\" y=\"10\"/></objectgroup>");
    // Deliberately never written, to get the message for a file that is not there.
    std::string missing = (dir / "missing.tmx").string();
    std::string garbage = variant("garbage.tmx", "<map", "<<map");
    std::string noImage = variant("noimage.tmx", "source=\"chunks.tsx\"", "source=\"noimage.tsx\"");
    std::string shifted = variant("shifted.tmx", "<tileset firstgid=\"1\"", "<tileset firstgid=\"5\"");
    // Puts an extra tileset with an unknown source first and lets the original follow at gid 900.
    // The replacement ends in an open tag, so the rest of the original element still fits behind
    // it.
    std::string noTileset = variant("notileset.tmx", "<tileset firstgid=\"1\"",
                                    "<tileset firstgid=\"1\" source=\"../tilesets/none.tsx\"/><tileset firstgid=\"900\"");
    std::string crowded;
    {
        std::string many;
        // One object more than the limit is added. The expected message gives the limit as 64, so
        // 65 are added, and the group is too full whatever it held before.
        for (int i = 0; i < MapDatas::MAX_OBJECTS_PER_GROUP + 1; ++i)
            many += "<object id=\"" + std::to_string(100 + i) + "\" gid=\"101\" x=\"10\" y=\"10\"/>";
        crowded = variant("crowded.tmx", "</objectgroup>", many + "</objectgroup>");
    }

    // Each file is paired with a phrase its report must contain. The last case is a device that
    // never ends, so the checker has to give up at its size limit instead of reading on to the end
    // of the file.
    struct Case {
        std::string file;
        std::string problem;
    } cases[] = {
        {badTile, "\"plain\" tile id 9"},
        {badGid, "gid 999 is no record of the \"ennemis\" section"},
        {noGid, "has no \"gid\""},
        {missing, "cannot read the file (not found)"},
        {garbage, "not a readable tile map: broken XML"},
        {noImage, "image \"nochunks.png\" of tileset \"chunks\" not found beside the tileset"},
        {shifted, "tileset \"chunks\" starts at gid 5: the game reads tile ids as block kinds, which start at gid 1"},
        {noTileset, "tileset \"../tilesets/none.tsx\" not found beside the file or on the asset path"},
        {crowded, "not a readable tile map: object group \"ennemis\": more than 64 objects"},
        {"/dev/zero", "cannot read the file (larger than 64 MB)"},
    };
    for (const Case& c : cases) {
        // Every file is run alone with a fresh stream, so a phrase cannot come from another case.
        std::ostringstream out;
        EXPECT_EQ(runLevelChecker({c.file}, out), 1) << c.file;
        EXPECT_NE(out.str().find(c.problem), std::string::npos) << out.str();
    }
    std::ostringstream none;
    // A run without files counts as a failure, not as an empty success.
    EXPECT_EQ(runLevelChecker({}, none), 1);
    fs::remove_all(dir);
}

/// A copy of a shipped chunk with one piece of text replaced, written to `path`.
std::string shippedVariant(const fs::path& path, const std::string& from, const std::string& to) {
    // With an empty `from`, find() returns 0 and nothing is cut out, so an empty `to` yields an
    // exact copy. The size test below uses it that way.
    std::string text;
    EXPECT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/levels/start_01.tmx", text));
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    // The parent directory has to exist before the file is written into it.
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(eng::FileUtils::writeFileAtomic(path.string(), text));
    return path.string();
}

TEST_F(ShippedChunks, CheckerFindsTilesetsBesideTheFileThatNamesThem) {
    fs::path dir = fs::temp_directory_path() / ("rr_checker_rel_" + std::to_string(::getpid()));
    // Sets up two relative steps: the chunk in levels/ names a tileset in tilesets/, and that
    // tileset names an image in art/. The image is found only if its path is taken from the
    // tileset's directory, as there is no levels/art beside the chunk.
    std::string chunk = shippedVariant(dir / "levels" / "rel.tmx", "source=\"chunks.tsx\"",
                                       "source=\"../tilesets/chunks.tsx\"");
    fs::create_directories(dir / "tilesets" / "art");
    eng::FileUtils::writeFileAtomic((dir / "tilesets" / "chunks.tsx").string(),
                                    "<?xml version=\"1.0\"?><tileset name=\"chunks\" tilewidth=\"64\" "
                                    "tileheight=\"64\" tilecount=\"320\"><image source=\"art/chunks.png\"/></tileset>");
    fs::copy_file(std::string(RR_SOURCE_ASSETS) + "/levels/chunks.png", dir / "tilesets" / "art" / "chunks.png");
    std::ostringstream out;
    EXPECT_EQ(runLevelChecker({chunk}, out), 0) << out.str();
    EXPECT_EQ(out.str().find("problem"), std::string::npos) << out.str();

    // Takes away only the image, so the second run differs from the first in nothing else. The
    // message must quote the path as the tileset spells it.
    fs::remove(dir / "tilesets" / "art" / "chunks.png");
    std::ostringstream again;
    EXPECT_EQ(runLevelChecker({chunk}, again), 1);
    EXPECT_NE(again.str().find("problem: image \"art/chunks.png\" of tileset \"chunks\" not found beside the tileset"),
              std::string::npos)
        << again.str();
    fs::remove_all(dir);
}

// Without the game's chunks at hand, the first file that reads sets the size for the others.
TEST_F(ShippedChunks, CheckerWithoutGameChunksHoldsFilesToTheFirst) {
    fs::path dir = fs::temp_directory_path() / ("rr_checker_first_" + std::to_string(::getpid()));
    fs::create_directories(dir / "empty");
    // SetUp has already loaded the level lists, so the names are still known but no chunk can be
    // found under them. TearDown puts the real paths back.
    eng::FileUtils::getInstance().setSearchPaths({(dir / "empty").string()});
    // Reads its source through RR_SOURCE_ASSETS and not through the search path, which is why it
    // still works after the change above.
    std::string first = shippedVariant(dir / "a.tmx", "", "");
    std::string narrow = (dir / "b.tmx").string();
    eng::FileUtils::writeFileAtomic(narrow, "<map width=\"4\" height=\"26\" tilewidth=\"64\" tileheight=\"64\">"
                                            "<layer name=\"plain\"><data encoding=\"csv\">" +
                                                [] {
                                                    std::string csv;
                                                    // Writes 4 x 26 = 104 ones, each but the first led
                                                    // by a comma, to fill the map exactly as its header
                                                    // declares.
                                                    for (int i = 0; i < 4 * 26; ++i) csv += i ? ",1" : "1";
                                                    return csv;
                                                }() +
                                                "</data></layer></map>");
    std::ostringstream out;
    // The order of the files matters: the first sets the size, and the narrow one is measured
    // against it.
    EXPECT_EQ(runLevelChecker({first, narrow}, out), 1);
    const std::string report = out.str();
    EXPECT_NE(report.find("no chunk of the game found"), std::string::npos) << report;
    EXPECT_NE(report.find(first + ": "), std::string::npos);
    // With no chunk of the game to compare with, the message also names the file that set the
    // size.
    EXPECT_NE(report.find("problem: size 4 x 26 tiles of 64 pixels differs from the first chunk's, " + chunkSize() +
                          " tiles of 64 pixels (\"" + first + "\")"),
              std::string::npos)
        << report;
    fs::remove_all(dir);
}

}  // namespace
