/*
 * Loads the player's skins and audio switches from the key-value store, holds them in memory and
 * writes them back in save(). The skins are read first, because the current skin falls back to the
 * first owned one, and an empty list is filled from the first character reward in the game data.
 * The setters change memory only, so a change reaches the store only once save() runs.
 */
#include "state/PlayerInfo.h"

#include <algorithm>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "events/BaseEvent.h"
#include "io/JsonText.h"
#include "io/KeyValueStore.h"
#include "progression/Reward.h"
#include "progression/RewardsData.h"
#include "state/GameInfo.h"

PlayerInfo::PlayerInfo() {
    loadSkins();
    loadCurrentSkin();
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    soundActive_ = store.getBoolForKey(SOUND_KEY, true);
    musicActive_ = store.getBoolForKey(MUSIC_KEY, true);
}

void PlayerInfo::loadSkins() {
    const std::string key = GameInfo::getSaveKey(SKINS_KEY);
    const std::string text = eng::KeyValueStore::getInstance().getStringForKey(key.c_str(), "");
    rapidjson::Document doc;
    if (!eng::parseJsonText(text, doc, key)) {
        // logged by the parser, naming the key
    } else if (!doc.IsArray()) {
        eng::logWarning("%s: stored value is not an array", key.c_str());
    } else {
        for (const auto& entry : doc.GetArray()) {
            // An entry that is not a string becomes an empty name and keeps its place: ["a", 5]
            // loads as two skins.
            skins_.push_back(entry.IsString() ? std::string(entry.GetString(), entry.GetStringLength())
                                              : std::string());
        }
    }
    rewardFirstSkin();
}

void PlayerInfo::rewardFirstSkin() {
    if (!skins_.empty()) return;
    const RewardsData* rewards = Gamedata::getInstance()->getRewardsData();
    if (rewards == nullptr) return;
    for (const Reward* reward : rewards->getRewards()) {
        // This type check is what makes the downcast below valid.
        if (reward->getType() != Reward::REWARD_CHARACTER) continue;
        skins_.push_back(static_cast<const CharacterReward*>(reward)->getSkin());
        return;
    }
}

void PlayerInfo::loadCurrentSkin() {
    const std::string key = GameInfo::getSaveKey(CURRENT_SKIN_KEY);
    currentSkin_ = eng::KeyValueStore::getInstance().getStringForKey(key.c_str(), "");
    if (currentSkin_.empty() && !skins_.empty()) currentSkin_ = skins_.front();
}

bool PlayerInfo::hasSkin(const std::string& name) const {
    return std::find(skins_.begin(), skins_.end(), name) != skins_.end();
}

void PlayerInfo::addSkin(const std::string& name) {
    skins_.push_back(name);
    currentSkin_ = name;
}

void PlayerInfo::setCurrentSkin(const std::string& name) {
    // Stored before the event goes out, so that a listener asking for the current skin gets the
    // new one.
    currentSkin_ = name;
    BaseEvent event(BaseEvent::SKIN_CHANGED);
    event.dispatch();
}

std::string PlayerInfo::skinsToJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartArray();
    for (const std::string& skin : skins_) {
        // The explicit length keeps a name whole even with a null character in it, matching how
        // loadSkins() reads it.
        writer.String(skin.c_str(), static_cast<rapidjson::SizeType>(skin.size()));
    }
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void PlayerInfo::save() {
    if (!GameInfo::canSave(SKINS_KEY)) return;  // the whole record: skins, current skin, switches
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    store.setStringForKey(GameInfo::getSaveKey(SKINS_KEY).c_str(), skinsToJson());
    store.setStringForKey(GameInfo::getSaveKey(CURRENT_SKIN_KEY).c_str(), currentSkin_);
    store.setBoolForKey(SOUND_KEY, soundActive_);
    store.setBoolForKey(MUSIC_KEY, musicActive_);
}

void PlayerInfo::clear() {
    skins_.clear();
    // Works only on an emptied list, hence the clear() before it; without game data the list stays
    // empty and so does the current skin.
    rewardFirstSkin();
    currentSkin_ = skins_.empty() ? std::string() : skins_.front();
    soundActive_ = true;
    musicActive_ = true;
}
