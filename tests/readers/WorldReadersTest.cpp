// Every reader of the world's XML and text files from outside the program (level
// chunks through the chunk registry, external tilesets, sprite sheets through the
// sprite-frame cache, particle files, bitmap fonts with a label laid out in them),
// fed every hostile input: each survives, says which file was bad, and falls back
// to its defaults. Every case runs on a small stack, so that a reader (or the XML
// parser under it) that recursed on the nesting depth of a file would fail here.
#include <gtest/gtest.h>

#include <pthread.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "2d/BMFont.h"
#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/SpriteFrameCache.h"
#include "HostileInputs.h"
#include "ReaderSupport.h"
#include "app/Director.h"
#include "base/Ref.h"
#include "io/TMXMap.h"
#include "world/MapData.h"
#include "world/MapDatas.h"

namespace {

using readertest::LogCapture;
using readertest::TempAssetDir;

/// Stack of the thread each case runs on, bytes: ample for readers that loop,
/// far too small for one that recursed once per nesting level of hostile::DEEP.
constexpr size_t kSmallStack = 1 << 20;

/// Runs `fn` on a thread of its own with a kSmallStack stack and waits for it.
void runOnSmallStack(const std::function<void()>& fn) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kSmallStack);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&fn)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

/// `n` zero bytes compressed with zlib, then base64: layer data that inflates to n bytes.
std::string zlibBase64Zeros(size_t n) {
    std::string zeros(n, '\0');
    uLongf size = compressBound(static_cast<uLong>(n));
    std::string packed(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(zeros.data()),
                        static_cast<uLong>(n), 9),
              Z_OK);
    packed.resize(size);
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < packed.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(packed[i]) << 16;
        if (i + 1 < packed.size()) v |= static_cast<unsigned char>(packed[i + 1]) << 8;
        if (i + 2 < packed.size()) v |= static_cast<unsigned char>(packed[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < packed.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < packed.size() ? digits[v & 63] : '=';
    }
    return out;
}

const char* kMapHeader =
    "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"20\" height=\"26\" tilewidth=\"64\" "
    "tileheight=\"64\">";

/// `cells` zeros as a CSV layer's data.
std::string zerosCsv(int cells) {
    std::string csv;
    for (int i = 0; i < cells; ++i) csv += i ? ",0" : "0";
    return csv;
}

/// A chunk of the shipped size whose "plain" layer is all air, with `inside` added.
std::string chunkWith(const std::string& inside) {
    return std::string(kMapHeader) + "<layer name=\"plain\"><data encoding=\"csv\">" +
           zerosCsv(MapData::CHUNK_COLUMNS * MapData::CHUNK_ROWS) + "</data></layer>" + inside + "</map>";
}

/// A hostile input, and for some what the reader must say about it: where a file
/// would be refused anyway, the line shows it was refused before it cost anything.
struct Case {
    std::string name;
    std::string bytes;
    std::string logPart;  ///< "" for any line naming the file
};

std::vector<Case> withCommon(const std::vector<Case>& specific) {
    std::vector<Case> all;
    for (const hostile::Input& in : hostile::common()) all.push_back({in.name, in.bytes, ""});
    all.insert(all.end(), specific.begin(), specific.end());
    return all;
}

std::vector<Case> chunkInputs() {
    std::vector<Case> in;
    // Four layers that say they are 4096 x 2048 on a 20 x 26 map, each 32 MB of zeros once
    // inflated: 128 MB from a file of about 175 KB.
    const std::string bomb = zlibBase64Zeros(size_t(32) << 20);
    std::string layers;
    for (int i = 0; i < 4; ++i)
        layers += "<layer name=\"l" + std::to_string(i) + "\" width=\"4096\" height=\"2048\">"
                  "<data encoding=\"base64\" compression=\"zlib\">" + bomb + "</data></layer>";
    in.push_back({"zlib bomb in layers bigger than the map", std::string(kMapHeader) + layers + "</map>",
                  "layer \"l0\" has a bad size"});
    // The same stream in a layer of the map's own size: never inflated past its 2080 bytes.
    in.push_back({"zlib bomb in a layer of the map's size",
                  std::string(kMapHeader) + "<layer name=\"plain\"><data encoding=\"base64\" compression=\"zlib\">" +
                      bomb + "</data></layer></map>", ""});
    // A width that overflows int once the reader's float size is read back.
    in.push_back({"map width over the int range",
                  "<map width=\"2147483647\" height=\"26\" tilewidth=\"64\" tileheight=\"64\">"
                  "<layer name=\"plain\" width=\"20\" height=\"26\"><data encoding=\"csv\">" +
                      zerosCsv(20 * 26) + "</data></layer></map>",
                  "map of 2147483647 x 26 cells is over the limit"});
    in.push_back({"tile size over the int range",
                  "<map width=\"20\" height=\"26\" tilewidth=\"99999999999\" tileheight=\"64\"/>", ""});
    std::string enemies = "<objectgroup name=\"ennemis\">";
    for (int i = 0; i < 20000; ++i) enemies += "<object gid=\"101\" x=\"64\" y=\"64\"/>";
    in.push_back({"20000 enemies in one chunk", chunkWith(enemies + "</objectgroup>"),
                  "object group \"ennemis\": more than 64 objects"});
    std::string groups;
    for (int i = 0; i < 1000; ++i) groups += "<objectgroup name=\"g\"/>";
    in.push_back({"a thousand object groups", chunkWith(groups), "more than 16 object groups"});
    std::string props = "<properties>";
    for (int i = 0; i < 10000; ++i) props += "<property name=\"p" + std::to_string(i) + "\" value=\"1\"/>";
    in.push_back({"ten thousand map properties", chunkWith(props + "</properties>"), "more than 64 properties"});
    // Layer groups are walked without recursion; a deep but well-formed map lacks only its "plain" layer.
    in.push_back({"deep layer groups",
                  std::string(kMapHeader) + hostile::repeat("<group>", hostile::DEEP) +
                      hostile::repeat("</group>", hostile::DEEP) + "</map>",
                  "no \"plain\" layer"});
    in.push_back({"deep layer groups, unclosed", std::string(kMapHeader) + hostile::repeat("<group>", hostile::DEEP),
                  "broken XML"});
    return withCommon(in);
}

std::vector<Case> tilesetInputs() {
    return withCommon({
        {"deep tileset, unclosed", "<tileset name=\"t\">" + hostile::repeat("<tile>", hostile::DEEP), "unreadable"},
        {"a map for a tileset", "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"/>",
         "root is not <tileset>"},
    });
}

std::string deepPlist(const std::string& key) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + key + "</key>" +
           hostile::repeat("<dict><key>a</key>", hostile::DEEP) + hostile::repeat("</dict>", hostile::DEEP) +
           "</dict></plist>";
}

std::string sheetWithFrame(const std::string& rect) {
    return "<plist version=\"1.0\"><dict><key>frames</key><dict><key>f.png</key><dict><key>frame</key><string>" +
           rect + "</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"
           "</dict></plist>";
}

std::vector<Case> sheetInputs() {
    return withCommon({
        {"deep frames", deepPlist("frames"), "nesting deeper than 64 levels"},
        {"deep arrays",
         "<plist><dict><key>frames</key>" + hostile::repeat("<array>", hostile::DEEP) +
             hostile::repeat("</array>", hostile::DEEP) + "</dict></plist>",
         "nesting deeper than 64 levels"},
        {"frame rectangle out of range", sheetWithFrame("{{0,0},{1e30,1e30}}"), "frame f.png has no valid rectangle"},
        {"frame rectangle not a number", sheetWithFrame("{{nan,0},{inf,-inf}}"), "frame f.png has no valid rectangle"},
        {"frame at a negative place", sheetWithFrame("{{-5,0},{4,4}}"), "frame f.png has no valid rectangle"},
    });
}

std::string particlesWith(const std::string& entries) {
    return "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

std::vector<Case> particleInputs() {
    return withCommon({
        {"deep particle file", deepPlist("maxParticles"), "nesting deeper than 64 levels"},
        {"capacity over the int range", particlesWith("<key>maxParticles</key><real>1e30</real>"), "out of range"},
        {"negative capacity", particlesWith("<key>maxParticles</key><integer>-5</integer>"), "out of range"},
        {"capacity not a number", particlesWith("<key>maxParticles</key><real>nan</real>"), "out of range"},
    });
}

std::vector<Case> fontInputs() {
    const std::string head = "info face=\"x\" size=8\ncommon lineHeight=8 base=6 scaleW=64 scaleH=64 pages=1\n"
                             "page id=0 file=\"x.png\"\n";
    const char* dropped = "1 glyphs with values out of range dropped";
    return withCommon({
        // x + width overflows int in the label's layout.
        {"glyph past the int range", head + "char id=65 x=2147483647 y=0 width=10 height=8 xadvance=8\n", dropped},
        {"glyph with a negative size", head + "char id=65 x=0 y=0 width=-10 height=8 xadvance=8\n", dropped},
        {"glyph advance past the int range",
         head + "char id=65 x=0 y=0 width=4 height=4 xadvance=99999999999999999999\n", dropped},
        {"glyph on a page out of range", head + "char id=65 x=0 y=0 width=4 height=4 page=2147483647\n", dropped},
        {"page id out of range",
         "common lineHeight=8 base=6 scaleW=64 scaleH=64\npage id=999999 file=\"x\"\n"
         "char id=65 x=0 y=0 width=4 height=4 page=999999\n",
         "page id \"999999\" out of range"},
        {"no line ends", hostile::repeat("char id=65 ", 100000), "no usable common/page/char lines"},
    });
}

struct ReaderRow {
    const char* name;
    std::vector<Case> inputs;
    /// Puts the bytes where the reader reads them (case `i` may use a file name of
    /// its own, for readers that cache by name), runs it on them and checks its
    /// defaults; returns the file name the log must mention.
    std::function<std::string(const std::string& bytes, int i)> run;
};

TEST(WorldReaders, EveryReaderSurvivesEveryHostileInput) {
    eng::Director::getInstance()->reset();
    TempAssetDir assets;
    // The map that names the hostile tileset; the map itself is fine.
    assets.write("levels/uses_tileset.tmx", chunkWith("<tileset firstgid=\"1\" source=\"../tilesets/hostile.tsx\"/>"));

    const std::vector<ReaderRow> rows = {
        {"level chunk", chunkInputs(),
         [&](const std::string& bytes, int) {
             assets.write("levels/hostile.tmx", bytes);
             MapDatas registry({"levels/hostile.tmx"});
             EXPECT_FALSE(registry.hasMapData("levels/hostile.tmx"));
             EXPECT_EQ(registry.getMapData("levels/hostile.tmx"), nullptr);
             EXPECT_FALSE(registry.getChunkSize().isSet());
             return std::string("levels/hostile.tmx");
         }},
        {"external tileset", tilesetInputs(),
         [&](const std::string& bytes, int) {
             assets.write("tilesets/hostile.tsx", bytes);
             eng::TMXMap* map = eng::TMXMap::create("levels/uses_tileset.tmx");
             EXPECT_NE(map, nullptr);  // a tileset it cannot read leaves the map usable
             if (map) {
                 EXPECT_EQ(map->getTilesets().size(), 1u);
                 EXPECT_EQ(map->getTilesets()[0].name, "");
                 EXPECT_EQ(map->getTilesets()[0].sourcePath, "");
                 EXPECT_EQ(map->getTilesets()[0].firstGid, 1u);
             }
             return std::string("hostile.tsx");
         }},
        {"sprite sheet", sheetInputs(),
         [&](const std::string& bytes, int i) {
             const std::string name = "sheets/hostile_" + std::to_string(i) + ".plist";
             assets.write(name, bytes);
             eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
             const size_t before = cache->getSpriteFrameCount();
             cache->addSpriteFramesWithFile(name);
             EXPECT_EQ(cache->getSpriteFrameCount(), before);
             EXPECT_FALSE(cache->hasSpriteFrame("f.png"));
             cache->removeSpriteFramesFromFile(name);
             return name;
         }},
        {"particle file", particleInputs(),
         [&](const std::string& bytes, int) {
             assets.write("particles/hostile.plist", bytes);
             EXPECT_EQ(eng::ParticleSystem::create("particles/hostile.plist"), nullptr);
             return std::string("particles/hostile.plist");
         }},
        {"bitmap font and a label", fontInputs(),
         [&](const std::string& bytes, int i) {
             // Fonts are cached by name for the process: a name per case.
             const std::string name = "fonts/hostile_" + std::to_string(i) + ".fnt";
             assets.write(name, bytes);
             EXPECT_EQ(eng::BMFont::get(name), nullptr);
             EXPECT_EQ(eng::Label::createWithBMFont(name, "Score 1234\nAAA", eng::TextHAlignment::CENTER, 100),
                       nullptr);
             return name;
         }},
    };

    int fileNumber = 0;
    for (const ReaderRow& row : rows) {
        for (const Case& input : row.inputs) {
            SCOPED_TRACE(std::string(row.name) + " <- " + input.name);
            LogCapture log;
            std::string named;
            const int i = fileNumber++;
            runOnSmallStack([&] {
                named = row.run(input.bytes, i);
                eng::AutoreleasePool::getInstance().drain();
            });
            EXPECT_TRUE(log.contains(named)) << "no line names " << named << "\n" << log.text();
            if (!input.logPart.empty()) {
                const std::string* line = log.find(input.logPart);
                EXPECT_NE(line, nullptr) << "no line says " << input.logPart << "\n" << log.text();
                if (line) {
                    EXPECT_NE(line->find(named), std::string::npos) << *line;
                }
            }
        }
    }
    eng::Director::getInstance()->reset();
}

// What the readers above rely on: the XML parser reads a document nested far deeper
// than any stack could recurse and frees it again, both on the small stack.
TEST(WorldReaders, TheXmlParserNeitherParsesNorFreesByRecursion) {
    const std::string deep = hostile::deepXml("map");
    runOnSmallStack([&] {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(deep.data(), deep.size()));
        size_t depth = 0;
        for (pugi::xml_node n = doc.document_element(); n.first_child(); n = n.first_child()) ++depth;
        EXPECT_EQ(depth, hostile::DEEP);
        // Parsing a second document into the same one frees the first.
        ASSERT_TRUE(doc.load_string("<map/>"));
    });
}

// A font over its limits keeps what fits and says so; the label still lays out.
TEST(WorldReaders, AFontOverItsLimitsKeepsWhatFits) {
    TempAssetDir assets;
    std::string font = "common lineHeight=8 base=6 scaleW=64 scaleH=64\npage id=0 file=\"x.png\"\n";
    for (size_t id = 0; id < eng::BMFont::MAX_GLYPHS + 10; ++id)
        font += "char id=" + std::to_string(id) + " x=0 y=0 width=4 height=4 xadvance=5\n";
    for (size_t k = 0; k < eng::BMFont::MAX_KERNINGS + 10; ++k)
        font += "kerning first=" + std::to_string(k / 256) + " second=" + std::to_string(k % 256 + 256) + " amount=-1\n";
    assets.write("fonts/big.fnt", font);
    LogCapture log;
    const eng::BMFont* f = eng::BMFont::get("fonts/big.fnt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->glyphs.size(), eng::BMFont::MAX_GLYPHS);
    EXPECT_EQ(f->kernings.size(), eng::BMFont::MAX_KERNINGS);
    EXPECT_TRUE(log.contains("fonts/big.fnt\": more than 65536 glyphs; 10 dropped")) << log.text();
    EXPECT_TRUE(log.contains("fonts/big.fnt\": more than 65536 kerning pairs; 10 dropped")) << log.text();
    eng::Label* label = eng::Label::createWithBMFont("fonts/big.fnt", "AB");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 10.f);
    eng::AutoreleasePool::getInstance().drain();
}

}  // namespace
