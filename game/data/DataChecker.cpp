/*
 * Checks the text of the game's data file and lists, line by line, what the game would ignore,
 * misread or fail to find. The text is parsed twice: once into a rapidjson document for the
 * values, and once through PositionRecorder, which notes the byte offset of each value under an
 * index path. Checker then walks the document section by section, building the same paths as it
 * goes, so that a problem can be traced back to a line. Ids are collected before the walk because
 * sections refer to each other in whatever order they stand. DataAssets answers whether a sprite
 * frame, file, skin or animation exists, and runDataChecker wraps it all as a command with an exit
 * code.
 */
#include "data/DataChecker.h"

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "2d/SpriteFrameCache.h"
#include "SkeletonData.h"
#include "SkeletonJson.h"
#include "data/DataSchema.h"
#include "data/Gamedata.h"
#include "data/JsonHelper.h"
#include "data/LevelsData.h"
#include "io/FileUtils.h"
#include "io/JsonText.h"
#include "world/TileData.h"

namespace ds = dataschema;
using rapidjson::SizeType;
using rapidjson::Value;

// --- assets ------------------------------------------------------------------------------------

const char* const DataAssets::SHEETS[2] = {"sheet_bg.plist", "sheet.plist"};

// A missing sheet is remembered rather than treated as an error, so the rest of the data can still
// be checked. The sheets are looked up on the search path as it is now, so any folder must be
// added to that path before this object is made.
DataAssets::DataAssets() {
    for (const char* sheet : SHEETS) {
        if (!eng::FileUtils::getInstance().isFileExist(sheet)) {
            missingSheets_.push_back(sheet);
            continue;
        }
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
}

// Asks the shared sprite frame cache, so frames put there by other code count as well as those of
// the two sheets.
bool DataAssets::hasFrame(const std::string& name) const {
    return eng::SpriteFrameCache::getInstance()->hasSpriteFrame(name);
}

// The name is tested first, so one that climbs out of the asset folder never reaches the file
// lookup.
bool DataAssets::hasFile(const std::string& name) const {
    return eng::FileUtils::isSafeAssetName(name) && eng::FileUtils::getInstance().isFileExist(name);
}

// Loads a skeleton on first request and keeps just the names of its skins and animations. The
// returned pointer belongs to this object.
const DataAssets::Skeleton* DataAssets::skeleton(const std::string& name) {
    auto it = skeletons_.find(name);
    if (it != skeletons_.end()) return it->second.get();
    // The empty slot is made before anything can fail. A skeleton that is missing or unreadable
    // thus leaves a null entry, and later requests get null from the lookup above without reading
    // the file again.
    std::unique_ptr<Skeleton>& slot = skeletons_[name];
    const std::string file = name + ".json";
    if (!hasFile(file)) return nullptr;
    std::string error, warning;
    // No atlas: only the names of skins and animations are wanted here.
    std::shared_ptr<skel::SkeletonData> data = skel::readSkeletonJson(
        eng::FileUtils::getInstance().getStringFromFile(file), nullptr, 1.f, error, &warning, file);
    if (!data) return nullptr;
    // The slot is filled only once the data has been read, so a failed read cannot leave an empty
    // skeleton that would make every skin look unknown.
    slot.reset(new Skeleton());
    for (const skel::Skin& skin : data->skins) slot->skins.insert(skin.name);
    for (const skel::Animation& animation : data->animations) slot->animations.insert(animation.name);
    return slot.get();
}

namespace {

// The skeletons the code builds the objects of the data with.
constexpr const char* HERO_SKELETON = "sprinta";
constexpr const char* BOX_SKELETON = "box";
constexpr const char* SOLDIER_SKELETON = "ennemi";

/// The skeleton of an enemy kind (1 soldier, 2 walking robot, 3 flying robot, 4 kamikaze).
const char* enemySkeleton(int kind) {
    // Kinds 1 and 4 share one skeleton. Any other number gives null, which the caller takes as "no
    // skin to check", since the bad kind is a matter for the range check of the "type" key.
    switch (kind) {
        case 1:
        case 4: return SOLDIER_SKELETON;
        case 2: return "robot_gun_walk";
        case 3: return "robot_gun_fly";
        default: return nullptr;
    }
}

// --- where values are ----------------------------------------------------------------------------

/// Byte offsets of the values of a parsed text, keyed by index path: "" is the
/// root, "/3" its fourth member (or element), "/3/0" the first below that.
/// Members count in file order, so two members of one name have paths of
/// their own. A member's offset is its key's, an element's its own: the line
/// a designer looks at. Offsets are those of the last byte of the token just
/// read, so a token that ends a line is not put on the next one.
class PositionRecorder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, PositionRecorder> {
public:
    // The stream must be the very one the reader parses from, because its position is read during
    // the callbacks. Stream and map are held by reference and must outlive the recorder.
    PositionRecorder(const rapidjson::MemoryStream& stream, std::size_t base,
                     std::unordered_map<std::string, std::size_t>& offsets)
        : stream_(stream), base_(base), offsets_(offsets) {}

    // BaseReaderHandler sends null, booleans, numbers and strings here, so every scalar is
    // recorded in one place. Returning true lets the parse go on.
    bool Default() {
        place();
        return true;
    }
    // Keys need their own handler, or the base class would pass them on as strings and they would
    // be counted as values. The member is counted and recorded here, and its value then reuses
    // memberPath_. For {"a": [5, 6]} the key gives "/0", and the elements give "/0/0" and "/0/1".
    bool Key(const char*, SizeType, bool) {
        Frame& frame = frames_.back();
        memberPath_ = path_ + "/" + std::to_string(frame.count++);
        offsets_[memberPath_] = last();
        return true;
    }
    bool StartObject() { return open(true); }
    bool EndObject(SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(SizeType) { return close(); }

private:
    // One frame for each object or array still open: how many children it has had, and how long
    // path_ was before it was entered, so that leaving it is a simple cut.
    struct Frame {
        std::size_t count;
        std::size_t parentLength;  // of path_
        bool object;
    };

    // After a number or string the stream stands one past its last byte, hence the step back by
    // one. With the number 42 at bytes 10 and 11, Tell() is 12 and the offset recorded is 11.
    // `base_` adds the bytes skipped before the stream began.
    std::size_t last() const {
        const std::size_t t = stream_.Tell();
        return base_ + (t > 0 ? t - 1 : 0);
    }
    /// Records a value and returns its path.
    std::string place() {
        // With no open frame the value is the root, whose path is the empty string.
        if (frames_.empty()) {
            offsets_[""] = last();
            return "";
        }
        Frame& frame = frames_.back();
        if (frame.object) return memberPath_;  // recorded at the key
        std::string path = path_ + "/" + std::to_string(frame.count++);
        offsets_[path] = last();
        return path;
    }
    // place() must run first, while the parent is still the top frame, because it counts the new
    // container among the parent's children. The old length of path_ has to be saved before path_
    // is replaced.
    bool open(bool object) {
        std::string path = place();
        frames_.push_back({0, path_.size(), object});
        path_ = std::move(path);
        return true;
    }
    // Cuts path_ back to the parent: "/3/0" entered from "/3" has a parentLength of 2, so "/3"
    // remains.
    bool close() {
        path_.resize(frames_.back().parentLength);
        frames_.pop_back();
        return true;
    }

    const rapidjson::MemoryStream& stream_;
    std::size_t base_;
    std::unordered_map<std::string, std::size_t>& offsets_;
    std::vector<Frame> frames_;
    std::string path_;
    std::string memberPath_;
};

// --- words -------------------------------------------------------------------------------------

std::string quote(const std::string& s) {
    // Makes text fit for a one-line message: control characters, line breaks among them, become
    // '?', and text over 60 bytes is cut and ends in "...".
    std::string out = "\"";
    const std::size_t shown = std::min<std::size_t>(s.size(), 60);
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        out += c < 0x20 ? '?' : static_cast<char>(c);
    }
    if (shown < s.size()) out += "...";
    return out + "\"";
}

std::string name(const Value& key) { return std::string(key.GetString(), key.GetStringLength()); }

// Ten significant digits without trailing zeros: 3.0 comes out as "3" and 0.25 as "0.25".
// typeProblem relies on this to suggest an integer spelling.
std::string number(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}

/// A scalar as written (numbers as the parser read them).
std::string scalarText(const Value& v) {
    // Lists and objects are only named, because writing them out could put a whole section into
    // one message. Other scalars go through the JSON writer, so 3.0 stays "3.0" and can be told
    // from 3.
    if (v.IsString()) return quote(name(v));
    if (v.IsArray()) return "a list";
    if (v.IsObject()) return "an object";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string typeName(const Value& v) {
    if (v.IsNull()) return "null";
    if (v.IsBool()) return "a boolean";
    if (v.IsString()) return "a string";
    // Reals are tested before numbers in general, since IsNumber holds for both. What remains is
    // an integer, and IsInt tells whether it fits: 3000000000 does not.
    if (v.IsDouble()) return "a real";
    if (v.IsNumber()) return v.IsInt() ? "an integer" : "an integer beyond the int range";
    if (v.IsArray()) return "a list";
    return "an object";
}

const char* kindName(ds::Kind kind) {
    switch (kind) {
        case ds::Kind::INT: return "an integer";
        case ds::Kind::REAL: return "a real";
        case ds::Kind::NUMBER: return "a number";
        case ds::Kind::STRING: return "a string";
        case ds::Kind::FLAG: return "an integer (0 or 1)";
        case ds::Kind::BOOL_OR_INT: return "true, false or an integer";
        case ds::Kind::ARRAY: return "a list";
        case ds::Kind::OBJECT: return "an object";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind is added without a case.
    return "a value";
}

// Follows rapidjson's own typing, which depends on how a number is written: 5 is an int and no
// real, 5.0 a real and no int. Only NUMBER takes both. A FLAG passes here with any int, so
// limiting its value is left to the range of its key.
bool matches(const Value& v, ds::Kind kind) {
    switch (kind) {
        case ds::Kind::INT:
        case ds::Kind::FLAG: return v.IsInt();
        // A double such as 1e300 is valid JSON but does not fit a float, so it counts as no match.
        // typeProblem has a separate message for it.
        case ds::Kind::REAL: return v.IsDouble() && std::fabs(v.GetDouble()) <= FLT_MAX;
        case ds::Kind::NUMBER: return v.IsNumber();
        case ds::Kind::STRING: return v.IsString();
        case ds::Kind::BOOL_OR_INT: return v.IsBool() || v.IsInt();
        case ds::Kind::ARRAY: return v.IsArray();
        case ds::Kind::OBJECT: return v.IsObject();
    }
    return false;
}

/// Why a value is not taken, with how to write it when that is clear.
std::string typeProblem(const std::string& key, const Value& v, ds::Kind kind) {
    // Expects a value that matches() has refused for this kind. The branches go from the cases
    // with a clear remedy to the general one. An integer 5 where a real is wanted gives the advice
    // to write 5.0.
    const std::string head = quote(key) + ": " + scalarText(v) + " is " + typeName(v);
    if (kind == ds::Kind::REAL && v.IsNumber() && !v.IsDouble()) {
        return head + ", and the game reads only a real here: write " + scalarText(v) +
               ".0 (as written the value is ignored)";
    }
    if (kind == ds::Kind::REAL && v.IsDouble()) return head + " beyond the float range: the game ignores it";
    // The opposite case: 3.0 where an integer is wanted gets the advice to write 3, while 3.5 only
    // gets "a whole number", as rounding would be a guess.
    if ((kind == ds::Kind::INT || kind == ds::Kind::FLAG || kind == ds::Kind::BOOL_OR_INT) && v.IsDouble()) {
        const double d = v.GetDouble();
        std::string fix = "a whole number";
        // The limit of 2e9 keeps the suggested number inside the int range, which ends at
        // 2147483647, and within the ten digits that number() prints without an exponent.
        if (d == std::floor(d) && std::fabs(d) < 2e9) fix = number(d);
        return head + ", and the game reads only an integer here: write " + fix + " (as written the value is ignored)";
    }
    // For an integer too large for an int, the type name in `head` already says what is wrong, so
    // no expected kind is added.
    if (v.IsNumber() && !v.IsDouble() && !v.IsInt() && kind != ds::Kind::NUMBER)
        return head + ": the game ignores it";
    return head + "; the game reads " + kindName(kind) + " and ignores it";
}

// Words the limits that inRange tests; an infinite limit means none and is left out. With lo 0 and
// hi 1 it gives "from 0 to 1", with aboveLo also set "above 0 and at most 1", and with no upper
// limit "at least 0" or "above 0".
std::string rangeText(const ds::Key& key) {
    const bool hasLo = std::isfinite(key.lo), hasHi = std::isfinite(key.hi);
    if (hasLo && hasHi && !key.aboveLo) return "from " + number(key.lo) + " to " + number(key.hi);
    std::string out;
    if (hasLo) out = (key.aboveLo ? "above " : "at least ") + number(key.lo);
    if (hasHi) out += (out.empty() ? "" : " and ") + std::string("at most ") + number(key.hi);
    return out;
}

bool inRange(const ds::Key& key, double d) {
    // The lower limit itself is refused when aboveLo is set: with lo 0, the value 0 fails and 0.1
    // passes. The upper limit is always included. Writing the tests as negations makes a NaN fail
    // them.
    if (key.aboveLo ? !(d > key.lo) : !(d >= key.lo)) return false;
    return d <= key.hi;
}

/// Edit distance, for suggesting the key a typo meant (short names only).
std::size_t distance(const std::string& a, const std::string& b) {
    // Keeps a single row of the edit distance table: row[j] is the cost of turning the part of `a`
    // read so far into the first j characters of `b`. It starts as 0, 1, 2 and so on, the cost of
    // inserting them all.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // `diagonal` holds the value up and to the left, which the single row would otherwise have
        // overwritten by the time it is needed.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            // Letter case is ignored, so "Skin" is at distance 0 from "skin" and still gets
            // suggested, although the key lookup did not find it. "wepon" is 1 away from "weapon",
            // and the swapped letters of "tpye" cost 2 against "type".
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

/// What a member name means as an id, when that is not plain: "" when it is.
std::string idProblem(const std::string& text, int id) {
    // Shows what strtol makes of the name: "12" is plain, "12b" stops at the 'b' and is reported
    // with the id it is read as, and "abc" or an empty name gives no number at all.
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    std::strtol(begin, &end, 10);
    if (end == begin) return quote(text) + " does not start with a number: the game files it under id 0";
    if (*end != '\0') return quote(text) + " is read as id " + std::to_string(id);
    return "";
}

std::string lineText(std::size_t line) { return "line " + std::to_string(line); }

// --- the checker ---------------------------------------------------------------------------------

/// A value and its index path.
struct Node {
    // Points into the parsed document and owns nothing, so the document must outlive every Node.
    // The path has to be built with the same counting as PositionRecorder, or problems would be
    // put on the wrong line.
    const Value* v;
    std::string path;
};

/// Keys that may appear in a record.
struct Rules {
    // The three lists decide how a key is treated. A key in `read` or `lenient` has its value
    // checked, only `read` makes required keys count as missing, and a key found only in `notRead`
    // is reported with the reason given there.
    std::vector<const ds::KeyTable*> read;     ///< read, required keys demanded
    std::vector<const ds::KeyTable*> lenient;  ///< known, but nothing demanded (a record the game skips)
    std::vector<std::pair<const ds::KeyTable*, std::string>> notRead;  ///< known elsewhere: why not here
};

class Checker {
public:
    // The text is held by reference and must outlive the checker. `assets` may be null: the checks
    // that need files, frames or skeletons are then left out and the rest still run.
    Checker(const std::string& text, DataAssets* assets) : text_(text), assets_(assets) {}

    std::vector<DataProblem> run();

private:
    // Reporting.
    std::size_t lineOf(const std::string& path) const {
        // A path that was never recorded falls back to offset 0, the start of the text. Offsets
        // count in the filtered text, and `lines_`, filled by the comment filter, is handed over
        // so that dropped lines are accounted for.
        auto it = offsets_.find(path);
        std::size_t line = 1, column = 1;
        eng::jsonTextPosition(filtered_, it == offsets_.end() ? 0 : it->second, line, column, &lines_);
        return line;
    }
    void report(const std::string& path, std::string message) { reportLine(lineOf(path), std::move(message)); }
    void reportLine(std::size_t line, std::string message) { problems_.push_back({line, std::move(message)}); }

    // Walking.
    static Node child(const Node& n, SizeType index, const Value& v) {
        // `index` is the place among all children of `n`, counted from 0, unknown and repeated
        // members included. A loop that skipped the count for some members would shift the line of
        // every later one.
        return {&v, n.path + "/" + std::to_string(index)};
    }
    /// The member the game reads (the first of that name), if any.
    static bool member(const Node& n, const char* key, Node& out);
    static bool intMember(const Node& n, const char* key, int& out);
    static bool stringMember(const Node& n, const char* key, std::string& out);

    void checkRecord(const Node& record, const std::string& what, const Rules& rules);
    void checkValue(const Node& n, const std::string& key, const ds::Key& rule);
    void unknownKey(const Node& n, const std::string& key, const std::string& what, const Rules& rules);

    // Assets.
    void frame(const Node& n, const std::string& frameName, const char* use);
    void file(const Node& n, const std::string& fileName, const char* use);
    void skin(const Node& n, const char* skeletonName, const std::string& skinName, const char* use);
    const DataAssets::Skeleton* skeleton(const Node& n, const char* skeletonName, const char* use);

    // Sections.
    void commentLines();
    void collectIds(const Value& root);
    /// Id of a member name, reporting odd names and repeated ids.
    int memberId(const Node& n, const std::string& memberName, std::map<int, std::string>& seen,
                 const char* what);
    void tiles(const Node& n);
    void gameplay(const Node& n);
    void levels(const Node& n);
    void player(const Node& n);
    void ennemis(const Node& n);
    void boxes(const Node& n);
    void elements(const Node& n);
    void vehicles(const Node& n);
    void shootPatterns(const Node& n);
    void missions(const Node& n);
    void rewards(const Node& n);

    const std::string& text_;
    DataAssets* assets_;
    std::string filtered_;
    eng::JsonLineMap lines_;
    std::unordered_map<std::string, std::size_t> offsets_;
    std::vector<DataProblem> problems_;
    // Names of skeletons already reported, so that one missing file does not give a message for
    // every record that uses it.
    std::set<std::string> reportedSkeletons_;

    // Ids other sections name.
    std::set<int> tileIds_, ennemiIds_, elementIds_, patternIds_;
    // Only changes the wording of a message: it tells an unknown pattern id from a file that has
    // no pattern section at all.
    bool havePatterns_ = false;
    int weaponsCount_ = 0;
};

// Does by hand what FindMember does, because the member's index is needed for its path. `out` is
// left alone when nothing is found.
bool Checker::member(const Node& n, const char* key, Node& out) {
    if (!n.v->IsObject()) return false;
    SizeType i = 0;
    for (auto m = n.v->MemberBegin(); m != n.v->MemberEnd(); ++m, ++i) {
        if (name(m->name) == key) {
            out = child(n, i, m->value);
            return true;
        }
    }
    return false;
}

// Gives the number but not where it stands. Callers that want to report on the value's own line
// call member() as well.
bool Checker::intMember(const Node& n, const char* key, int& out) {
    return JsonHelper::readInt(*n.v, key, out);
}

bool Checker::stringMember(const Node& n, const char* key, std::string& out) {
    return JsonHelper::readString(*n.v, key, out);
}

void Checker::checkRecord(const Node& record, const std::string& what, const Rules& rules) {
    // Anything but an object is reported once and not looked into, because walking the members of
    // such a value would be an error in rapidjson.
    if (!record.v->IsObject()) {
        report(record.path, what + " is " + typeName(*record.v) + ": the game reads an object, so nothing of it");
        return;
    }
    std::map<std::string, std::string> first;  // key -> path of the member the game reads
    SizeType i = 0;
    for (auto m = record.v->MemberBegin(); m != record.v->MemberEnd(); ++m, ++i) {
        const std::string key = name(m->name);
        const Node n = child(record, i, m->value);
        const ds::Key* rule = nullptr;
        for (const auto* list : {&rules.read, &rules.lenient}) {
            for (const ds::KeyTable* table : *list) {
                // The first table that knows the key supplies its rule, with `read` searched
                // before `lenient`.
                if (!rule) rule = table->find(key.c_str(), key.size());
            }
        }
        if (!rule) {
            unknownKey(n, key, what, rules);
            continue;
        }
        auto seen = first.find(key);
        // Only the first of several equal keys gets its value checked, since it is the one that
        // counts. The line of the first is left out of the message when both stand on the same
        // line.
        if (seen != first.end()) {
            const std::size_t firstLine = lineOf(seen->second);
            report(n.path, quote(key) + " is given twice in " + what + ": the game reads the first one" +
                               (firstLine == lineOf(n.path) ? "" : " (" + lineText(firstLine) + ")"));
            continue;
        }
        // Noted before the value is checked, so that a key with a wrong value is reported for its
        // value and not also as missing.
        first[key] = n.path;
        checkValue(n, key, *rule);
    }
    std::string missing;
    // Missing keys are gathered into one message on the record's own line, as there is no line of
    // their own to point at. The `lenient` tables are not asked, because nothing is demanded of
    // them.
    for (const ds::KeyTable* table : rules.read) {
        for (const ds::Key& rule : *table) {
            if (rule.need == ds::Need::REQUIRED && first.find(rule.name) == first.end())
                missing += (missing.empty() ? "" : ", ") + quote(rule.name);
        }
    }
    if (!missing.empty()) report(record.path, what + " has no " + missing);
}

void Checker::checkValue(const Node& n, const std::string& key, const ds::Key& rule) {
    const Value& v = *n.v;
    // A value of the wrong type gets one message and no range check. Values that are not numbers
    // have no range, so they are done after this test.
    if (!matches(v, rule.kind)) {
        report(n.path, typeProblem(key, v, rule.kind));
        return;
    }
    if (!v.IsNumber()) return;
    const double d = v.GetDouble();
    // The range also applies to integers, which GetDouble converts exactly. `whenOut` is an
    // optional remark of the rule, added in brackets when it is present.
    if (!inRange(rule, d)) {
        report(n.path, quote(key) + " is " + scalarText(v) + ", out of its range: " + rangeText(rule) +
                           (rule.whenOut ? std::string(" (") + rule.whenOut + ")" : ""));
    }
}

void Checker::unknownKey(const Node& n, const std::string& key, const std::string& what, const Rules& rules) {
    // Keys that belong to another kind of record come first: they are spelled correctly, so the
    // reason they are not read helps more than a guess at a typo.
    for (const auto& entry : rules.notRead) {
        if (entry.first->find(key.c_str(), key.size())) {
            report(n.path, quote(key) + " is not read for " + what + ": " + entry.second);
            return;
        }
    }
    std::string best;
    std::size_t bestDistance = 3;  // at most two edits away
    for (const auto* list : {&rules.read, &rules.lenient}) {
        for (const ds::KeyTable* table : *list) {
            for (const ds::Key& rule : *table) {
                const std::size_t d = distance(key, rule.name);
                // The strict comparison keeps the first of several equally close keys, in table
                // order. At a distance of 3 or more nothing is suggested.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = rule.name;
                }
            }
        }
    }
    std::string message = "unknown key " + quote(key) + " in " + what + ": the game does not read it";
    if (!best.empty()) message += " (did you mean " + quote(best) + "?)";
    report(n.path, message);
}

void Checker::frame(const Node& n, const std::string& frameName, const char* use) {
    // Stays silent when there are no assets or the sheets are not there, since every frame name
    // would otherwise be reported as missing.
    if (!assets_ || !assets_->haveSheets() || assets_->hasFrame(frameName)) return;
    report(n.path, std::string("no sprite frame ") + quote(frameName) + " in " + DataAssets::SHEETS[0] + " or " +
                       DataAssets::SHEETS[1] + " (" + use + ")");
}

void Checker::file(const Node& n, const std::string& fileName, const char* use) {
    // The shape of the path is checked even without assets, because it needs no file access. The
    // return keeps a refused name from being reported a second time as not found.
    if (!eng::FileUtils::isSafeAssetName(fileName)) {
        report(n.path, std::string(use) + " " + quote(fileName) +
                           " is not a path inside the asset folder (empty, absolute or climbing out with \"..\"): "
                           "the game refuses it");
        return;
    }
    if (assets_ && !assets_->hasFile(fileName))
        report(n.path, std::string(use) + " " + quote(fileName) + " not found on the asset path");
}

// Returns null both without assets and for a skeleton that cannot be read. Callers then skip their
// own check, so one bad skeleton does not make each skin and animation look wrong.
const DataAssets::Skeleton* Checker::skeleton(const Node& n, const char* skeletonName, const char* use) {
    if (!assets_) return nullptr;
    const DataAssets::Skeleton* s = assets_->skeleton(skeletonName);
    // `insert(...).second` is true only the first time a name goes in, so the report lands on the
    // first value that needed the skeleton.
    if (!s && reportedSkeletons_.insert(skeletonName).second) {
        report(n.path, std::string("skeleton ") + quote(std::string(skeletonName) + ".json") +
                           " is missing or unreadable on the asset path (" + use + ")");
    }
    return s;
}

void Checker::skin(const Node& n, const char* skeletonName, const std::string& skinName, const char* use) {
    // A null skeleton has already been reported, or there are no assets to ask; either way the
    // skin cannot be judged.
    const DataAssets::Skeleton* s = skeleton(n, skeletonName, use);
    if (s && !s->skins.count(skinName))
        report(n.path, quote(skinName) + " is no skin of the skeleton " + quote(skeletonName) + " (" + use + ")");
}

void Checker::commentLines() {
    // The loader drops a whole line for a "//" anywhere on it: text before the
    // slashes goes too, which is never what was meant.
    std::size_t start = 0, line = 1;
    // The comparison includes the end of the text, so a last line without a line break is read
    // too. After a final line break this makes one more pass over an empty line, which finds
    // nothing.
    while (start <= text_.size()) {
        std::size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        const std::size_t slashes = text_.find("//", start);
        // The search may run on into a later line, so the slashes count only if both stand before
        // the end of this one. A "//" inside a string value counts as well.
        if (slashes != std::string::npos && slashes + 1 < end) {
            std::size_t first = start;
            while (first < slashes && (text_[first] == ' ' || text_[first] == '\t' || text_[first] == '\r')) ++first;
            // Slashes with only blanks before them are an ordinary comment line. In `"life": 3, //
            // hearts` the text before them is `"life": 3,`, which would be lost, so it is quoted
            // in the message.
            if (first < slashes) {
                std::string before = text_.substr(first, slashes - first);
                while (!before.empty() && (before.back() == ' ' || before.back() == '\t')) before.pop_back();
                if (before.size() > 60) before = before.substr(0, 60) + "...";
                // Uses reportLine because `line` is counted in the unfiltered text here, and no
                // offsets have been recorded yet.
                reportLine(line, "\"//\" after other text: the game drops the whole line, this text with it: " + before);
            }
        }
        start = end + 1;
        ++line;
    }
}

int Checker::memberId(const Node& n, const std::string& memberName, std::map<int, std::string>& seen,
                      const char* what) {
    // Ids come from the leading number of the name, so two names that differ as text can still be
    // one id. `seen` maps each id to the path of its latest holder.
    const int id = JsonHelper::parseLeadingInt(memberName);
    const std::string odd = idProblem(memberName, id);
    if (!odd.empty()) report(n.path, std::string(what) + " " + odd);
    auto it = seen.find(id);
    if (it != seen.end()) {
        report(n.path, std::string(what) + " " + quote(memberName) + " has the id " + std::to_string(id) +
                           " of the one at " + lineText(lineOf(it->second)) + ", and replaces it");
    }
    // The later record takes over the entry, in step with the message that it replaces the earlier
    // one. A third record of the same id is thus compared with the second.
    seen[id] = n.path;
    return id;
}

// Must run before the sections are checked: a mission may name an enemy or block whose section
// stands further down the file. It reports nothing itself, and `root` must be an object.
void Checker::collectIds(const Value& root) {
    auto section = [&root](const char* key) -> const Value* {
        // FindMember gives the first section of that name, the same one run() checks when a
        // section is repeated. A section that is no object counts as absent, so its set of ids
        // stays empty.
        auto it = root.FindMember(key);
        return it != root.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
    };
    if (const Value* v = section("tiles")) {
        for (auto m = v->MemberBegin(); m != v->MemberEnd(); ++m) tileIds_.insert(JsonHelper::parseLeadingInt(name(m->name)));
    }
    if (const Value* v = section("ennemis")) {
        for (auto m = v->MemberBegin(); m != v->MemberEnd(); ++m) ennemiIds_.insert(JsonHelper::parseLeadingInt(name(m->name)));
    }
    if (const Value* v = section("elements")) {
        for (auto m = v->MemberBegin(); m != v->MemberEnd(); ++m) {
            int type = -1;
            // The reader skips an element without a valid kind: nothing can name it.
            if (JsonHelper::readInt(m->value, "type", type) && type >= ds::ELEMENT_KIND_MIN && type <= ds::ELEMENT_KIND_MAX)
                elementIds_.insert(JsonHelper::parseLeadingInt(name(m->name)));
        }
    }
    if (const Value* v = section("shootPatterns")) {
        havePatterns_ = true;
        for (auto m = v->MemberBegin(); m != v->MemberEnd(); ++m) patternIds_.insert(JsonHelper::parseLeadingInt(name(m->name)));
    }
    if (const Value* v = section("player")) {
        // Stays 0 when the list is absent or no list. Missions count weapons from 1 and rewards
        // from 0, so both compare with this one number in different ways.
        auto weapons = v->FindMember("weapons");
        if (weapons != v->MemberEnd() && weapons->value.IsArray()) weaponsCount_ = static_cast<int>(weapons->value.Size());
    }
}

void Checker::tiles(const Node& n) {
    // The shapes an autotiled block can take: every suffix of the pattern
    // table, and the fallback.
    std::set<std::string> suffixes{TileData::FALLBACK_SUFFIX};
    // A set, because several patterns may share a suffix and each shape should be looked for and
    // counted once.
    for (int i = 0; i < TileData::PATTERNS_COUNT; ++i) suffixes.insert(TileData::getPatternAt(i).second);

    std::map<int, std::string> seen;
    SizeType i = 0;
    // This loop and the others over members rely on run() having checked the type of the section,
    // since rapidjson allows MemberBegin on objects only.
    for (auto m = n.v->MemberBegin(); m != n.v->MemberEnd(); ++m, ++i) {
        const std::string memberName = name(m->name);
        const Node record = child(n, i, m->value);
        const int id = memberId(record, memberName, seen, "block kind");
        const std::string what = "block kind " + quote(memberName);
        checkRecord(record, what, Rules{{&ds::TILE}, {}, {}});
        std::string basePath;
        stringMember(record, "basePath", basePath);
        // Without sheets the pictures cannot be judged, but the id and keys of the record have
        // been checked by now.
        if (!assets_ || !assets_->haveSheets()) continue;
        if (id >= 2) {
            frame(record, basePath + ".png", "a special block shows its basePath alone");
            continue;
        }
        // Kinds 0 (background) and 1 (ground) are autotiled: basePath + shape suffix.
        std::vector<std::string> missing;
        // All missing shapes are gathered first, so a wrong basePath gives one message for the
        // block kind instead of one for each suffix.
        for (const std::string& suffix : suffixes) {
            if (!assets_->hasFrame(basePath + suffix + ".png")) missing.push_back(suffix);
        }
        if (missing.empty()) continue;
        std::string list;
        // At most six suffixes are written out. With eight missing, the message gives the count 8,
        // six names and "...".
        for (std::size_t k = 0; k < missing.size() && k < 6; ++k) list += (k ? ", " : "") + missing[k];
        if (missing.size() > 6) list += ", ...";
        report(record.path, what + ": no sprite frame for " + std::to_string(missing.size()) + " of its " +
                                   std::to_string(suffixes.size()) + " shapes, " + quote(basePath + missing[0] + ".png") +
                                   " first (suffixes " + list + ")");
    }
    // Looks at the ids found and not at the spelling of the names. These two have no record to
    // point at, so the report goes to the section itself.
    if (!seen.count(0)) report(n.path, "\"tiles\" has no block kind \"0\", the background block every chunk uses");
    if (!seen.count(1)) report(n.path, "\"tiles\" has no block kind \"1\", the ordinary ground");
}

void Checker::gameplay(const Node& n) {
    checkRecord(n, "\"gameplay\"", Rules{{&ds::GAMEPLAY}, {}, {}});
    int lo = 0, hi = 0;
    Node maxNode{};
    // Equal limits are accepted. member() comes last in the chain because it is wanted only for
    // the line of the value to blame.
    if (intMember(n, "displayAdMin", lo) && intMember(n, "displayAdMax", hi) && lo > hi && member(n, "displayAdMax", maxNode))
        report(maxNode.path, "\"displayAdMax\" " + std::to_string(hi) + " is below \"displayAdMin\" " + std::to_string(lo));
}

void Checker::levels(const Node& n) {
    // Two different keys can lead to the same vehicle and difficulty, so lists are compared by
    // that pair and not by the text of the key.
    std::map<std::pair<int, int>, std::string> lists;  // (vehicle kind, difficulty) -> path
    std::size_t names = 0;
    SizeType i = 0;
    for (auto m = n.v->MemberBegin(); m != n.v->MemberEnd(); ++m, ++i) {
        const std::string key = name(m->name);
        const Node list = child(n, i, m->value);
        const int kind = LevelsData::kindFromKey(key);
        const int difficulty = LevelsData::difficultyFromKey(key);
        const char* begin = key.c_str();
        char* end = nullptr;
        // Run only to see whether the key starts with digits: `end` stays at `begin` when it does
        // not. The number itself comes from difficultyFromKey.
        std::strtol(begin, &end, 10);
        if (kind == LevelsData::KIND_NONE && end == begin) {
            report(list.path, "levels key " + quote(key) +
                                  " neither starts with a difficulty nor names a vehicle (\"jetpack\", \"car\"): "
                                  "its levels are drawn on foot at difficulty 0");
        }
        auto same = lists.find({kind, difficulty});
        if (same != lists.end()) {
            report(list.path, "levels key " + quote(key) + " files its levels under the vehicle and difficulty of the key at " +
                                  lineText(lineOf(same->second)) + ": the game draws only from this later list");
        }
        // Overwritten on purpose, so that the newest list of a pair is the one a further repeat is
        // compared with.
        lists[{kind, difficulty}] = list.path;
        if (!list.v->IsArray()) {
            report(list.path, "levels key " + quote(key) + " holds " + typeName(*list.v) +
                                  ": the game reads a list of level files, so none");
            continue;
        }
        SizeType j = 0;
        for (const Value& entry : list.v->GetArray()) {
            const Node e = child(list, j++, entry);
            if (!entry.IsString()) {
                report(e.path, "a level of " + quote(key) + " is " + typeName(entry) + ": the game skips it");
                continue;
            }
            // Counts names and not files found, so a section whose files are all missing is
            // reported file by file and not also as empty.
            ++names;
            file(e, name(entry), "level chunk");
        }
    }
    if (names == 0) report(n.path, "\"levels\" names no level: the game has no chunk to place");
}

void Checker::player(const Node& n) {
    checkRecord(n, "\"player\"", Rules{{&ds::PLAYER}, {}, {}});
    Node node{};
    std::string skinName;
    if (stringMember(n, "skin", skinName) && member(n, "skin", node)) skin(node, HERO_SKELETON, skinName, "the hero's skin");
    int life = 0, maxLives = 0;
    // A life equal to the maximum is accepted. The report goes to "initialLife", the value that
    // exceeds the limit.
    if (intMember(n, "initialLife", life) && intMember(n, "maxLives", maxLives) && life > maxLives && member(n, "initialLife", node))
        report(node.path, "\"initialLife\" " + std::to_string(life) + " is above \"maxLives\" " + std::to_string(maxLives));

    Node weapons{};
    if (!member(n, "weapons", weapons) || !weapons.v->IsArray()) return;
    if (weapons.v->Empty()) report(weapons.path, "\"weapons\" is empty: the hero has no gun");
    std::map<std::string, std::string> names;  // weapon name -> path
    SizeType j = 0;
    for (const Value& entry : weapons.v->GetArray()) {
        const Node w = child(weapons, j, entry);
        std::string weaponName;
        stringMember(w, "weapon", weaponName);
        // The path above uses j from 0 and this label uses it from 1, so the increment must stay
        // after child(). Missions, rewards and pattern steps are numbered in the same way.
        const std::string what = "weapon " + std::to_string(++j) + (weaponName.empty() ? "" : " (" + quote(weaponName) + ")");
        checkRecord(w, what, Rules{{&ds::WEAPON}, {}, {}});
        if (!entry.IsObject()) continue;
        auto seen = names.find(weaponName);
        // Weapons without a name are not compared with each other, since the missing name is a
        // matter for the key check. The first holder of a name stays in the map, because it is the
        // one a search by name finds.
        if (!weaponName.empty() && seen != names.end()) {
            report(w.path, what + ": the name is also that of the weapon at " + lineText(lineOf(seen->second)) +
                               ", which is the one found by name");
        } else {
            names[weaponName] = w.path;
        }
        std::string icon, sound;
        if (stringMember(w, "icon", icon) && member(w, "icon", node)) frame(node, "gui/" + icon, "HUD icon: \"gui/\" + icon");
        // An empty sound name is passed over, so leaving the sound out is not reported as a
        // missing file.
        if (stringMember(w, "soundName", sound) && !sound.empty() && member(w, "soundName", node))
            file(node, sound, "sound");
    }
}

void Checker::ennemis(const Node& n) {
    std::map<int, std::string> seen;
    SizeType i = 0;
    for (auto m = n.v->MemberBegin(); m != n.v->MemberEnd(); ++m, ++i) {
        const std::string memberName = name(m->name);
        const Node record = child(n, i, m->value);
        memberId(record, memberName, seen, "enemy");
        const std::string what = "enemy " + quote(memberName);
        checkRecord(record, what, Rules{{&ds::ENNEMI}, {}, {}});
        int type = 0, pattern = 0;
        std::string skinName, weapon;
        Node node{};
        // A type that is absent or unknown gives no skeleton, which skips the skin check below.
        // What is wrong with the type itself has been dealt with by checkRecord.
        const char* skeletonName = intMember(record, "type", type) ? enemySkeleton(type) : nullptr;
        if (skeletonName && stringMember(record, "skin", skinName) && member(record, "skin", node))
            skin(node, skeletonName, skinName, "the enemy's skin");
        // Only type 1 is asked for a shooting animation, although type 4 has the same skeleton. A
        // weapon named "x" needs an animation "shoot_x", and an empty name is passed over.
        if (type == 1 && stringMember(record, "weapon", weapon) && !weapon.empty() && member(record, "weapon", node)) {
            const DataAssets::Skeleton* s = skeleton(node, SOLDIER_SKELETON, "soldiers");
            if (s && !s->animations.count("shoot_" + weapon))
                report(node.path, "no animation " + quote("shoot_" + weapon) + " in the skeleton " + quote(SOLDIER_SKELETON) +
                                      ": a soldier shoots with \"shoot_\" + weapon");
        }
        // Looks in the ids gathered by collectIds, so it does not matter whether the patterns
        // stand before or after the enemies.
        if (intMember(record, "shootPatternType", pattern) && !patternIds_.count(pattern) && member(record, "shootPatternType", node)) {
            report(node.path, "\"shootPatternType\" " + std::to_string(pattern) + " names no pattern of \"shootPatterns\"" +
                                  (havePatterns_ ? "" : " (there is no such section)") + ": the enemy never shoots");
        }
    }
}

void Checker::boxes(const Node& n) {
    std::map<int, std::string> seen;
    SizeType i = 0;
    for (auto m = n.v->MemberBegin(); m != n.v->MemberEnd(); ++m, ++i) {
        const std::string memberName = name(m->name);
        const Node record = child(n, i, m->value);
        const int id = memberId(record, memberName, seen, "box");
        const std::string what = "box " + quote(memberName);
        // An unknown box kind is reported, but its keys and skin are still checked, unlike an
        // unknown vehicle kind.
        if (id < ds::BOX_KIND_MIN || id > ds::BOX_KIND_MAX) {
            report(record.path, what + ": " + std::to_string(id) + " is no box kind (" + std::to_string(ds::BOX_KIND_MIN) +
                                    " to " + std::to_string(ds::BOX_KIND_MAX) + ")");
        }
        checkRecord(record, what, Rules{{&ds::BOX}, {}, {}});
        std::string skinName;
        Node node{};
        if (stringMember(record, "skin", skinName) && member(record, "skin", node))
            skin(node, BOX_SKELETON, skinName, "what the crate holds");
    }
}

void Checker::elements(const Node& n) {
    std::map<int, std::string> seen;
    SizeType i = 0;
    for (auto m = n.v->MemberBegin(); m != n.v->MemberEnd(); ++m, ++i) {
        const std::string memberName = name(m->name);
        const Node record = child(n, i, m->value);
        memberId(record, memberName, seen, "element");
        const std::string what = "element " + quote(memberName);
        int type = -1;
        // The same test as in collectIds, so an element refused here is also one that no mission
        // can name.
        const bool valid = intMember(record, "type", type) && type >= ds::ELEMENT_KIND_MIN && type <= ds::ELEMENT_KIND_MAX;
        Rules rules;
        rules.read = {&ds::ELEMENT};
        if (!valid) {
            // Skipped by the reader: the type's own report says why.
            rules.lenient = {&ds::ELEMENT_EXPLOSION};
        } else if (type >= ds::ELEMENT_KIND_FIRST_EXPLOSIVE) {
            rules.read.push_back(&ds::ELEMENT_EXPLOSION);
        } else {
            rules.notRead = {{&ds::ELEMENT_EXPLOSION, "only elements of types 2 and 3 explode"}};
        }
        checkRecord(record, what, rules);
        std::string skinName;
        Node node{};
        // The sprite of an element with an invalid type is not looked up, because the element is
        // skipped anyway.
        if (valid && stringMember(record, "skin", skinName) && member(record, "skin", node))
            frame(node, skinName, "the element's sprite");
    }
}

void Checker::vehicles(const Node& n) {
    // Indexed by vehicle kind less VEHICLE_KIND_MIN, so the order must follow the kinds, and the
    // array needs an entry for each kind up to VEHICLE_KIND_MAX.
    const ds::KeyTable* kinds[] = {&ds::VEHICLE_JETPACK, &ds::VEHICLE_BIKE, &ds::VEHICLE_CAR};
    std::map<int, std::string> seen;
    SizeType i = 0;
    for (auto m = n.v->MemberBegin(); m != n.v->MemberEnd(); ++m, ++i) {
        const std::string memberName = name(m->name);
        const Node record = child(n, i, m->value);
        const int kind = memberId(record, memberName, seen, "vehicle");
        const std::string what = "vehicle " + quote(memberName);
        Rules rules;
        rules.read = {&ds::VEHICLE};
        // This test also guards the table lookup below. A skipped vehicle has none of its keys
        // checked, as the game reads none of them.
        if (kind < ds::VEHICLE_KIND_MIN || kind > ds::VEHICLE_KIND_MAX) {
            report(record.path, what + ": " + std::to_string(kind) +
                                    " is no vehicle kind (1 jetpack, 2 motorbike, 3 jeep): the game skips it");
            continue;
        }
        for (int k = ds::VEHICLE_KIND_MIN; k <= ds::VEHICLE_KIND_MAX; ++k) {
            const ds::KeyTable* table = kinds[k - ds::VEHICLE_KIND_MIN];
            // For kind 2 the motorbike table is read, while the jetpack and jeep tables go to
            // `notRead`, each with the vehicle it belongs to. A jeep key in a motorbike is then
            // explained and not called unknown.
            if (k == kind) {
                rules.read.push_back(table);
            } else {
                rules.notRead.push_back({table, std::string("only the ") + table->what + " (vehicle " +
                                                    std::to_string(k) + ") reads it"});
            }
        }
        checkRecord(record, what, rules);
    }
}

void Checker::shootPatterns(const Node& n) {
    std::map<int, std::string> seen;
    SizeType i = 0;
    for (auto m = n.v->MemberBegin(); m != n.v->MemberEnd(); ++m, ++i) {
        const std::string memberName = name(m->name);
        const Node list = child(n, i, m->value);
        memberId(list, memberName, seen, "shoot pattern");
        if (!list.v->IsArray()) {
            report(list.path, "shoot pattern " + quote(memberName) + " is " + typeName(*list.v) +
                                  ": the game reads a list of steps, so the pattern is empty");
            // Without a list there are no steps to look at. The id still counts as taken, because
            // memberId has already noted it.
            continue;
        }
        SizeType j = 0;
        for (const Value& step : list.v->GetArray()) {
            const Node s = child(list, j, step);
            checkRecord(s, "step " + std::to_string(++j) + " of shoot pattern " + quote(memberName), Rules{{&ds::SHOOT_STEP}, {}, {}});
        }
    }
}

void Checker::missions(const Node& n) {
    std::map<int, std::string> ids;  // mission id -> path
    SizeType j = 0;
    for (const Value& entry : n.v->GetArray()) {
        const Node record = child(n, j, entry);
        const std::string what = "mission " + std::to_string(++j);
        int kind = 0;
        intMember(record, "type", kind);
        const bool valid = kind >= ds::MISSION_KIND_MIN && kind <= ds::MISSION_KIND_MAX;
        // Target keys of kinds 1 to 4, one table each.
        ds::KeyTable targets[4];
        // Wraps each single target key in a table of one entry, so it can take part in Rules like
        // any other. The rules keep pointers to these tables, so the array must live until
        // checkRecord returns.
        for (int k = 1; k <= 4; ++k) targets[k - 1] = ds::KeyTable{"", ds::missionTarget(k), 1};
        Rules rules;
        rules.read = {&ds::MISSION};
        for (int k = 1; k <= 4; ++k) {
            // With an invalid type it is unknown which target belongs to the mission, so all four
            // are accepted and none is demanded. A valid type beyond 4 matches none of them, and
            // each target key is then reported as not read.
            if (!valid) {
                rules.lenient.push_back(&targets[k - 1]);
            } else if (k == kind) {
                rules.read.push_back(&targets[k - 1]);
            } else {
                rules.notRead.push_back({&targets[k - 1], "only missions of type " + std::to_string(k) + " read it"});
            }
        }
        checkRecord(record, what, rules);
        if (!valid || !entry.IsObject()) continue;

        // The position in the list, counted from 1, serves as the id when none is given. An
        // explicit id can therefore clash with the position of a mission that has none.
        int id = static_cast<int>(j);
        intMember(record, "id", id);
        auto again = ids.find(id);
        if (again != ids.end()) {
            report(record.path, what + " has the id " + std::to_string(id) + " of the mission at " +
                                    lineText(lineOf(again->second)) + ": the game finds only that one by id");
        } else {
            // Only the first holder of an id is kept, the opposite of memberId: a search by id
            // through a list stops at the first match, whereas a record filed by name replaces the
            // earlier one.
            ids[id] = record.path;
        }
        int stat = 0, statMax = 0;
        Node node{};
        if (intMember(record, "stat", stat) && intMember(record, "stat_max", statMax) && stat > statMax &&
            member(record, "stat_max", node))
            report(node.path, what + ": \"stat_max\" " + std::to_string(statMax) + " is below \"stat\" " + std::to_string(stat));
        std::string icon;
        if (kind <= 4 && stringMember(record, "icon", icon) && !icon.empty() && member(record, "icon", node))
            frame(node, icon, "the mission's icon");

        const ds::Key* target = ds::missionTarget(kind);
        int value = 0;
        // Skips types that have no target, and targets that are absent or of the wrong type, which
        // checkRecord has judged already.
        if (!target || !intMember(record, target->name, value) || !member(record, target->name, node)) continue;
        bool known = true;
        const char* of = "";
        switch (kind) {
            case 1: known = ennemiIds_.count(value) != 0; of = "an \"ennemis\" id"; break;
            // Weapons are named by position from 1 here: with three weapons, 1 to 3 are accepted
            // and 0 and 4 are reported. The "weapon" of a reward is an index from 0 instead.
            case 2: known = value >= 1 && value <= weaponsCount_; of = "a weapon's position in \"weapons\" (from 1)"; break;
            case 3: known = elementIds_.count(value) != 0; of = "an \"elements\" id"; break;
            case 4: known = tileIds_.count(value) != 0; of = "a \"tiles\" id"; break;
        }
        if (!known)
            report(node.path, what + ": " + quote(target->name) + " " + std::to_string(value) + " is not " + of +
                                  ": the mission can never be done");
    }
}

void Checker::rewards(const Node& n) {
    SizeType j = 0;
    for (const Value& entry : n.v->GetArray()) {
        const Node record = child(n, j, entry);
        const std::string what = "reward " + std::to_string(++j);
        int kind = -1;
        intMember(record, "type", kind);
        // Null for a type that is absent or unknown. The tables are compared by address below, so
        // rewardKind has to give the same table each time it is asked for a type.
        const ds::KeyTable* own = ds::rewardKind(kind);
        Rules rules;
        rules.read = {&ds::REWARD};
        for (int k = ds::REWARD_KIND_MIN; k <= ds::REWARD_KIND_MAX; ++k) {
            const ds::KeyTable* table = ds::rewardKind(k);
            // With an unknown type the keys of every kind are accepted and none is demanded, so
            // the only complaint is about the type and not about keys that may well be right.
            if (!own) {
                rules.lenient.push_back(table);
            } else if (table == own) {
                rules.read.push_back(table);
            } else {
                rules.notRead.push_back({table, "only rewards of type " + std::to_string(k) + " read it"});
            }
        }
        checkRecord(record, what, rules);
        if (!own || !entry.IsObject()) continue;
        Node node{};
        std::string text;
        int weapon = 0;
        if (kind == 0 && stringMember(record, "skin", text) && member(record, "skin", node))
            skin(node, HERO_SKELETON, text, "a character reward");
        if (kind == 1 && stringMember(record, "asset", text) && member(record, "asset", node))
            frame(node, text, "the weapon reward's picture");
        // An index from 0: with three weapons, 0 to 2 are accepted and 3 is reported, although a
        // mission may name position 3.
        if (kind == 1 && intMember(record, "weapon", weapon) && (weapon < 0 || weapon >= weaponsCount_) &&
            member(record, "weapon", node)) {
            report(node.path, what + ": \"weapon\" " + std::to_string(weapon) + " is no index of \"weapons\" (0 to " +
                                  std::to_string(weaponsCount_ - 1) + "): the hero keeps his first gun");
        }
    }
}

// The order of the steps matters. Stray comments are looked for in the original text, then comment
// lines are filtered out, the text is parsed, offsets are recorded, ids are collected, and only
// then are sections checked. A syntax error ends the check after the first parse, because there is
// no document to walk.
std::vector<DataProblem> Checker::run() {
    if (text_.empty()) {
        reportLine(1, "the file is empty: the game has no data");
        return problems_;
    }
    commentLines();
    filtered_ = Gamedata::filterCommentLines(text_, &lines_);
    rapidjson::Document doc;
    eng::JsonParseFailure failure;
    if (!eng::parseJsonText(filtered_, doc, Gamedata::FILE_NAME, &failure, &lines_)) {
        reportLine(failure.line, "syntax error: " + failure.what + " (column " + std::to_string(failure.column) +
                                     "): the game reads no data at all");
    } else {
        // The text parsed once already: the second pass for positions succeeds.
        std::size_t base = 0;
        // The stream starts after the three bytes of the BOM, and the recorder adds them back. Its
        // offsets thus count from the start of `filtered_`, which is the text lineOf searches.
        if (filtered_.compare(0, 3, "\xEF\xBB\xBF") == 0) base = 3;  // the first pass skipped the BOM too
        rapidjson::MemoryStream stream(filtered_.data() + base, filtered_.size() - base);
        PositionRecorder recorder(stream, base, offsets_);
        rapidjson::Reader reader;
        // The iterative parser keeps its state on the heap, so deeply nested data does not use up
        // the call stack. The other flag ends the parse once the root value is complete.
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(stream, recorder);

        const Node root{&doc, ""};
        if (!doc.IsObject()) {
            report("", "the top level is " + typeName(doc) + ": the game reads an object, so no data at all");
        } else {
            collectIds(doc);
            std::map<std::string, std::string> first;
            SizeType i = 0;
            for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m, ++i) {
                const std::string key = name(m->name);
                const Node n = child(root, i, m->value);
                const ds::Section* section = ds::findSection(key.c_str(), key.size());
                if (!section) {
                    std::string best;
                    for (std::size_t s = 0; s < ds::SECTIONS_COUNT; ++s) {
                        if (distance(key, ds::SECTIONS[s].name) <= 2) best = ds::SECTIONS[s].name;
                    }
                    report(n.path, "unknown section " + quote(key) + ": the game does not read it" +
                                       (best.empty() ? "" : " (did you mean " + quote(best) + "?)"));
                    continue;
                }
                if (first.count(key)) {
                    report(n.path, "section " + quote(key) + " is given twice: the game reads the first one (" +
                                       lineText(lineOf(first[key])) + ")");
                    continue;
                }
                // Noted before the type is checked, so a section of the wrong type is not also
                // reported as absent at the end, and a repeat of it is still recognised.
                first[key] = n.path;
                if (!matches(m->value, section->kind)) {
                    report(n.path, "section " + quote(key) + " is " + typeName(m->value) + ": the game reads " +
                                       kindName(section->kind) + ", so it ignores the section");
                    continue;
                }
                // Each known section goes to its own method. A name listed in ds::SECTIONS without
                // a branch here has only its type checked, so a new section needs both.
                if (key == "tiles") tiles(n);
                else if (key == "gameplay") gameplay(n);
                else if (key == "levels") levels(n);
                else if (key == "player") player(n);
                else if (key == "ennemis") ennemis(n);
                else if (key == "boxes") boxes(n);
                else if (key == "elements") elements(n);
                else if (key == "vehicles") vehicles(n);
                else if (key == "shootPatterns") shootPatterns(n);
                else if (key == "missions") missions(n);
                else if (key == "rewards") rewards(n);
            }
            for (std::size_t s = 0; s < ds::SECTIONS_COUNT; ++s) {
                if (ds::SECTIONS[s].need == ds::Need::REQUIRED && !first.count(ds::SECTIONS[s].name))
                    report("", std::string("no section ") + quote(ds::SECTIONS[s].name) + ": the game is not playable without it");
            }
        }
    }
    // Problems are found out of line order: missing keys after the members of a record, absent
    // sections at the very end. The stable sort keeps those on one line in the order they were
    // found.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const DataProblem& a, const DataProblem& b) { return a.line < b.line; });
    return problems_;
}

}  // namespace

std::vector<DataProblem> checkGameData(const std::string& text, DataAssets* assets) {
    // A new checker for each call, so nothing carries over between texts except what `assets` has
    // cached. It lives only for this expression, and the list is returned as a copy.
    return Checker(text, assets).run();
}

// Returns 0 when nothing was found, 1 when there are problems or the default file is not on the
// asset path, and 2 when a file given by name cannot be read. Only that last message goes to
// `err`; everything else goes to `out`.
int runDataChecker(const std::string& file, std::ostream& out, std::ostream& err) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    std::string path = file;
    std::string text;
    if (file.empty()) {
        path = files.fullPathForFilename(Gamedata::FILE_NAME);
        if (path.empty()) {
            out << Gamedata::FILE_NAME << ": not found on the asset path\n";
            return 1;
        }
        text = files.getStringFromFile(Gamedata::FILE_NAME);
    } else {
        const eng::FileUtils::ReadResult read = eng::FileUtils::readFile(file, text);
        if (!read) {
            err << "rubblerun: cannot read " << file << ": " << eng::FileUtils::describe(read.status) << "\n";
            return 2;
        }
        // What the file names is looked up beside it first, as the game does
        // with a file of an --assets folder.
        const std::string dir = eng::FileUtils::directoryOf(file);
        // Has to happen before DataAssets is made, because its constructor looks for the sheets at
        // once. A bare file name has no directory part, so "." is used for it.
        files.addSearchPath(dir.empty() ? "." : dir, true);
    }
    DataAssets assets;
    // Only a note: a missing sheet is not counted as a problem, and the result can still be "ok"
    // with exit code 0.
    for (const std::string& sheet : assets.missingSheets())
        out << path << ": note: " << sheet << " not found on the asset path; sprite frames are not checked\n";
    const std::vector<DataProblem> problems = checkGameData(text, &assets);
    for (const DataProblem& p : problems) out << path << ":" << p.line << ": " << p.message << "\n";
    if (problems.empty()) {
        out << path << ": ok\n";
        return 0;
    }
    out << path << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << "\n";
    return 1;
}
