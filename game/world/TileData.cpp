/*
 * Holds the block descriptors read from the tiles section and picks the sprite suffix that fits a
 * block to its eight neighbours. A neighbourhood becomes a nine-digit key, which is looked up in
 * the learned cache, then among the exact patterns, and only then scored against the whole pattern
 * table, with the result added to the cache. The cache is saved as JSON beside a digest of the
 * tiles section and the pattern table, and loading drops it when that digest differs. Loading
 * therefore needs a constructed object, whose digest is already set.
 */
#include "world/TileData.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/Log.h"
#include "data/JsonHelper.h"
#include "io/JsonText.h"
#include "io/KeyValueStore.h"
#include "world/MapData.h"

namespace {

// Cells: up-left, up, up-right, left, centre, right, down-left, down,
// down-right. 0 any state, 1 empty, 2 solid. The order decides ties.
const std::vector<std::pair<std::string, std::string>>& patternTable() {
    // Position matters as well as content: getPatternAt falls back on entry 2, and findBestPattern
    // lets the earlier of two equal scores win. Different patterns may share a suffix, as the two
    // for _49 do.
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"010202222", "_02"}, {"010101010", "_05"}, {"222202222", "_42"}, {"022102022", "_11"},
        {"220201220", "_43"}, {"222202010", "_52"}, {"010102022", "_01"}, {"010201220", "_03"},
        {"022102010", "_38"}, {"220201010", "_25"}, {"010102010", "_07"}, {"010201010", "_08"},
        {"010101020", "_04"}, {"020101010", "_27"}, {"010202010", "_35"}, {"020101020", "_26"},
        {"121202222", "_14"}, {"222202121", "_24"}, {"221202221", "_33"}, {"122202122", "_61"},
        {"122202222", "_32"}, {"221202222", "_29"}, {"222202122", "_62"}, {"222202221", "_12"},
        {"121202121", "_34"}, {"121202010", "_58"}, {"021102022", "_31"}, {"022102021", "_21"},
        {"120201220", "_30"}, {"220201120", "_40"}, {"101202121", "_16"}, {"010202122", "_45"},
        {"010202221", "_15"}, {"122202221", "_23"}, {"221202122", "_22"}, {"122202010", "_63"},
        {"111201121", "_10"}, {"111102121", "_49"}, {"121102111", "_44"}, {"121201111", "_60"},
        {"121201121", "_50"}, {"021102021", "_64"}, {"221202010", "_56"}, {"110102021", "_49"},
        {"111201122", "_17"}, {"120201011", "_60"}, {"021102110", "_44"}, {"011201120", "_10"},
        {"121202122", "_65"}, {"122202121", "_66"}, {"221202121", "_67"}, {"121202221", "_46"},
    };
    return table;
}

// The fallback is accepted in its own right because resolveNeighbourhood caches it like a table
// suffix, so a saved cache can contain it.
bool isSuffixOfTable(const std::string& suffix) {
    if (suffix == TileData::FALLBACK_SUFFIX) return true;
    for (const auto& entry : patternTable()) {
        if (entry.second == suffix) return true;
    }
    return false;
}

// Accepts the form that resolveNeighbourhood builds from empty and solid cells: "111202111"
// passes, while "111222111" fails because its centre is not 0.
bool isNeighbourhoodKey(const std::string& key) {
    if (key.size() != 9 || key[4] != '0') return false;
    for (char c : key) {
        if (c != '0' && c != '1' && c != '2') return false;
    }
    return true;
}

}  // namespace

std::string TileData::tableDigest(const std::string& tilesText) {
    // 64-bit FNV-1a over the section's text, a separator, then every pattern
    // and suffix: a change of either gives another digest.
    std::uint64_t h = 14695981039346656037ull;
    auto feed = [&h](const std::string& bytes) {
        // Reading the bytes as unsigned keeps values above 127 from being sign-extended into the
        // hash, so the digest does not depend on the platform's char type.
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ull;
        }
    };
    feed(tilesText);
    for (const auto& entry : patternTable()) {
        feed("\n" + entry.first + "=" + entry.second);
    }
    // Sixteen hex digits and the terminator; zero padding keeps the length fixed.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, h);
    return hex;
}

TileData::TileData() : digest_(tableDigest("")) {}

TileData::TileData(const rapidjson::Value& tiles) {
    {
        // The DOM comes from the depth-limited parser: writing it recurses
        // only a few levels.
        rapidjson::StringBuffer buffer;
        // The compact writer drops the source's whitespace, so reformatting the tiles section
        // keeps the digest, while reordering its members changes it.
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        tiles.Accept(writer);
        // Set before the type check below, so that even a section that is not an object leaves a
        // digest to compare and save.
        digest_ = tableDigest(std::string(buffer.GetString(), buffer.GetSize()));
    }
    if (!tiles.IsObject()) {
        eng::logWarning("TileData: the \"tiles\" section is not an object");
        return;
    }
    for (auto it = tiles.MemberBegin(); it != tiles.MemberEnd(); ++it) {
        int id = JsonHelper::parseLeadingInt(it->name.GetString());
        TileDescriptor d;
        d.id = id;
        const rapidjson::Value& v = it->value;
        if (v.IsObject()) {
            JsonHelper::readString(v, "basePath", d.basePath);
            JsonHelper::readInt(v, "hardness", d.hardness);
            auto f = v.FindMember("friction");
            if (f != v.MemberEnd() && f->value.IsNumber()) {
                const double friction = f->value.GetDouble();
                // The range is tested as a double, before narrowing, so a huge number never
                // reaches the float cast. Both bounds are allowed.
                if (friction >= 0.0 && friction <= MAX_FRICTION) {
                    d.friction = static_cast<float>(friction);
                } else {
                    eng::logWarning("tiles: friction of block %d out of range, 0 used", id);
                }
            }
        }
        descriptors_[id] = d;  // a repeated id replaces the earlier one
    }
}

// An unknown id gives the shared default descriptor, so callers need no check for a missing block.
const TileDescriptor& TileData::getTData(int id) const {
    auto it = descriptors_.find(id);
    return it == descriptors_.end() ? default_ : it->second;
}

// Writes the cache as one flat object of key and suffix, such as "111202111": "_35".
// Neighbourhoods that match a pattern exactly are not added by resolveNeighbourhood, so they are
// normally absent.
std::string TileData::surroundingToJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    for (const auto& entry : surroundingToTileId_) {
        writer.Key(entry.first.c_str(), static_cast<rapidjson::SizeType>(entry.first.size()));
        writer.String(entry.second.c_str(), static_cast<rapidjson::SizeType>(entry.second.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Merges without comparing digests, unlike loadSurroundingToTileIds. True means only that the text
// was a JSON object; some or all of its entries may still have been refused.
bool TileData::surroundingFromJson(const std::string& text) {
    rapidjson::Document doc;
    if (!eng::parseJsonText(text, doc, SURROUNDING_KEY)) return false;  // logged, naming the key
    if (!doc.IsObject()) {
        eng::logWarning("%s: stored value is not an object", SURROUNDING_KEY);
        return false;
    }
    mergeSurrounding(doc);
    return true;
}

// The value must be an object, which both callers check first. Entries already in the cache stay
// unless the same key comes in again, when the incoming suffix replaces the old one.
void TileData::mergeSurrounding(const rapidjson::Value& cache) {
    unsigned long refused = 0;
    for (auto it = cache.MemberBegin(); it != cache.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        // Only well-formed entries: a suffix from a damaged store would name
        // a sprite frame that does not exist.
        if (!it->value.IsString() || !isNeighbourhoodKey(key)) {
            ++refused;
            continue;
        }
        std::string suffix(it->value.GetString(), it->value.GetStringLength());
        if (!isSuffixOfTable(suffix)) {
            ++refused;
            continue;
        }
        surroundingToTileId_[key] = suffix;
    }
    if (refused) eng::logWarning("%s: %lu malformed entries ignored", SURROUNDING_KEY, refused);
    eng::logDebug("_surroundingToTileId %lu", static_cast<unsigned long>(surroundingToTileId_.size()));
}

// Each early return leaves the cache as it was, so neighbourhoods are simply resolved again on
// demand.
void TileData::loadSurroundingToTileIds() {
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    const std::string text = store.getStringForKey(SURROUNDING_KEY, "");
    rapidjson::Document doc;
    if (!eng::parseJsonText(text, doc, SURROUNDING_KEY)) return;  // logged, naming the key
    if (!doc.IsObject()) {
        eng::logWarning("%s: stored value is not an object", SURROUNDING_KEY);
        return;
    }
    const std::string stored = store.getStringForKey(SURROUNDING_DIGEST_KEY, "");
    // Cached suffixes are consulted before the pattern table, so entries made for another table
    // would override the current patterns if they were merged.
    if (stored != digest_) {
        eng::logInfo("%s: cache made for %s tile table (%s \"%s\", now \"%s\"), dropped", SURROUNDING_KEY,
                 stored.empty() ? "an unknown" : "another", SURROUNDING_DIGEST_KEY, stored.c_str(), digest_.c_str());
        return;
    }
    mergeSurrounding(doc);
}

void TileData::saveSurroundingToTileIds() const {
    // The cache first: a kill between the two writes leaves a cache with the
    // older digest, which at worst is dropped and computed again.
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    store.setStringForKey(SURROUNDING_KEY, surroundingToJson());
    store.setStringForKey(SURROUNDING_DIGEST_KEY, digest_);
}

// Ids from 2 up get the empty suffix and do not depend on their neighbours. For the others the
// cells are read row by row from row - 1, the order of the pattern digits. At a grid's edge this
// asks getBlocState for coordinates outside it, such as column -1.
const std::string& TileData::resolveSuffix(const MapData& grid, int col, int row, int id) {
    if (id >= 2) return empty_;
    int states[9];
    int i = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) states[i++] = grid.getBlocState(col + dx, row + dy);
    }
    return resolveNeighbourhood(states);
}

const std::string& TileData::resolveNeighbourhood(const int states[9]) {
    for (int i = 0; i < 9; ++i) {
        int s = states[i];
        // The centre is written as 0 because the patterns have 0 there; its real state would
        // defeat the exact lookup. Out-of-range states also become 0, keeping one character per
        // cell. The key is a shared member rewritten by each call, so calls on one object must not
        // overlap.
        key_[i] = (i == 4 || s < 0 || s > 9) ? '0' : static_cast<char>('0' + s);
    }
    auto cached = surroundingToTileId_.find(key_);
    if (cached != surroundingToTileId_.end()) return cached->second;
    // With each neighbour empty or solid, this finds only patterns whose sole 0 is the centre,
    // such as "222202222" for _42. Patterns with other wildcards need the scoring below.
    const auto& exact = getPatternsMap();
    auto found = exact.find(key_);
    if (found != exact.end()) return found->second;

    int best = findBestPattern(states);
    std::string suffix;
    if (best >= 0) {
        suffix = patternTable()[best].second;
    } else {
        eng::logDebug("missing");
        for (int r = 0; r < 3; ++r) {
            eng::logDebug("|%d|%d|%d|", states[r * 3], states[r * 3 + 1], states[r * 3 + 2]);
        }
        eng::logDebug("-----------");
        // Reached for 112201121, for example, which each pattern rejects in at least one cell.
        suffix = FALLBACK_SUFFIX;
    }
    // Caching the fallback too spares a second search and a second log. The reference returned is
    // to the stored string, not to the local one.
    return surroundingToTileId_.emplace(key_, suffix).first->second;
}

const std::pair<std::string, std::string>& TileData::getPatternAt(int i) {
    const auto& table = patternTable();
    if (i < 0 || i >= static_cast<int>(table.size())) {
        eng::logWarning("TileData::getPatternAt(%d) out of range", i);
        return table[2];  // the interior block
    }
    return table[i];
}

// Built once, on first use. Should a pattern be repeated in the table, the map keeps its first
// suffix.
const std::map<std::string, std::string>& TileData::getPatternsMap() {
    static const std::map<std::string, std::string> map(patternTable().begin(), patternTable().end());
    return map;
}

// Returns the index of the compatible pattern with the most matching non-zero cells, or -1 if none
// fits. One contradicted cell rules a pattern out. For 111202111, a block with solid cells only to
// its left and right, "010202010" agrees on up, left, right and down, scores 4 and gives _35.
int TileData::findBestPattern(const int states[9]) {
    const auto& table = patternTable();
    int best = -1;
    int bestScore = 0;
    for (int p = 0; p < static_cast<int>(table.size()); ++p) {
        const std::string& pattern = table[p].first;
        int score = 0;
        bool rejected = false;
        for (int c = 0; c < 9 && !rejected; ++c) {
            int digit = pattern[c] - '0';
            if (digit == 0) {
                if (states[c] == 0) ++score;  // a cell is never in state 0
            } else if (digit == states[c]) {
                ++score;
            } else {
                rejected = true;
            }
        }
        // The strict comparison keeps the earlier pattern on a tie, so reordering the table can
        // change which sprite is chosen.
        if (!rejected && score > bestScore) {
            best = p;
            bestScore = score;
        }
    }
    return best;
}
