/*
 * Loads tile maps from files and from XML text built in place, then compares sizes, layers,
 * tilesets and objects with known values, or expects null and a log line giving the reason. The
 * fixture sets the search path before each test and drains the autorelease pool afterwards, so a
 * map pointer is good only within its test. Two conversions recur in the expected numbers: flip
 * bits are masked off gids, and object y is turned from top-down to bottom-up and rounded. Later
 * tests cover where tilesets and images are looked up and the adjustable limits on map content.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "IoTestSupport.h"
#include "base/Ref.h"
#include "io/FileUtils.h"
#include "io/TMXMap.h"

using eng::TMXMap;
using eng::Value;
using eng::valueAt;

namespace {

/// Points the asset search path at tests/data for one test; drains the
/// autorelease pool afterwards so created maps are freed.
class TMXTest : public ::testing::Test {
protected:
    // The old paths are saved first because FileUtils is a shared instance and a changed search
    // path would leak into other tests. Tests that set their own paths need no cleanup; TearDown
    // puts these back.
    void SetUp() override {
        saved_ = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_TEST_DATA});
    }
    // This runs even when an ASSERT has ended the test body early, so the maps are freed and the
    // paths restored on failure too. Tests never release a map themselves.
    void TearDown() override {
        eng::AutoreleasePool::getInstance().drain();
        eng::FileUtils::getInstance().setSearchPaths(saved_);
    }
    std::vector<std::string> saved_;
};

// The sum is a cheap fingerprint for layers too large to list cell by cell. The start value 0ull
// sets the type that accumulate adds in; a plain 0 would make it add in int.
unsigned long long gidSum(const eng::TMXLayer& l) {
    return std::accumulate(l.gids.begin(), l.gids.end(), 0ull);
}

/// A 2 x 2 map around one tile layer's <data> element, for the error cases.
std::string tinyMap(const std::string& data, const std::string& layerAttrs = "width=\"2\" height=\"2\"") {
    // Such a layer needs exactly four gids. The layerAttrs text replaces the whole size, so a case
    // can give the layer a bad width while the map itself stays valid.
    return "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">"
           "<layer name=\"plain\" " + layerAttrs + ">" + data + "</layer></map>";
}

}  // namespace

TEST_F(TMXTest, ReadsTheChunkInAllFourEncodings) {
    // Row by row from the top, five gids to a row: 0 1 2 0 0, then 0 0 3 4 0, then 1 1 1 1 1. All
    // four files must decode to this same list, so a difference points at one decoder;
    // SCOPED_TRACE names the file.
    const std::vector<unsigned> expected = {0, 1, 2, 0, 0, 0, 0, 3, 4, 0, 1, 1, 1, 1, 1};
    for (const char* file : {"tmx/chunk_csv.tmx", "tmx/chunk_base64.tmx", "tmx/chunk_zlib.tmx", "tmx/chunk_gzip.tmx"}) {
        SCOPED_TRACE(file);
        iotest::LogCapture cap;
        TMXMap* map = TMXMap::create(file);
        ASSERT_NE(map, nullptr) << cap.all();
        EXPECT_TRUE(cap.lines.empty()) << cap.all();
        EXPECT_EQ(map->getMapSize(), eng::Size(5, 3));
        EXPECT_EQ(map->getTileSize(), eng::Size(32, 32));
        EXPECT_EQ(valueAt(map->getProperties(), "difficulty"), Value(3));

        const eng::TMXLayer* plain = map->getLayer("plain");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->width, 5);
        EXPECT_EQ(plain->height, 3);
        EXPECT_EQ(plain->gids, expected);  // flip bits masked off
        // The cell is at index 1 * 5 + 3 = 8 of the list, which holds 4. Swapping column and row
        // would read another cell.
        EXPECT_EQ(plain->gidAt(3, 1), 4u);  // column 3, row 1 from the top
        EXPECT_EQ(plain->gidAt(4, 1), 0u);
        EXPECT_EQ(plain->gidAt(0, 2), 1u);
        // Outside the layer gidAt returns 0, the same as for an empty cell. Column 5 of row 0
        // matters most: without a bounds check on the column, index 5 would quietly read the first
        // cell of row 1.
        EXPECT_EQ(plain->gidAt(-1, 0), 0u);
        EXPECT_EQ(plain->gidAt(5, 0), 0u);
        EXPECT_EQ(plain->gidAt(0, 3), 0u);
        ASSERT_NE(map->getLayer("plain_back"), nullptr);
        EXPECT_EQ(map->getLayer("plain_back")->gidAt(4, 2), 5u);
        EXPECT_EQ(map->getLayer("nope"), nullptr);

        ASSERT_EQ(map->getTilesets().size(), 1u);
        const eng::TMXTileset& ts = map->getTilesets()[0];
        EXPECT_EQ(ts.name, "ground");  // from the external tiles.tsx
        EXPECT_EQ(ts.firstGid, 1u);
        EXPECT_EQ(ts.tileCount, 8);
        EXPECT_EQ(ts.image, "ground.png");

        const eng::TMXObjectGroup* group = map->getObjectGroup("ennemis");
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->objects.size(), 2u);
        const auto& a = group->objects[0].asValueMap();
        // Object values are in pixels, with y measured from the bottom of the map, which is 3 * 32
        // = 96 pixels high. The properties of an object sit in the same map as its x, y and gid.
        EXPECT_EQ(valueAt(a, "x"), Value(64));
        EXPECT_EQ(valueAt(a, "y"), Value(32));  // 3 rows * 32 - 64
        EXPECT_EQ(valueAt(a, "gid"), Value(7));
        EXPECT_EQ(valueAt(a, "width"), Value(32));
        const auto& b = group->objects[1].asValueMap();
        EXPECT_EQ(valueAt(b, "x"), Value(96));   // 95.6 rounded
        EXPECT_EQ(valueAt(b, "y"), Value(65));   // 96 - 31.4 = 64.6 rounded
        EXPECT_EQ(valueAt(b, "gid"), Value(8));  // horizontal flip bit masked
        EXPECT_EQ(valueAt(b, "speed"), Value(1.5));
        EXPECT_EQ(valueAt(b, "armed"), Value(true));
        EXPECT_EQ(valueAt(b, "count"), Value(4));
        EXPECT_EQ(valueAt(b, "label"), Value("guard"));
    }
}

TEST_F(TMXTest, BrokenMapsGiveNullAndSayWhy) {
    struct Case {
        const char* label;
        std::string xml;
        const char* logPart;
    };
    // Each text is meant to break one rule, and logPart is the piece of the message that belongs
    // to that rule, so a map refused for some other reason fails the case. A 2 x 2 layer needs 4
    // gids, or 16 bytes at 4 bytes each. In the CSV cases 4294967296 is 2^32, one more than 32
    // bits can hold. The base64 text AAAAA leaves one digit over after a group of four, and its 6
    // bits cannot fill a byte. A side of 100000 squared gives 10^10 cells, more than a 32-bit int
    // can count.
    const Case cases[] = {
        {"broken xml", "<map width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"><layer>", "broken XML"},
        {"not a map", "<tileset/>", "not <map>"},
        {"no size", "<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\"/>", "positive width"},
        {"zero tile", "<map width=\"2\" height=\"2\" tilewidth=\"0\" tileheight=\"8\"/>", "positive width"},
        {"isometric", "<map orientation=\"isometric\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"/>",
         "orthogonal only"},
        {"infinite", "<map infinite=\"1\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"/>", "infinite"},
        {"no data", tinyMap(""), "has no data"},
        {"csv short", tinyMap("<data encoding=\"csv\">1,2,3</data>"), "3 tiles, expected 4"},
        {"csv long", tinyMap("<data encoding=\"csv\">1,2,3,4,5</data>"), "more than 4"},
        {"csv junk", tinyMap("<data encoding=\"csv\">1,x,3,4</data>"), "bad CSV value"},
        {"csv negative", tinyMap("<data encoding=\"csv\">1,-2,3,4</data>"), "bad CSV value"},
        {"csv empty field", tinyMap("<data encoding=\"csv\">1,,3,4</data>"), "empty CSV field"},
        {"csv too big", tinyMap("<data encoding=\"csv\">1,2,3,4294967296</data>"), "bad CSV value"},
        {"bad base64", tinyMap("<data encoding=\"base64\">AAAA*AAA</data>"), "bad base64"},
        {"base64 lone digit", tinyMap("<data encoding=\"base64\">AAAAA</data>"), "bad base64"},
        {"raw short", tinyMap("<data encoding=\"base64\">AQAAAAIAAAADAAAA</data>"), "12 bytes of data, expected 16"},
        {"bad zlib", tinyMap("<data encoding=\"base64\" compression=\"zlib\">AAECAwQFBgcICQ==</data>"),
         "bad compressed data"},
        {"zlib short", tinyMap("<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJiZiAGAAA0AAc=</data>"),
         "expected 16"},
        {"zlib truncated", tinyMap("<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJi</data>"), "truncated"},
        {"zlib long",
         tinyMap("<data encoding=\"base64\" compression=\"zlib\">eJxjYGBgYARiJgZMwAzELAwMDQxQNVDsAMQKQCwAEgcAFVgBAA==</data>"),
         "longer than"},
        {"zstd", tinyMap("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"), "not supported"},
        {"unknown encoding", tinyMap("<data encoding=\"hex\">00</data>"), "not supported"},
        {"bad layer size", tinyMap("<data encoding=\"csv\">1</data>", "width=\"-3\" height=\"2\""), "bad size"},
        {"huge layer", tinyMap("<data encoding=\"csv\">1</data>", "width=\"100000\" height=\"100000\""), "bad size"},
        {"chunked", tinyMap("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\">1</chunk></data>"), "chunks"},
        {"xml tiles short", tinyMap("<data><tile gid=\"1\"/><tile/></data>"), "2 tiles, expected 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The capture is made anew for each case, so the checks below see only the lines this map
        // logged.
        iotest::LogCapture cap;
        EXPECT_EQ(TMXMap::createWithXML(c.xml, "", c.label), nullptr);
        ASSERT_FALSE(cap.lines.empty());
        EXPECT_TRUE(cap.contains(c.label)) << cap.all();  // the map's name is in the line
        EXPECT_TRUE(cap.contains(c.logPart)) << cap.all();
    }
}

// The data here has no encoding and holds one tile element per cell. A tile without a gid counts
// as 0 and still takes its place, or the later cells would shift. 3221225477 is 0xC0000005: the
// two top bits are flips, and 5 remains after masking.
TEST_F(TMXTest, OldXmlTileFormatAndZeroCellsRead) {
    TMXMap* map = TMXMap::createWithXML(
        tinyMap("<data><tile gid=\"3\"/><tile/><tile gid=\"3221225477\"/><tile gid=\"1\"/></data>"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLayer("plain")->gids, (std::vector<unsigned>{3, 0, 5, 1}));
}

// Three names that must not open: one that is absent from the search path, one absolute path and
// one that climbs out with "..". The log tells a missing file from a refused one.
TEST_F(TMXTest, MissingOrRefusedFilesGiveNull) {
    iotest::LogCapture cap;
    EXPECT_EQ(TMXMap::create("tmx/missing.tmx"), nullptr);
    EXPECT_TRUE(cap.contains("not found")) << cap.all();
    EXPECT_EQ(TMXMap::create("/etc/passwd"), nullptr);
    EXPECT_EQ(TMXMap::create("../tests/data/tmx/chunk_csv.tmx"), nullptr);
    EXPECT_TRUE(cap.contains("refused")) << cap.all();
}

TEST_F(TMXTest, ExternalTilesetThatLeavesTheRootIsRefusedButTheMapReads) {
    // The map is said to lie in tiled/, so sources are resolved from there. "../../etc/passwd"
    // climbs one level above the root and is refused, while "../tmx/tiles.tsx" climbs and comes
    // down again inside it. The layer gives no size of its own, and its two gids fit the 2 x 1
    // map.
    const std::string xml =
        "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<tileset firstgid=\"1\" source=\"../../etc/passwd\"/>"
        "<tileset firstgid=\"9\" source=\"../tmx/tiles.tsx\"/>"
        "<tileset firstgid=\"20\" source=\"nothing.tsx\"/>"
        "<layer name=\"plain\"><data encoding=\"csv\">1,9</data></layer></map>";
    iotest::LogCapture cap;
    TMXMap* map = TMXMap::createWithXML(xml, "tiled/", "ts");
    ASSERT_NE(map, nullptr);
    // A tileset that could not be read keeps its entry and its firstGid, so the list stays in step
    // with the map's elements; only the details from its file are blank.
    ASSERT_EQ(map->getTilesets().size(), 3u);
    EXPECT_EQ(map->getTilesets()[0].name, "");
    EXPECT_EQ(map->getTilesets()[1].name, "ground");  // tiled/../tmx/tiles.tsx
    EXPECT_EQ(map->getTilesets()[1].firstGid, 9u);
    EXPECT_EQ(map->getTilesets()[2].firstGid, 20u);
    EXPECT_TRUE(cap.contains("refused")) << cap.all();
    EXPECT_TRUE(cap.contains("nothing.tsx")) << cap.all();
}

TEST_F(TMXTest, ReadsTiledDesertBase64ZlibWithExternalTileset) {
    TMXMap* map = TMXMap::create("tiled/desert.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), eng::Size(40, 40));
    ASSERT_EQ(map->getLayers().size(), 1u);
    const auto& ground = map->getLayers()[0];
    EXPECT_EQ(ground.name, "Ground");
    // One gid for each of the 40 * 40 cells.
    EXPECT_EQ(ground.gids.size(), 1600u);
    EXPECT_EQ(gidSum(ground), 47054u);
    EXPECT_EQ(ground.gidAt(0, 0), 30u);
    ASSERT_EQ(map->getTilesets().size(), 1u);
    EXPECT_EQ(map->getTilesets()[0].name, "Desert");
    EXPECT_EQ(map->getTilesets()[0].tileCount, 48);
    EXPECT_EQ(map->getTilesets()[0].image, "tmw_desert_spacing.png");
}

TEST_F(TMXTest, ReadsTiledForestCsvAndTileObjects) {
    TMXMap* map = TMXMap::create("tiled/forest.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), eng::Size(40, 16));
    EXPECT_EQ(map->getTileSize(), eng::Size(16, 16));
    const auto* platforms = map->getLayer("platforms");
    ASSERT_NE(platforms, nullptr);
    EXPECT_EQ(gidSum(*platforms), 22u);
    EXPECT_EQ(platforms->gidAt(23, 6), 1u);
    EXPECT_EQ(map->getObjectGroups().size(), 4u);
    const auto* characters = map->getObjectGroup("characters");
    ASSERT_NE(characters, nullptr);
    ASSERT_EQ(characters->objects.size(), 1u);
    const auto& squirrel = characters->objects[0].asValueMap();
    EXPECT_EQ(valueAt(squirrel, "gid"), Value(14));
    EXPECT_EQ(valueAt(squirrel, "x"), Value(192));
    EXPECT_EQ(valueAt(squirrel, "y"), Value(96));  // 16 * 16 - 160
    // The object has its own size: 25 wide, though the map's tiles are 16.
    EXPECT_EQ(valueAt(squirrel, "width"), Value(25));
    EXPECT_EQ(map->getTilesets()[0].name, "forest");
    EXPECT_EQ(map->getTilesets()[0].image, "");  // one image per tile
}

TEST_F(TMXTest, ReadsTiledOutsideWithFlipsShapesAndTypedProperties) {
    iotest::LogCapture cap;
    TMXMap* map = TMXMap::create("tiled/orthogonal-outside.tmx");
    ASSERT_NE(map, nullptr) << cap.all();
    EXPECT_EQ(valueAt(map->getProperties(), "enemyTint"), Value("#ffa33636"));
    ASSERT_EQ(map->getLayers().size(), 2u);
    EXPECT_EQ(gidSum(*map->getLayer("Ground")), 222518u);
    EXPECT_EQ(gidSum(*map->getLayer("Fringe")), 39757u);
    EXPECT_EQ(map->getLayer("Ground")->gidAt(10, 10), 55u);   // stored as 0x80000037
    EXPECT_EQ(map->getLayer("Fringe")->gidAt(23, 9), 163u);   // stored as 0x800000a3
    EXPECT_EQ(map->getTilesets()[0].name, "outdoor");
    EXPECT_EQ(map->getTilesets()[0].tileCount, 288);

    const auto* objects = map->getObjectGroup("Objects");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->objects.size(), 29u);  // shapes are objects too; their outline is ignored
    // Looks objects up by id because their position in the list says nothing about which one is
    // meant. An unknown id is reported with ADD_FAILURE, since the ASSERT macros need a function
    // that returns void. The empty static map then gives the caller a valid reference, so the rest
    // of the test runs on.
    auto byId = [&](int id) -> const eng::ValueMap& {
        for (const auto& o : objects->objects)
            if (valueAt(o.asValueMap(), "id").asInt() == id) return o.asValueMap();
        static const eng::ValueMap none;
        ADD_FAILURE() << "no object " << id;
        return none;
    };
    // The map is 31 rows of 16 pixels, 496 in all. Object y is flipped against this height, so a
    // stored 74 becomes 422.
    const int mapHeight = 31 * 16;
    const auto& maggots = byId(1);
    EXPECT_EQ(valueAt(maggots, "name"), Value("maggots"));
    EXPECT_EQ(valueAt(maggots, "type"), Value("Location"));
    EXPECT_EQ(valueAt(maggots, "spawncount"), Value(5));
    EXPECT_EQ(valueAt(maggots, "spawntype"), Value("maggot"));
    EXPECT_EQ(valueAt(maggots, "y"), Value(mapHeight - 74));
    // An object that shows no tile still has a gid key, with the value 0.
    EXPECT_EQ(valueAt(maggots, "gid"), Value(0));
    EXPECT_EQ(valueAt(byId(2), "script"), Value("chest-discovered.lua"));
    EXPECT_EQ(valueAt(byId(3), "static"), Value(true));
    const auto& flipped = byId(12);  // gid 2147483930, x 423, y 235.333
    // 2147483930 is 2^31 + 282, so clearing the top flip bit leaves 282.
    EXPECT_EQ(valueAt(flipped, "gid"), Value(282));
    EXPECT_EQ(valueAt(flipped, "x"), Value(423));
    EXPECT_EQ(valueAt(flipped, "y"), Value(261));  // 496 - 235.333 = 260.667
    // Rounding goes to the nearest whole number below zero too; cutting off the fraction would
    // give -3.
    EXPECT_EQ(valueAt(byId(14), "x"), Value(-4));  // -3.66667
    EXPECT_EQ(valueAt(byId(34), "text"), Value("East West"));
    EXPECT_EQ(valueAt(byId(37), "x"), Value(192));
}

TEST_F(TMXTest, ReadsTiledSandboxImageCollectionAndParallaxGroups) {
    iotest::LogCapture cap;
    TMXMap* map = TMXMap::create("tiled/sandbox.tmx");
    ASSERT_NE(map, nullptr) << cap.all();
    // A map with no tile layers at all is valid and gives an empty list, not null.
    EXPECT_TRUE(map->getLayers().empty());
    EXPECT_EQ(map->getObjectGroups().size(), 11u);
    // The total over all groups shows that no group lost objects, which the count of groups alone
    // would miss.
    size_t objects = 0;
    for (const auto& g : map->getObjectGroups()) objects += g.objects.size();
    EXPECT_EQ(objects, 114u);
    EXPECT_EQ(map->getTilesets()[0].name, "objs");
    const auto& statue = map->getObjectGroup("static")->objects[0].asValueMap();
    EXPECT_EQ(valueAt(statue, "gid"), Value(16));
    EXPECT_EQ(valueAt(statue, "x"), Value(147));   // 146.97
    EXPECT_EQ(valueAt(statue, "y"), Value(746));   // 45 * 32 - 693.727
    EXPECT_EQ(valueAt(map->getObjectGroup("parallax clouds")->objects[1].asValueMap(), "gid"), Value(7));
    const auto& ground = map->getObjectGroup("ground")->objects[0].asValueMap();
    EXPECT_EQ(valueAt(ground, "friction"), Value(1.0));
    EXPECT_EQ(valueAt(ground, "bodyType"), Value("static"));
}

TEST_F(TMXTest, CoreKeysWinOverPropertiesOfTheSameName) {
    // The map is 2 * 10 = 20 pixels high. The first object has x both as an attribute, 1, and as a
    // property, 99, and the attribute must win. The other properties try an int that is not a
    // number, which reads as 0, and a value given as element text, which keeps its line break. The
    // second object has an x that is no number and no y at all.
    const std::string xml =
        "<map width=\"1\" height=\"2\" tilewidth=\"10\" tileheight=\"10\"><objectgroup name=\"g\">"
        "<object gid=\"5\" x=\"1\" y=\"20\"><properties><property name=\"x\" type=\"int\" value=\"99\"/>"
        "<property name=\"n\" type=\"int\" value=\"oops\"/><property name=\"note\">multi\nline</property>"
        "</properties><polygon points=\"0,0 1,1\"/></object>"
        "<object x=\"abc\"/></objectgroup></map>";
    TMXMap* map = TMXMap::createWithXML(xml);
    ASSERT_NE(map, nullptr);
    const auto& objs = map->getObjectGroup("g")->objects;
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(valueAt(objs[0].asValueMap(), "x"), Value(1));
    // The stored y of 20 is the bottom edge: 20 - 20 = 0.
    EXPECT_EQ(valueAt(objs[0].asValueMap(), "y"), Value(0));
    EXPECT_EQ(valueAt(objs[0].asValueMap(), "n"), Value(0));
    EXPECT_EQ(valueAt(objs[0].asValueMap(), "note"), Value("multi\nline"));
    EXPECT_EQ(valueAt(objs[1].asValueMap(), "x"), Value(0));
    // A missing y counts as 0 at the top edge, so the flip gives 20 - 0 = 20.
    EXPECT_EQ(valueAt(objs[1].asValueMap(), "y"), Value(20));
}

TEST_F(TMXTest, LayersInsideGroupsAreRead) {
    // The layer and the object group sit two groups deep, and the inner group has no name, so the
    // search for layers must go down through each level. The image layer beside them must not stop
    // the map from reading.
    const std::string xml =
        "<map width=\"1\" height=\"1\" tilewidth=\"4\" tileheight=\"4\"><group name=\"outer\"><group>"
        "<layer name=\"plain\"><data encoding=\"csv\">7</data></layer>"
        "<objectgroup name=\"boxes\"/></group></group><imagelayer name=\"sky\"/></map>";
    TMXMap* map = TMXMap::createWithXML(xml);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->getLayer("plain"), nullptr);
    EXPECT_EQ(map->getLayer("plain")->gidAt(0, 0), 7u);
    EXPECT_NE(map->getObjectGroup("boxes"), nullptr);
}

namespace {

// Creates the folders first, so a test can name nested files in a fresh temporary directory. The
// ASSERT only returns from this helper; the calling test is marked as failed but goes on.
void writeFile(const std::string& path, const std::string& text) {
    eng::FileUtils::createDirectories(eng::FileUtils::directoryOf(path));
    ASSERT_TRUE(eng::FileUtils::writeFileAtomic(path, text)) << path;
}

// The text has no firstgid, so any firstGid a test sees must come from the element in the map. The
// image name is written as given, relative to the tileset file.
std::string tilesetXml(const std::string& name, const std::string& image) {
    return "<?xml version=\"1.0\"?><tileset name=\"" + name +
           "\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\"><image source=\"" + image + "\"/></tileset>";
}

// The second source climbs out of the map's folder: for a map in levels/ it leads to
// tilesets/u.tsx. The gids 1 and 5 are the first tile of each tileset.
const std::string kTwoTilesetMap =
    "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
    "<tileset firstgid=\"1\" source=\"t.tsx\"/>"
    "<tileset firstgid=\"5\" source=\"../tilesets/u.tsx\"/>"
    "<layer name=\"plain\"><data encoding=\"csv\">1,5</data></layer></map>";

}  // namespace

// As the editor does: a tileset beside the map wins over one of the same name
// elsewhere on the search path, and a tileset's image is found beside the tileset.
TEST_F(TMXTest, TilesetsAndImagesAreFoundBesideTheFileThatNamesThem) {
    // Both directories hold levels/t.tsx, and generated comes first on the search path. A plain
    // search for that name would return the tileset named "stale"; starting from the folder where
    // a.tmx was found gives "beside".
    iotest::TempDir generated, source;
    writeFile(generated.file("levels/t.tsx"), tilesetXml("stale", "t.png"));
    writeFile(source.file("levels/a.tmx"), kTwoTilesetMap);
    writeFile(source.file("levels/t.tsx"), tilesetXml("beside", "t.png"));
    writeFile(source.file("levels/t.png"), "png");
    writeFile(source.file("tilesets/u.tsx"), tilesetXml("up", "../img/u.png"));
    writeFile(source.file("img/u.png"), "png");
    eng::FileUtils::getInstance().setSearchPaths({generated.path(), source.path()});

    iotest::LogCapture cap;
    TMXMap* map = TMXMap::create("levels/a.tmx");
    ASSERT_NE(map, nullptr) << cap.all();
    ASSERT_EQ(map->getTilesets().size(), 2u);
    const eng::TMXTileset& t = map->getTilesets()[0];
    EXPECT_EQ(t.name, "beside");
    // The source and image fields keep the text as written in the XML, while sourcePath and
    // imagePath hold the full path of the file that was found.
    EXPECT_EQ(t.source, "t.tsx");
    EXPECT_EQ(t.sourcePath, source.file("levels/t.tsx"));
    EXPECT_EQ(t.imagePath, source.file("levels/t.png"));
    const eng::TMXTileset& u = map->getTilesets()[1];
    EXPECT_EQ(u.name, "up");
    EXPECT_EQ(u.firstGid, 5u);
    EXPECT_EQ(u.sourcePath, source.file("tilesets/u.tsx"));
    EXPECT_EQ(u.image, "../img/u.png");
    EXPECT_EQ(u.imagePath, source.file("img/u.png"));
    EXPECT_TRUE(cap.lines.empty()) << cap.all();
}

TEST_F(TMXTest, AMapReadByPathFindsItsTilesetsBesideItThenOnTheSearchPath) {
    // The map text is passed in directly, with an origin that tells where its file lies. The
    // designer directory is not on the search path, so t.tsx and u.tsx can be found only through
    // that origin, and shared.tsx only through the search path.
    iotest::TempDir designer, assets;
    const std::string xml =
        "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<tileset firstgid=\"1\" source=\"t.tsx\"/>"
        "<tileset firstgid=\"5\" source=\"../tilesets/u.tsx\"/>"
        "<tileset firstgid=\"9\" source=\"shared.tsx\"/>"
        "<tileset firstgid=\"13\" source=\"nowhere.tsx\"/></map>";
    writeFile(designer.file("work/a.tmx"), xml);
    writeFile(designer.file("work/t.tsx"), tilesetXml("beside", "missing.png"));
    writeFile(designer.file("tilesets/u.tsx"), tilesetXml("up", "u.png"));
    writeFile(designer.file("tilesets/u.png"), "png");
    writeFile(assets.file("shared.tsx"), tilesetXml("from assets", "s.png"));
    eng::FileUtils::getInstance().setSearchPaths({assets.path()});

    iotest::LogCapture cap;
    TMXMap* map = TMXMap::createWithXML(xml, eng::TMXOrigin::ofPath(designer.file("work/a.tmx")), "a.tmx");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getTilesets().size(), 4u);
    EXPECT_EQ(map->getTilesets()[0].name, "beside");
    EXPECT_EQ(map->getTilesets()[0].image, "missing.png");
    // A missing image does not cost the tileset: the name it asked for is kept, and the empty path
    // shows that nothing was found.
    EXPECT_EQ(map->getTilesets()[0].imagePath, "");  // no such image anywhere
    // A designer's file may name tilesets up its own tree, as the editor allows.
    EXPECT_EQ(map->getTilesets()[1].name, "up");
    // The image is looked up from the folder of u.tsx, not of the map: u.png exists in tilesets/
    // but not in work/.
    EXPECT_EQ(map->getTilesets()[1].imagePath, designer.file("tilesets/u.png"));
    EXPECT_EQ(map->getTilesets()[2].name, "from assets");
    EXPECT_EQ(map->getTilesets()[2].sourcePath, assets.file("shared.tsx"));
    // A tileset found in neither place stays in the list with an empty path and one log line, and
    // the map still reads.
    EXPECT_EQ(map->getTilesets()[3].sourcePath, "");
    EXPECT_TRUE(cap.contains("a.tmx: tileset \"nowhere.tsx\" not found")) << cap.all();
}

TEST_F(TMXTest, MapsOverTheLimitsAreRefusedWithALogLine) {
    // The limits are set low enough for short texts to pass them, and each case is shaped to trip
    // the one it is named for.
    eng::TMXLimits small;
    small.maxSide = 8;
    small.maxLayerCells = 32;
    small.maxCells = 40;
    small.maxLayers = 3;
    small.maxObjectGroups = 2;
    small.maxObjectsPerGroup = 3;
    small.maxObjects = 4;
    small.maxProperties = 2;
    small.maxTilesets = 1;
    small.maxTileSide = 64;
    auto map = [](int w, int h, const std::string& inside, int tile = 8) {
        return "<map width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" +
               std::to_string(tile) + "\" tileheight=\"8\">" + inside + "</map>";
    };
    // Builds a layer without a size of its own, so the number of cells must equal width times
    // height of the map around it. The comma goes before each value but the first, because an
    // empty field would be refused as bad CSV.
    auto layer = [](int cells) {
        std::string csv;
        for (int i = 0; i < cells; ++i) csv += i ? ",0" : "0";
        return "<layer name=\"l\"><data encoding=\"csv\">" + csv + "</data></layer>";
    };
    auto objects = [](int n) {
        std::string s = "<objectgroup name=\"g\">";
        for (int i = 0; i < n; ++i) s += "<object x=\"1\" y=\"1\"/>";
        return s + "</objectgroup>";
    };
    auto properties = [](int n) {
        std::string s = "<properties>";
        for (int i = 0; i < n; ++i) s += "<property name=\"p" + std::to_string(i) + "\" value=\"1\"/>";
        return s + "</properties>";
    };
    // 8 x 5 keeps each side within 8 but makes 40 cells, over the 32 for one layer. Three layers
    // of 16 make 48, over the 40 for the whole map, though each alone is fine. Likewise groups of
    // 3 and 2 objects each respect the limit of 3 and break the total of 4. The 8 x 4 layer has
    // exactly 32 cells, so its refusal comes from being bigger than its 2 x 2 map. The width
    // 2147483647 is the largest 32-bit int, where careless multiplying would overflow.
    struct Case {
        const char* label;
        std::string xml;
        const char* logPart;
    } cases[] = {
        {"wide", map(9, 1, ""), "over the limit"},
        {"many cells", map(8, 5, ""), "over the limit"},
        {"big tiles", map(1, 1, "", 65), "over the limit"},
        {"int overflow", map(2147483647, 1, ""), "over the limit"},
        {"layer bigger than the map", map(2, 2, "<layer name=\"l\" width=\"8\" height=\"4\"><data/></layer>"),
         "bad size"},
        {"all cells", map(4, 4, layer(16) + layer(16) + layer(16)), "more than 40 cells"},
        {"layers", map(1, 1, layer(1) + layer(1) + layer(1) + layer(1)), "more than 3 tile layers"},
        {"groups", map(1, 1, objects(0) + objects(0) + objects(0)), "more than 2 object groups"},
        {"objects in a group", map(1, 1, objects(4)), "more than 3 objects"},
        {"objects in all", map(1, 1, objects(3) + objects(2)), "more than 4 objects in all"},
        {"map properties", map(1, 1, properties(3)), "more than 2 properties"},
        {"object properties", map(1, 1, "<objectgroup><object>" + properties(3) + "</object></objectgroup>"),
         "more than 2 properties"},
        {"tilesets", map(1, 1, "<tileset firstgid=\"1\"/><tileset firstgid=\"2\"/>"), "more than 1 tilesets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        iotest::LogCapture cap;
        EXPECT_EQ(TMXMap::createWithXML(c.xml, "", c.label, small), nullptr);
        EXPECT_TRUE(cap.contains(c.label)) << cap.all();
        EXPECT_TRUE(cap.contains(c.logPart)) << cap.all();
    }
    // At the limits exactly, everything reads.
    iotest::LogCapture cap;
    // Two groups with 3 + 1 = 4 objects, two properties and one tileset each meet their limit
    // exactly, so a comparison that refused equal values would show up here.
    EXPECT_NE(TMXMap::createWithXML(map(4, 4, layer(16) + layer(16) + objects(3) + objects(1) + properties(2) +
                                                  "<tileset firstgid=\"1\"/>"),
                                    "", "at the limits", small),
              nullptr)
        << cap.all();
}
