// The gameplay scene preloads every sound the game can play: the code's own
// list and the weapon sounds of the game data, so no first play loads a file
// (and allocates) in the middle of a run.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "app/Director.h"
#include "app/Game.h"
#include "app/GameSounds.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/PlayerData.h"
#include "data/WeaponDescriptor.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"

namespace {

using Call = eng::NullAudioBackend::Call;

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TEST(GameSounds, CreatingTheSceneLoadsEveryEffectAndTheMusicOnce) {
    eng::Director::getInstance()->reset();
    eng::KeyValueStore::getInstance().open(":memory:");
    const std::vector<std::string> savedPaths = eng::FileUtils::getInstance().getSearchPaths();
    eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
    std::string text;
    ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", text));
    Gamedata::getInstance()->initFromText(text);
    auto* backend = new eng::NullAudioBackend();
    eng::AudioEngine::getInstance().setBackend(std::unique_ptr<eng::AudioBackend>(backend));
    eng::AudioEngine::getInstance().clearCache();
    std::vector<std::string> lines;
    eng::setLogSink([&lines](const std::string& l) { lines.push_back(l); }, true);

    eng::Director::getInstance()->runWithScene(Game::createScene());
    eng::Director::getInstance()->mainLoop(0.f);
    ASSERT_NE(Game::current(), nullptr);

    std::multiset<std::string> effects, music;
    for (const auto& c : backend->recentCalls()) {
        if (c.call == Call::PRELOAD_EFFECT) effects.insert(baseName(c.fileName()));
        if (c.call == Call::PRELOAD_MUSIC) music.insert(baseName(c.fileName()));
    }
    std::set<std::string> expected(std::begin(GameSounds::EFFECTS), std::end(GameSounds::EFFECTS));
    const PlayerData* player = Gamedata::getInstance()->getPlayerData();
    ASSERT_NE(player, nullptr);
    ASSERT_GT(player->getWeaponsCount(), 1);
    for (const WeaponDescriptor& w : player->getWeapons())
        if (!w.getSoundName().empty()) expected.insert(w.getSoundName());
    for (const std::string& name : expected) EXPECT_EQ(effects.count(name), 1u) << name;
    EXPECT_EQ(effects.size(), expected.size());
    EXPECT_EQ(music.count(GameSounds::MUSIC), 1u);
    // The title music starts from memory: no line about a sound played without preload.
    for (const std::string& l : lines) EXPECT_EQ(l.find("without being preloaded"), std::string::npos) << l;

    eng::clearLogSink();
    eng::Director::getInstance()->reset();
    eng::AudioEngine::getInstance().setBackend(nullptr);
    eng::FileUtils::getInstance().setSearchPaths(savedPaths);
}

// The host of this build, end to end: a scripted run with explosions and
// deaths plays nothing that was not preloaded (debug builds log such a play).
TEST(GameSounds, AScriptedRunPlaysOnlyPreloadedSounds) {
    char tmpl[] = "/tmp/rr_sounds_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string cmd = std::string(RR_HOST_BINARY) + " --headless --autoplay --frames 2400 --seed 4 --save " +
                            dir + "/save.db 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf;
    std::string summary, notPreloaded;
    while (fgets(buf.data(), (int)buf.size(), p)) {
        const std::string line = buf.data();
        if (line.rfind("{\"frames\"", 0) == 0) summary = line;
        if (line.find("without being preloaded") != std::string::npos) notPreloaded += line;
    }
    EXPECT_EQ(pclose(p), 0);
    std::system(("rm -rf " + dir).c_str());
    ASSERT_FALSE(summary.empty());
    // At least one run was played (the enemies may end it, and the next one starts).
    EXPECT_NE(summary.find("\"playing\""), std::string::npos) << summary;
    EXPECT_EQ(summary.find("\"runs\":0"), std::string::npos) << summary;
    EXPECT_TRUE(notPreloaded.empty()) << notPreloaded;
}

}  // namespace
