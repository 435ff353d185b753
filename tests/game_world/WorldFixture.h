#pragma once
// Shared set-up of the world tests: assets and sprite sheets, game data (the
// shipped file, optionally with sections replaced), an in-memory store, a
// physics world, a world layer, a stand-in hero and the camera.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Node.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "data/Gamedata.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "physics/Collider.h"
#include "physics/PhysicWorld.h"
#include "player/PlayerCamera.h"
#include "world/MapData.h"
#include "world/WorldHero.h"

namespace worldtest {

/// The hero as the world sees it: a node that tests move, and settable answers.
class FakeHero : public WorldHero {
public:
    FakeHero() {
        node = eng::Node::create();
        node->retain();
    }
    ~FakeHero() override { node->release(); }
    eng::Node* getHeroNode() override { return node; }
    float getHeroSpeedY() override { return speedY; }
    bool isHeroDying() override { return dying; }
    bool isHeroKnifing() override { return knifing; }
    ExplosiveSensor* getHeroFallSensor() override { return fallSensor; }
    int getHeroVehicleKind() override { return vehicleKind; }

    eng::Node* node = nullptr;
    float speedY = 0.f;
    bool dying = false;
    bool knifing = false;
    ExplosiveSensor* fallSensor = nullptr;
    int vehicleKind = 0;
};

/// The hero as a collider (what ground blocks see in a contact).
class FakePlayerCollider : public Collider, public FakeHero {
public:
    void collided(int, Collider*, int) override {}
    int getCollisionType() override { return COLLISION_PLAYER; }
    bool isCollisionActive() override { return true; }
};

/// Any other collider, of a chosen type.
class FakeCollider : public Collider {
public:
    explicit FakeCollider(int type) : type_(type) {}
    void collided(int, Collider*, int) override {}
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }

private:
    int type_;
};

inline std::string readText(const std::string& path) {
    std::string text;
    eng::FileUtils::readFile(path, text);
    return text;
}

/// The shipped game data text with some top-level sections replaced by JSON texts.
inline std::string gamedataWith(const std::vector<std::pair<std::string, std::string>>& sections) {
    std::string text = Gamedata::filterCommentLines(readText(std::string(RR_SOURCE_ASSETS) + "/gamedata.json"));
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    for (const auto& s : sections) {
        rapidjson::Document part(&doc.GetAllocator());
        part.Parse(s.second.c_str());
        EXPECT_FALSE(part.HasParseError()) << s.first;
        rapidjson::Value name(s.first.c_str(), doc.GetAllocator());
        if (doc.HasMember(s.first.c_str())) doc.RemoveMember(s.first.c_str());
        rapidjson::Value copy(part, doc.GetAllocator());
        doc.AddMember(name, copy, doc.GetAllocator());
    }
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    doc.Accept(w);
    return buf.GetString();
}

/// Size of every chunk (cells).
constexpr int W = MapData::CHUNK_COLUMNS;
constexpr int H = MapData::CHUNK_ROWS;
constexpr int T = MapData::CHUNK_TILE_SIZE;
/// Rows above a 16-row layout: the tests name rows counted so that ground sits low in the chunk.
constexpr int D = H - 16;
static_assert(D >= 0, "chunks have at least 16 rows");

/// A W × H chunk file of T-pixel tiles: `plain(col, row)` and `back(col, row)`
/// give the tile ids; `objects` is the XML of the object groups.
inline std::string chunkXml(const std::function<int(int, int)>& plain, const std::function<int(int, int)>& back,
                            const std::string& objects = "") {
    auto layer = [](const char* name, int id, const std::function<int(int, int)>& f) {
        std::string s = std::string(" <layer id=\"") + std::to_string(id) + "\" name=\"" + name +
                        "\" width=\"" + std::to_string(W) + "\" height=\"" + std::to_string(H) +
                        "\">\n  <data encoding=\"csv\">\n";
        for (int r = 0; r < H; ++r) {
            for (int c = 0; c < W; ++c) {
                s += std::to_string(f(c, r));
                if (!(r == H - 1 && c == W - 1)) s += ",";
            }
            s += "\n";
        }
        s += "  </data>\n </layer>\n";
        return s;
    };
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" + std::to_string(W) +
        "\" height=\"" + std::to_string(H) + "\" tilewidth=\"" + std::to_string(T) + "\" tileheight=\"" +
        std::to_string(T) + "\" infinite=\"0\">\n"
        " <tileset firstgid=\"1\" name=\"chunks\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"320\" columns=\"20\"/>\n";
    xml += layer("plain", 1, plain);
    xml += layer("plain_back", 2, back);
    xml += objects.empty() ? " <objectgroup id=\"3\" name=\"ennemis\"/>\n" : objects;
    xml += "</map>\n";
    return xml;
}

/// Ground from row `top` down, air above.
inline std::function<int(int, int)> flatGround(int top, int id = 1) {
    return [top, id](int, int r) { return r >= top ? id : 0; };
}
inline std::function<int(int, int)> nothing() {
    return [](int, int) { return 0; };
}

class WorldTest : public ::testing::Test {
protected:
    /// Chunk files written by a test go here (an asset directory of its own).
    std::filesystem::path chunkDir;

    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        char tmpl[] = "/tmp/rr_world_XXXXXX";
        char* dir = mkdtemp(tmpl);
        ASSERT_NE(dir, nullptr);
        chunkDir = dir;
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({chunkDir.string(), RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        world = PhysicWorld::create(b2Vec2(0.f, -50.f));
        layer = eng::Layer::create();
        layer->retain();
        camera = PlayerCamera::create(&hero);
        camera->retain();
        camera->startWithTarget(layer);
    }

    void TearDown() override {
        eng::clearLogSink();
        camera->release();
        layer->removeAllChildren();
        layer->release();
        eng::AutoreleasePool::getInstance().drain();
        PhysicWorld::destroy(world);
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        std::error_code ec;
        std::filesystem::remove_all(chunkDir, ec);
    }

    void writeChunk(const std::string& name, const std::string& xml) {
        eng::FileUtils::writeFileAtomic((chunkDir / name).string(), xml);
    }
    /// Loads the game data from a text (the shipped data when empty).
    void loadData(const std::string& text = "") {
        Gamedata::getInstance()->initFromText(text.empty() ? gamedataWith({}) : text);
        camera->setOffset();
    }
    /// Puts the camera so that the screen's left edge is at world x `left` (the layer at -left + the
    /// part of the offset the visibility test adds) and the ground rows are on screen.
    void lookAt(float x, float y = 0.f) { layer->setPosition(eng::Vec2(-x, -y)); }

    std::vector<std::string> captureLog() {
        lines.clear();
        eng::setLogSink([this](const std::string& l) { lines.push_back(l); }, true);
        return {};
    }
    bool logged(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    FakeHero hero;
    b2World* world = nullptr;
    eng::Layer* layer = nullptr;
    PlayerCamera* camera = nullptr;
    std::vector<std::string> lines;
    std::vector<std::string> savedPaths;
};

/// Cell centre in world pixels for a chunk at origin `origin`.
inline eng::Vec2 cellWorld(int col, int row, const eng::Vec2& origin = eng::Vec2()) {
    return MapData::cellCentre(col, row, H, T) + origin;
}

}  // namespace worldtest
