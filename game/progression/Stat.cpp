/*
 * Counts events per id in three sorted lists and turns two of them into JSON and back. increment
 * feeds the lists through add, which keeps each one ordered by id with no id twice; countOf and
 * resetMissionCount use binary search and depend on that order, so readCounts restores it after
 * loading. Loading never fails outright: bad parts are left out and their number is passed up to
 * the caller.
 */
#include "progression/Stat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

#include <rapidjson/document.h>

namespace {
bool idLess(const std::pair<int, int>& e, int id) { return e.first < id; }
constexpr const char* TYPE_MEMBER = "stat_type";
constexpr const char* TOTAL_MEMBER = "total";
constexpr const char* MISSION_MEMBER = "mission";
}  // namespace

bool Stat::readDecimalName(const rapidjson::Value& name, int& out) {
    if (!name.IsString()) return false;
    const char* first = name.GetString();
    const char* last = first + name.GetStringLength();
    // from_chars takes no '+', no white space and no empty text; it refuses values out of range.
    int value = 0;
    const std::from_chars_result r = std::from_chars(first, last, value);
    // The end check refuses trailing characters: "12a" yields 12 but stops at the a. Leading zeros
    // pass, so "03" reads as 3.
    if (first == last || r.ec != std::errc() || r.ptr != last) return false;
    out = value;
    return true;
}

void PersistantStat::saveToJson(rapidjson::Value& target, rapidjson::Document& doc) const {
    target.SetObject();
    // StringRef stores only the pointer, which is enough because the literal outlives any
    // document.
    target.AddMember(rapidjson::StringRef(TYPE_MEMBER), getType(), doc.GetAllocator());
}

int PersistantStat::loadFromJson(const rapidjson::Value& value) {
    if (!value.IsObject()) return 1;
    auto it = value.FindMember(TYPE_MEMBER);
    // A value without the member is accepted; only a wrong or non-int type counts as one skipped
    // part.
    if (it == value.MemberEnd()) return 0;
    return it->value.IsInt() && it->value.GetInt() == getType() ? 0 : 1;
}

TypeStat::TypeStat(int type, const char* name) : PersistantStat(type), name_(name) {
    total_.reserve(RESERVED_IDS);
    session_.reserve(RESERVED_IDS);
    mission_.reserve(RESERVED_IDS);
}

void TypeStat::increment(int id) {
    add(total_, id);
    add(session_, id);
    add(mission_, id);
}

void TypeStat::resetMissionCount(int id) {
    auto it = std::lower_bound(mission_.begin(), mission_.end(), id, idLess);
    if (it != mission_.end() && it->first == id) mission_.erase(it);
}

void TypeStat::add(Counts& m, int id) {
    auto it = std::lower_bound(m.begin(), m.end(), id, idLess);
    if (it != m.end() && it->first == id) {
        if (it->second < INT_MAX) ++it->second;
    } else {
        // lower_bound gave the first entry with a larger id, or the end, so inserting there keeps
        // the list sorted.
        m.insert(it, std::make_pair(id, 1));
    }
}

int TypeStat::countOf(const Counts& m, int id) {
    auto it = std::lower_bound(m.begin(), m.end(), id, idLess);
    return it != m.end() && it->first == id ? it->second : 0;
}

void TypeStat::writeCounts(const Counts& m, const char* name, rapidjson::Value& target, rapidjson::Document& doc) {
    rapidjson::Document::AllocatorType& alloc = doc.GetAllocator();
    rapidjson::Value counts(rapidjson::kObjectType);
    for (const auto& [id, count] : m) {
        const std::string key = std::to_string(id);
        // The key text is copied into the document's allocator, since the local string dies at the
        // end of each pass.
        counts.AddMember(rapidjson::Value(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), alloc), rapidjson::Value(count),
                         alloc);
    }
    target.SetObject();
    target.AddMember(rapidjson::StringRef(name), counts, alloc);
}

void TypeStat::saveToJson(rapidjson::Value& target, rapidjson::Document& doc) const {
    PersistantStat::saveToJson(target, doc);
    rapidjson::Document::AllocatorType& alloc = doc.GetAllocator();
    rapidjson::Value total;
    rapidjson::Value mission;
    writeCounts(total_, name_, total, doc);
    writeCounts(mission_, name_, mission, doc);
    rapidjson::Value parts(rapidjson::kObjectType);
    // AddMember moves its value and leaves total and mission null, so neither can be used after
    // this.
    parts.AddMember(rapidjson::StringRef(TOTAL_MEMBER), total, alloc);
    parts.AddMember(rapidjson::StringRef(MISSION_MEMBER), mission, alloc);
    target.AddMember(rapidjson::StringRef(name_), parts, alloc);
}

int TypeStat::readCounts(const rapidjson::Value& part, const char* name, Counts& out) {
    int skipped = 0;
    out.clear();
    if (!part.IsObject()) return 1;
    auto list = part.FindMember(name);
    if (list == part.MemberEnd()) return 0;
    if (!list->value.IsObject()) return 1;
    for (const auto& member : list->value.GetObject()) {
        int id = 0;
        if (!readDecimalName(member.name, id) || !member.value.IsInt()) {
            ++skipped;
            continue;
        }
        out.emplace_back(id, member.value.GetInt());
    }
    // An id written twice ("3" and "03", or a repeated name): the last one counts.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Compacts in place, with last one past the kept entries. Counts read as (3,5), (3,7), (4,1)
    // end as (3,7), (4,1), which works only because the stable sort left equal ids in file order.
    auto last = out.begin();
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (last != out.begin() && (last - 1)->first == it->first)
            *(last - 1) = *it;
        else
            *last++ = *it;
    }
    out.erase(last, out.end());
    return skipped;
}

int TypeStat::loadFromJson(const rapidjson::Value& value) {
    int skipped = PersistantStat::loadFromJson(value);
    // Cleared before any check, so an unreadable value leaves an empty statistic rather than old
    // counts. A type mismatch adds to the skipped number, but the counts are still read.
    total_.clear();
    session_.clear();
    mission_.clear();
    if (!value.IsObject()) return skipped;
    auto parts = value.FindMember(name_);
    if (parts == value.MemberEnd()) return skipped;
    if (!parts->value.IsObject()) return skipped + 1;
    auto total = parts->value.FindMember(TOTAL_MEMBER);
    if (total != parts->value.MemberEnd()) skipped += readCounts(total->value, name_, total_);
    auto mission = parts->value.FindMember(MISSION_MEMBER);
    if (mission != parts->value.MemberEnd()) skipped += readCounts(mission->value, name_, mission_);
    return skipped;
}
