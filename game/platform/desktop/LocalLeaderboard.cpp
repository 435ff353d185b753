/*
 * Keeps a short table of best scores as JSON text under one key of a key-value store, with no copy
 * held in memory between calls. The text goes through parse into entries, merge puts a score among
 * them and toJson turns them back into text; load does the first step alone, submit the whole
 * round. What parse returns has been through sortAndCut, and merge relies on that order when it
 * compares a score with the last entry.
 */
#include "platform/desktop/LocalLeaderboard.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/Log.h"
#include "io/JsonText.h"
#include "io/KeyValueStore.h"

namespace {

// Best first; of equal scores (a hand-edited table) the older first.
bool better(const LocalLeaderboard::Entry& a, const LocalLeaderboard::Entry& b) {
    return a.score != b.score ? a.score > b.score : a.time < b.time;
}

// The order of the steps matters. std::unique removes only neighbours, so the sort comes first,
// and since it puts the older of equal scores in front, the older one survives. The cut comes last
// so that repeats take no places. Scores 50 (time 9), 70 (time 3) and 50 (time 2) become 70 (time
// 3) and 50 (time 2).
void sortAndCut(std::vector<LocalLeaderboard::Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), better);
    // One entry per score: the first time it was reached.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const auto& a, const auto& b) { return a.score == b.score; }),
                  entries.end());
    if (entries.size() > static_cast<size_t>(LocalLeaderboard::SIZE)) entries.resize(LocalLeaderboard::SIZE);
}

}  // namespace

std::vector<LocalLeaderboard::Entry> LocalLeaderboard::parse(const std::string& text, const std::string& source,
                                                             std::vector<std::string>& problems, bool& unparsable) {
    std::vector<Entry> entries;
    unparsable = false;
    // unparsable stays false here, so submit does not set blank text aside as unreadable.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return entries;  // nothing stored yet

    rapidjson::Document doc;
    eng::JsonParseFailure failure;
    if (!eng::parseJsonText(text, doc, source, &failure)) {
        problems.push_back(failure.message);
        unparsable = true;
        return entries;
    }
    if (!doc.IsArray()) {
        problems.push_back(source + ": the stored leaderboard is not an array");
        unparsable = true;
        return entries;
    }
    int skipped = 0;
    for (const auto& item : doc.GetArray()) {
        if (!item.IsObject()) {
            ++skipped;
            continue;
        }
        const auto score = item.FindMember("score");
        const auto time = item.FindMember("time");
        // The missing-member test must come before the value is touched. IsInt refuses fractions
        // and numbers beyond 32 bits, so GetInt runs only on a value it can return whole.
        if (score == item.MemberEnd() || !score->value.IsInt() || score->value.GetInt() <= 0 ||
            time == item.MemberEnd() || !time->value.IsInt64() || time->value.GetInt64() < 0) {
            ++skipped;
            continue;
        }
        entries.push_back({score->value.GetInt(), time->value.GetInt64()});
    }
    if (skipped > 0)
        problems.push_back(source + ": " + std::to_string(skipped) +
                           " stored entries skipped (not an object with a positive integer \"score\" and a "
                           "non-negative integer \"time\")");
    // Counted after the skipped items are left out, so the second message covers only well-formed
    // entries that sortAndCut removed.
    const size_t read = entries.size();
    sortAndCut(entries);
    if (entries.size() < read)
        problems.push_back(source + ": " + std::to_string(read - entries.size()) +
                           " stored entries dropped (a score repeated, or beyond the best " + std::to_string(SIZE) +
                           ")");
    return entries;
}

std::string LocalLeaderboard::toJson(const std::vector<Entry>& entries) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartArray();
    for (const Entry& e : entries) {
        writer.StartObject();
        writer.Key("score");
        writer.Int(e.score);
        writer.Key("time");
        writer.Int64(e.time);
        writer.EndObject();
    }
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool LocalLeaderboard::merge(std::vector<Entry>& entries, int score, int64_t time) {
    if (score <= 0) return false;  // a run that scored nothing is no record
    for (const Entry& e : entries)
        if (e.score == score) return false;  // the same best submitted again
    // In a full table whose last score is 100, a 99 stops here; a 101 goes on, is appended as an
    // eleventh entry, and sortAndCut then drops the 100.
    if (entries.size() >= static_cast<size_t>(SIZE) && score <= entries.back().score) return false;
    entries.push_back({score, time});
    sortAndCut(entries);
    return true;
}

std::string LocalLeaderboard::formatDate(int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm parts{};
    // This text remains when gmtime_r returns null, as it does for a time whose year does not fit
    // in std::tm.
    char text[32] = "unknown";
    if (gmtime_r(&t, &parts)) std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

std::vector<LocalLeaderboard::Entry> LocalLeaderboard::load(eng::KeyValueStore& store) {
    std::vector<std::string> problems;
    bool unparsable = false;
    std::vector<Entry> entries = parse(store.getStringForKey(KEY, ""), KEY, problems, unparsable);
    for (const std::string& p : problems) eng::logWarning("%s", p.c_str());
    return entries;
}

bool LocalLeaderboard::submit(eng::KeyValueStore& store, int score, int64_t time) {
    // The raw text is kept beside the parsed entries because parse returns none for text it cannot
    // read, and this is what goes under UNREADABLE_KEY.
    const std::string stored = store.getStringForKey(KEY, "");
    std::vector<std::string> problems;
    bool unparsable = false;
    std::vector<Entry> entries = parse(stored, KEY, problems, unparsable);
    for (const std::string& p : problems) eng::logWarning("%s", p.c_str());
    // Nothing is written for a score that changes nothing. After unreadable text the entries are
    // empty, so only a score of 0 or less stops here, and the text then stays under KEY.
    if (!merge(entries, score, time)) return false;

    // The unreadable text and the new table go in together, or neither does.
    eng::KeyValueStore::Batch batch(store);
    if (unparsable) {
        // The first unreadable text set aside is the one kept; a later one does not overwrite it.
        if (store.getStringForKey(UNREADABLE_KEY, "").empty()) {
            store.setStringForKey(UNREADABLE_KEY, stored);
            eng::logWarning("%s: unreadable leaderboard kept in %s; a new table starts", KEY, UNREADABLE_KEY);
        } else {
            eng::logError("%s: unreadable leaderboard replaced; %s already holds an earlier one", KEY,
                          UNREADABLE_KEY);
        }
    }
    store.setStringForKey(KEY, toJson(entries));
    return true;
}
