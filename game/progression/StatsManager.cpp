/*
 * Owns the statistics by type number and moves them between memory and the key-value store.
 * getStat and loadStats both build through constructStat, so a type it doesn't know never enters
 * the map. loadStats parses the stored text and replaces the statistics it finds; saveStats writes
 * the whole map back over the same key, which is why text that can't be parsed is set aside first.
 * Loading has to come before counting, as a statistic that is replaced loses what it had counted.
 */
#include "progression/StatsManager.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "base/Log.h"
#include "io/JsonText.h"
#include "io/KeyValueStore.h"
#include "state/GameInfo.h"

StatsManager* StatsManager::getInstance() {
    static StatsManager* instance = new StatsManager();
    return instance;
}

std::unique_ptr<PersistantStat> StatsManager::constructStat(int type) {
    switch (type) {
        case Stat::STAT_KILL_ENNEMIS: return std::make_unique<KillEnnemisStat>();
        case Stat::STAT_KILL_WITH_WEAPON: return std::make_unique<KillWithWeaponStat>();
        case Stat::STAT_DESTROY_ELEMENT: return std::make_unique<DestroyElementStat>();
        case Stat::STAT_DESTROY_TILE: return std::make_unique<DestroyTileStat>();
        default: return nullptr;
    }
}

Stat* StatsManager::getStat(int type) {
    auto it = stats_.find(type);
    if (it != stats_.end()) return it->second.get();
    std::unique_ptr<PersistantStat> stat = constructStat(type);
    if (!stat) return nullptr;
    // The assignment returns the map's own unique_ptr, so get() runs on the stored one and not on
    // the moved-from local.
    return (stats_[type] = std::move(stat)).get();
}

void StatsManager::resetStats() {
    // Totals and mission counts stay, and so do the objects in the map, so pointers from getStat
    // remain valid.
    for (auto& entry : stats_) entry.second->resetSession();
}

// Built on each call, so the key follows the save version of the data loaded at that moment.
std::string StatsManager::storeKey() { return GameInfo::getSaveKey(STATS_KEY); }

std::string StatsManager::unreadableKey() { return storeKey() + UNREADABLE_SUFFIX; }

void StatsManager::saveStats() {
    if (!GameInfo::canSave(STATS_KEY)) return;  // unversioned before the game data: it would go astray
    rapidjson::Document doc(rapidjson::kObjectType);
    for (const auto& [type, stat] : stats_) {  // ascending type order
        const std::string name = std::to_string(type);
        rapidjson::Value value;
        stat->saveToJson(value, doc);
        doc.AddMember(rapidjson::Value(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), doc.GetAllocator()),
                      value, doc.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    doc.Accept(writer);
    const std::string text(buffer.GetString(), buffer.GetSize());
    eng::logDebug("to save string : %s", text.c_str());
    eng::KeyValueStore::getInstance().setStringForKey(storeKey().c_str(), text);
}

void StatsManager::loadStats() {
    const std::string key = storeKey();
    const std::string text = eng::KeyValueStore::getInstance().getStringForKey(key.c_str(), "");
    eng::logDebug("to load stats %s", text.c_str());

    rapidjson::Document doc;
    // The parser logs "parse error <key>: ..." (quietly for the empty text of a first launch).
    const bool parsed = eng::parseJsonText(text, doc, key);
    // Empty or white-space text holds no statistics to lose, so it isn't kept aside.
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (parsed && !doc.IsObject()) eng::logWarning("%s: stored statistics are not an object", key.c_str());
    if (!parsed || !doc.IsObject()) {
        if (!blank) keepUnreadable(key, text);
        return;
    }

    int skipped = 0;
    for (const auto& member : doc.GetObject()) {
        int type = 0;
        std::unique_ptr<PersistantStat> stat;
        if (Stat::readDecimalName(member.name, type)) stat = constructStat(type);
        if (!stat) {
            ++skipped;  // a name that is no type number, or a type this game does not know
            continue;
        }
        skipped += stat->loadFromJson(member.value);
        // Kept even when some of its counts were skipped. Members "1" and "01" both read as type
        // 1, and the later one wins.
        stats_[type] = std::move(stat);
    }
    if (skipped > 0)
        eng::logWarning("%s: %d stored statistics or counts skipped (unknown type, name not a number or value not an "
                        "integer)",
                        key.c_str(), skipped);
}

void StatsManager::keepUnreadable(const std::string& key, const std::string& text) {
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    const std::string side = key + UNREADABLE_SUFFIX;
    const std::string kept = store.getStringForKey(side.c_str(), "");
    if (kept == text) return;  // the same text met again (no save since)
    if (!kept.empty()) {
        // The earlier copy wins; this text stays only under the main key, until the next saveStats
        // overwrites it.
        eng::logError("%s: unreadable statistics not kept aside: %s already holds earlier ones", key.c_str(),
                      side.c_str());
        return;
    }
    store.setStringForKey(side.c_str(), text);
    eng::logWarning("%s: unreadable statistics kept in %s; they are not read", key.c_str(), side.c_str());
}
