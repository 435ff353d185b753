/*
 * Turns skeleton JSON into a SkeletonData, resolving names to indexes and checking numbers on the
 * way. readSkeletonJsonFile fetches the text and logs the outcome; readSkeletonJson parses it and
 * hands the root to a Reader, which fills the data in place. Bones, slots, skins and animations
 * are read in that order because later parts look up names from earlier ones. A structural error
 * reported through fail ends the read and the half-filled data is dropped, while out-of-range
 * numbers, missing regions and unknown timeline targets are only counted and gathered into one
 * warning.
 */
#include "SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <rapidjson/document.h>

#include "AssetText.h"
#include "Atlas.h"
#include "SkeletonData.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/JsonText.h"

namespace skel {

namespace {

using Value = rapidjson::Value;

// Ranges of the numbers read from a file (in the file's units, before the
// load scale). A value outside its range is replaced by its default and
// counted: nothing absurd reaches the transforms, and every value is finite.
constexpr double kMaxCoordinate = 1e6;  ///< positions, lengths, sizes
constexpr double kMaxAngle = 1e6;       ///< degrees
// The limit applies to both signs, so a negative scale, which mirrors, is accepted.
constexpr double kMaxScale = 1e3;       ///< bone and attachment scales
constexpr double kMaxTime = 1e5;        ///< seconds; key times are 0 or more
// Together with kMaxCoordinate this bounds a scaled length at 1e6 * 1e3 = 1e9, far inside the
// range of a float.
constexpr float kMaxLoadScale = 1e3f;   ///< the caller's scale, above 0

// Uses the length the parser stored, so a name containing a zero character is not cut short.
std::string nameOf(const Value& name) { return std::string(name.GetString(), name.GetStringLength()); }

// A member of the wrong type counts as missing. The returned text belongs to the JSON document, so
// a caller must copy it if it is to outlive the document.
const char* str(const Value& obj, const char* key, const char* def) {
    if (!obj.IsObject()) return def;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsString()) return def;
    return it->value.GetString();
}

// Returns null both for a missing member and for an obj that is not an object, so callers can
// probe optional sections without checking first.
const Value* member(const Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "RRGGBBAA" or "RRGGBB"; white when malformed.
eng::Color4F parseColor(const char* s) {
    eng::Color4F out;
    if (!s) return out;
    size_t n = std::char_traits<char>::length(s);
    if (n != 6 && n != 8) return out;
    // Alpha starts at 1 and stays there when only six digits are given: "FF8000" becomes 1,
    // 128/255 (about 0.5), 0 and alpha 1. The length check above keeps both digit reads inside the
    // text.
    float c[4] = {1.f, 1.f, 1.f, 1.f};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) return out;
        c[i] = (float)(hi * 16 + lo) / 255.f;
    }
    return {c[0], c[1], c[2], c[3]};
}

// Only the string "stepped" is told apart. Any other curve, including one given as an array of
// numbers, is played as linear.
CurveType curveOf(const Value& key) {
    const Value* c = member(key, "curve");
    return (c && c->IsString() && std::string(c->GetString()) == "stepped") ? CurveType::STEPPED : CurveType::LINEAR;
}

// keyAt bisects by time and lastTime reads the back element, so both depend on this order. Keys
// with equal times stay in file order, and playback then uses the later one.
template <class K>
void sortKeys(std::vector<K>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
}

// Gives the end of a timeline only after sortKeys has run; an empty timeline counts as 0, so it
// never lengthens an animation.
template <class K>
float lastTime(const std::vector<K>& keys) {
    return keys.empty() ? 0.f : keys.back().time;
}

// Carries the state of a single read: the data being filled, the first fatal error, and counters
// for problems that do not stop it. It holds a reference and a plain pointer, so the data and the
// atlas must outlive it. The atlas may be null, in which case every region attachment counts as
// lacking its region.
struct Reader {
    SkeletonData& data;
    const Atlas* atlas;
    float scale;
    std::string error{};
    int missingRegions = 0;
    std::string firstMissingRegion{};
    int unknownTargets = 0;
    int outOfRange = 0;
    std::string firstOutOfRange{};

    // Returns false so that a reading method can store its message and stop in one statement; each
    // caller passes the false on up to readSkeletonJson.
    bool fail(const std::string& e) {
        error = e;
        return false;
    }

    /// A number member within [lo, hi]; `def` when it is missing or not a
    /// number, and also (counted) when it is out of range.
    float num(const Value& obj, const char* key, float def, double lo, double hi) {
        if (!obj.IsObject()) return def;
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd() || !it->value.IsNumber()) return def;
        double v = it->value.GetDouble();
        // Written as a negated "inside" test so that a NaN, which fails every comparison, is
        // rejected too. The test runs on the double, before the narrowing to float.
        if (!(v >= lo && v <= hi)) {
            // Only the first offending key is remembered, as an example for the warning; the rest
            // are just counted.
            if (outOfRange++ == 0) firstOutOfRange = key;
            return def;
        }
        return (float)v;
    }
    float coordinate(const Value& obj, const char* key) {
        // The range check sees the file's own number and the load scale comes after it: 200 at
        // scale 0.5 passes as 200 and is returned as 100.
        return num(obj, key, 0.f, -kMaxCoordinate, kMaxCoordinate) * scale;
    }
    // Unlike coordinate, the lower limit is 0, so a negative length or size is replaced by 0 and
    // counted.
    float size(const Value& obj, const char* key) { return num(obj, key, 0.f, 0.0, kMaxCoordinate) * scale; }
    float angle(const Value& obj, const char* key) { return num(obj, key, 0.f, -kMaxAngle, kMaxAngle); }
    // The default is 1, not 0: a missing scale must leave the bone or attachment at its natural
    // size instead of collapsing it.
    float scaleOf(const Value& obj, const char* key) { return num(obj, key, 1.f, -kMaxScale, kMaxScale); }
    float time(const Value& obj) { return num(obj, "time", 0.f, 0.0, kMaxTime); }

    // Accepts exactly one root, the first bone. A first bone that names a parent fails because
    // nothing is there to be found, and a later bone without a parent fails as well.
    bool readBones(const Value& bones) {
        if (!bones.IsArray()) return fail("\"bones\" is not an array");
        for (const Value& b : bones.GetArray()) {
            const char* name = str(b, "name", nullptr);
            if (!name) return fail("a bone has no name");
            BoneData bd;
            bd.name = name;
            // The index equals the position in the list. Timelines and slots store this number,
            // and Animation::apply uses it directly as a subscript, so bones must not be reordered
            // afterwards.
            bd.index = (int)data.bones.size();
            if (const char* parent = str(b, "parent", nullptr)) {
                // Only bones listed before are indexed yet, so a parent always
                // comes before its child (and a bone cannot be its own parent).
                bd.parent = data.findBoneIndex(parent);
                if (bd.parent < 0) return fail(std::string("bone '") + name + "': parent '" + parent + "' not found");
            } else if (!data.bones.empty()) {
                return fail(std::string("bone '") + name + "' has no parent");
            }
            bd.length = size(b, "length");
            bd.x = coordinate(b, "x");
            bd.y = coordinate(b, "y");
            bd.rotation = angle(b, "rotation");
            bd.scaleX = scaleOf(b, "scaleX");
            bd.scaleY = scaleOf(b, "scaleY");
            data.bones.push_back(std::move(bd));
            // Keeps the index as long as the list, so the next parent lookup goes through the hash
            // map. Without this call the lookup would still work, but by scanning.
            data.updateIndex();
        }
        if (data.bones.empty()) return fail("no bones");
        return true;
    }

    // Needs the bones to be complete, since each slot turns its bone name into an index here. An
    // unknown bone is fatal, unlike an unknown bone in an animation, which is skipped.
    bool readSlots(const Value& slots) {
        if (!slots.IsArray()) return fail("\"slots\" is not an array");
        for (const Value& s : slots.GetArray()) {
            const char* name = str(s, "name", nullptr);
            const char* bone = str(s, "bone", nullptr);
            if (!name || !bone) return fail("a slot lacks its name or bone");
            SlotData sd;
            sd.name = name;
            sd.index = (int)data.slots.size();
            sd.bone = data.findBoneIndex(bone);
            if (sd.bone < 0) return fail(std::string("slot '") + name + "': bone '" + bone + "' not found");
            sd.color = parseColor(str(s, "color", nullptr));
            // A missing attachment, or a JSON null, gives the empty name, which stands for no
            // attachment.
            sd.attachmentName = str(s, "attachment", "");
            data.slots.push_back(std::move(sd));
            data.updateIndex();
        }
        return true;
    }

    // Adds one region attachment to the skin. A value that is not an object, or is of another
    // type, is passed over without an error or a count; a missing type means "region".
    void readAttachment(Skin& skin, int slot, const char* key, const Value& a) {
        if (!a.IsObject()) return;
        std::string type = str(a, "type", "region");
        if (type != "region") return;  // meshes, bounding boxes etc. are not drawn by this runtime
        Skin::Entry e;
        e.slot = slot;
        RegionAttachment& ra = e.attachment;
        ra.name = key;
        // The inner call supplies the default of the outer one, so "path" wins over "name" and
        // "name" over the key. With key "hat" and only a "name" of "hat2", the region looked up is
        // "hat2".
        ra.regionName = str(a, "path", str(a, "name", key));
        ra.x = coordinate(a, "x");
        ra.y = coordinate(a, "y");
        ra.rotation = angle(a, "rotation");
        ra.scaleX = scaleOf(a, "scaleX");
        ra.scaleY = scaleOf(a, "scaleY");
        ra.width = size(a, "width");
        ra.height = size(a, "height");
        ra.color = parseColor(str(a, "color", nullptr));
        ra.region = atlas ? atlas->findRegion(ra.regionName) : nullptr;
        // The entry is kept even without a region, so find still returns it and its corners are
        // computed from the full width and height.
        if (!ra.region) {
            if (missingRegions++ == 0) firstMissingRegion = ra.regionName;
        }
        // Has to follow the size, position, rotation, scale and region assignments, because the
        // corners are computed from all of them.
        ra.updateOffsets();
        skin.entries.push_back(std::move(e));
    }

    // Handles the slot-to-attachments object that both skin layouts contain. A slot name that is
    // not in the skeleton is fatal, while a known slot whose value is not an object is skipped.
    bool readSkinSlots(Skin& skin, const Value& slots) {
        if (!slots.IsObject()) return fail("skin '" + skin.name + "' is not an object");
        for (auto& sm : slots.GetObject()) {
            const std::string slotName = nameOf(sm.name);
            int slot = data.findSlotIndex(slotName);
            if (slot < 0) return fail("skin '" + skin.name + "': slot '" + slotName + "' not found");
            if (!sm.value.IsObject()) continue;
            for (auto& am : sm.value.GetObject()) readAttachment(skin, slot, am.name.GetString(), am.value);
        }
        // Runs once after the last entry. Entries added later would make the sizes differ and send
        // Skin::find back to scanning.
        skin.buildIndex();
        return true;
    }

    // Accepts two layouts: an object whose member names are the skin names, and an array whose
    // elements carry "name" and "attachments". In the array form a skin without "attachments" is
    // kept as an empty skin.
    bool readSkins(const Value& skins) {
        if (skins.IsObject()) {
            for (auto& m : skins.GetObject()) {
                data.skins.emplace_back();
                data.skins.back().name = nameOf(m.name);
                // The skin is filled in place. The reference into data.skins stays valid because
                // readSkinSlots adds entries to the skin but no skins to the list.
                if (!readSkinSlots(data.skins.back(), m.value)) return false;
            }
        } else if (skins.IsArray()) {
            for (const Value& s : skins.GetArray()) {
                const char* name = str(s, "name", nullptr);
                if (!name) return fail("a skin has no name");
                data.skins.emplace_back();
                data.skins.back().name = name;
                const Value* att = member(s, "attachments");
                if (att && !readSkinSlots(data.skins.back(), *att)) return false;
            }
        } else {
            return fail("\"skins\" is neither an object nor an array");
        }
        return true;
    }

    // Serves two timelines with different neutral values. Translate passes def 0 and multiplies by
    // the load scale; scale passes def 1 and mul 1, since a factor does not depend on units. The
    // limit is checked before mul is applied.
    bool readVectorKeys(const Value& keys, std::vector<VectorKey>& out, float def, double limit, float mul,
                        const std::string& what) {
        if (!keys.IsArray()) return fail(what + " is not an array");
        for (const Value& k : keys.GetArray()) {
            VectorKey v;
            v.time = time(k);
            v.x = num(k, "x", def, -limit, limit) * mul;
            v.y = num(k, "y", def, -limit, limit) * mul;
            v.curve = curveOf(k);
            out.push_back(v);
        }
        sortKeys(out);
        return true;
    }

    // Sections of the wrong JSON type are fatal, but a timeline for an unknown bone or slot is
    // counted and skipped, so the rest of the animation still plays.
    bool readAnimation(Animation& anim, const Value& a) {
        if (!a.IsObject()) return fail("animation '" + anim.name + "' is not an object");
        float duration = 0.f;
        if (const Value* bones = member(a, "bones")) {
            if (!bones->IsObject()) return fail("animation '" + anim.name + "': \"bones\" is not an object");
            for (auto& bm : bones->GetObject()) {
                const std::string boneName = nameOf(bm.name);
                int bone = data.findBoneIndex(boneName);
                if (bone < 0 || !bm.value.IsObject()) {
                    ++unknownTargets;
                    continue;
                }
                BoneTimelines tl;
                tl.bone = bone;
                std::string where = "animation '" + anim.name + "' bone '" + boneName + "'";
                if (const Value* r = member(bm.value, "rotate")) {
                    if (!r->IsArray()) return fail(where + ": rotate is not an array");
                    for (const Value& k : r->GetArray()) {
                        RotateKey rk;
                        rk.time = time(k);
                        rk.angle = angle(k, "angle");
                        rk.curve = curveOf(k);
                        tl.rotate.push_back(rk);
                    }
                    sortKeys(tl.rotate);
                }
                if (const Value* t = member(bm.value, "translate"))
                    if (!readVectorKeys(*t, tl.translate, 0.f, kMaxCoordinate, scale, where + ": translate"))
                        return false;
                if (const Value* s = member(bm.value, "scale"))
                    if (!readVectorKeys(*s, tl.scale, 1.f, kMaxScale, 1.f, where + ": scale")) return false;
                // Valid only now that the timelines are sorted. With last keys at 1.2 for rotate
                // and 0.8 for translate, and no scale keys, the duration becomes 1.2 unless it was
                // already longer.
                duration = std::max({duration, lastTime(tl.rotate), lastTime(tl.translate), lastTime(tl.scale)});
                anim.bones.push_back(std::move(tl));
            }
        }
        if (const Value* slots = member(a, "slots")) {
            if (!slots->IsObject()) return fail("animation '" + anim.name + "': \"slots\" is not an object");
            for (auto& sm : slots->GetObject()) {
                const std::string slotName = nameOf(sm.name);
                int slot = data.findSlotIndex(slotName);
                if (slot < 0 || !sm.value.IsObject()) {
                    ++unknownTargets;
                    continue;
                }
                SlotTimelines tl;
                tl.slot = slot;
                std::string where = "animation '" + anim.name + "' slot '" + slotName + "'";
                if (const Value* at = member(sm.value, "attachment")) {
                    if (!at->IsArray()) return fail(where + ": attachment is not an array");
                    for (const Value& k : at->GetArray()) {
                        AttachmentKey ak;
                        ak.time = time(k);
                        // A key without a name, or with a null one, hides the attachment from that
                        // time on.
                        ak.name = str(k, "name", "");
                        tl.attachment.push_back(std::move(ak));
                    }
                    sortKeys(tl.attachment);
                }
                if (const Value* c = member(sm.value, "color")) {
                    if (!c->IsArray()) return fail(where + ": color is not an array");
                    for (const Value& k : c->GetArray()) {
                        ColorKey ck;
                        ck.time = time(k);
                        // A colour key with a missing or malformed colour becomes white instead of
                        // failing the read.
                        ck.color = parseColor(str(k, "color", nullptr));
                        ck.curve = curveOf(k);
                        tl.color.push_back(ck);
                    }
                    sortKeys(tl.color);
                }
                duration = std::max({duration, lastTime(tl.attachment), lastTime(tl.color)});
                anim.slots.push_back(std::move(tl));
            }
        }
        anim.duration = duration;
        return true;
    }

    // Only "bones" is required; the other sections may be absent and then leave their lists empty.
    bool read(const Value& root) {
        if (!root.IsObject()) return fail("the top level is not an object");
        if (const Value* sk = member(root, "skeleton")) {
            data.width = size(*sk, "width");
            data.height = size(*sk, "height");
        }
        const Value* bones = member(root, "bones");
        if (!bones) return fail("no \"bones\"");
        if (!readBones(*bones)) return false;
        if (const Value* slots = member(root, "slots"))
            if (!readSlots(*slots)) return false;
        if (const Value* skins = member(root, "skins"))
            if (!readSkins(*skins)) return false;
        if (const Value* anims = member(root, "animations")) {
            if (!anims->IsObject()) return fail("\"animations\" is not an object");
            for (auto& m : anims->GetObject()) {
                data.animations.emplace_back();
                data.animations.back().name = nameOf(m.name);
                if (!readAnimation(data.animations.back(), m.value)) return false;
            }
        }
        // Brings in the skins and animations, which were not indexed while they were being read.
        data.updateIndex();
        // Points into data.skins, so it is set only after the list has stopped growing; an added
        // skin could move the elements. It stays null when no skin has that name.
        data.defaultSkin = data.findSkin("default");
        return true;
    }
};

}  // namespace

std::shared_ptr<SkeletonData> readSkeletonJson(const std::string& text, const std::shared_ptr<Atlas>& atlas,
                                               float scale, std::string& error, std::string* warning,
                                               const std::string& source) {
    if (warning) warning->clear();
    error.clear();
    // The negated form also turns away NaN. A scale of 0 is refused as well, while exactly 1000 is
    // accepted.
    if (!(scale > 0.f && scale <= kMaxLoadScale)) {
        error = "load scale " + std::to_string(scale) + " out of range";
        return nullptr;
    }
    rapidjson::Document doc;
    eng::JsonParseFailure failure;
    if (!eng::parseJsonText(text, doc, source, &failure)) {
        error = failure.message;
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    // Attachments hold plain pointers to regions, so the data shares ownership of the atlas to
    // keep them valid.
    data->atlas = atlas;
    Reader reader{*data, atlas.get(), scale};
    // On failure the message moves to the caller and the partly filled data is released on return,
    // so no one receives an incomplete skeleton.
    if (!reader.read(doc)) {
        error = reader.error;
        return nullptr;
    }
    // Joins the parts that apply with "; ", for example "2 attachment(s) without an atlas region
    // (first 'hat'); 1 timeline(s) naming an unknown bone or slot". The text stays empty when
    // nothing was counted.
    if (warning) {
        std::string w;
        if (reader.missingRegions > 0)
            w += std::to_string(reader.missingRegions) + " attachment(s) without an atlas region (first '" +
                 reader.firstMissingRegion + "')";
        if (reader.unknownTargets > 0) {
            if (!w.empty()) w += "; ";
            w += std::to_string(reader.unknownTargets) + " timeline(s) naming an unknown bone or slot";
        }
        if (reader.outOfRange > 0) {
            if (!w.empty()) w += "; ";
            w += std::to_string(reader.outOfRange) + " value(s) out of range replaced by defaults (first \"" +
                 reader.firstOutOfRange + "\")";
        }
        *warning = w;
    }
    return data;
}

// Returns null on any failure, after logging parse and structure errors. Warnings are logged too,
// but the skeleton is still returned.
std::shared_ptr<SkeletonData> readSkeletonJsonFile(const std::string& jsonFile, const std::shared_ptr<Atlas>& atlas,
                                                   float scale) {
    std::string text;
    if (!readAssetText(jsonFile, "skeleton", text)) return nullptr;
    std::string error, warning;
    auto data = readSkeletonJson(text, atlas, scale, error, &warning, jsonFile);
    if (!data) {
        // A parse error's line names the file already.
        if (error.rfind("parse error ", 0) == 0) {
            eng::logWarning("%s", error.c_str());
        } else {
            eng::logWarning("skeleton: '%s' malformed: %s", jsonFile.c_str(), error.c_str());
        }
        return nullptr;
    }
    if (!warning.empty()) eng::logWarning("skeleton: '%s': %s", jsonFile.c_str(), warning.c_str());
    // Set only on this path; data read straight from text through readSkeletonJson keeps an empty
    // name.
    data->name = jsonFile;
    return data;
}

}  // namespace skel
