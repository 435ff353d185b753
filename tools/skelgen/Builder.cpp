/*
 * Turns pictures and skeleton descriptions into files: a packed PNG page with its text atlas, and
 * a skeleton JSON. Pictures go into the atlas builder first, because the skeleton builder reads
 * their sizes from it the moment an attachment is added. Bones, slots, skins and animations then
 * pile up in vectors, found by linear search on their names, and turn into text only in toJson.
 * Lengths stay in display units until then and are multiplied by k_ on output; angles and scale
 * factors are not. Both builders save through writeTextFile, and failures come back as false plus
 * a message in `error`.
 */
#include "Builder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace skelgen {

std::string num(float v) {
    // Values that would round to zero leave early; otherwise -0.0004 would print as "-0.000" and
    // be trimmed to "-0".
    if (std::fabs(v) < 0.0005f) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", (double)v);
    // "%.3f" gives three decimals for finite values, so trimming zeros stops at the point at the
    // latest: 1.250 becomes "1.25", and 10.000 becomes "10." and then "10", keeping the zero of
    // the ten.
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    // Binary mode keeps "\n" as one byte on every platform and lets the PNG bytes pass through
    // unchanged. A failed open also sets the stream's fail state, so the one test after the write
    // covers it too.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// --- atlas -----------------------------------------------------------------------------------

void AtlasBuilder::add(const std::string& name, const Canvas& image) {
    if (index_.count(name)) return;
    // The size before push_back is the index the new entry is about to get. Indices stay valid
    // when entries_ reallocates, which pointers would not.
    index_[name] = entries_.size();
    entries_.push_back({name, image, 0, 0});
}

// An unknown name gives 0 instead of an error, so an attachment whose picture is not yet in the
// atlas gets a zero size.
int AtlasBuilder::width(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? 0 : entries_[it->second].image.width();
}

int AtlasBuilder::height(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? 0 : entries_[it->second].image.height();
}

namespace {
// Callback for the PNG encoder; `ctx` is the byte vector handed to stbi_write_png_to_func. It
// appends, so the data may arrive in one piece or several.
void appendBytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(ctx);
    out->insert(out->end(), (unsigned char*)data, (unsigned char*)data + size);
}
}  // namespace

bool AtlasBuilder::write(const std::string& dir, const std::string& base, bool nearest, std::string& error) {
    const int pad = 2;
    // Tallest first, then by name: a fixed order whatever the insertion order.
    std::vector<size_t> order(entries_.size());
    // Only this list of indices is sorted. entries_ keeps its insertion order, so the positions
    // stored in index_ stay right.
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (entries_[a].image.height() != entries_[b].image.height())
            return entries_[a].image.height() > entries_[b].image.height();
        // Names are unique because add() ignores repeats, so no two entries compare equal and the
        // unstable std::sort still has just one possible result.
        return entries_[a].name < entries_[b].name;
    });
    int pageW = 256;
    // The page starts at least as wide as the widest picture plus padding on both sides, so a
    // picture at the start of a shelf always fits.
    for (const Entry& e : entries_) pageW = std::max(pageW, e.image.width() + 2 * pad);
    // Places the pictures on shelves for page width `w` and returns the height used. Positions are
    // stored in the entries, so each call overwrites the previous layout. Example with w = 256 and
    // three 100 x 50 pictures: the first two sit at x = 2 and x = 104; the third would need 206 +
    // 100 + 2 = 308, so it opens a shelf at y = 2 + 50 + 2 = 54, and the result is 54 + 50 + 2 =
    // 106.
    auto pack = [&](int w) {
        int x = pad, y = pad, shelf = 0;
        for (size_t i : order) {
            Entry& e = entries_[i];
            if (x + e.image.width() + pad > w) {
                x = pad;
                y += shelf + pad;
                shelf = 0;
            }
            e.x = x;
            e.y = y;
            x += e.image.width() + pad;
            shelf = std::max(shelf, e.image.height());
        }
        return y + shelf + pad;
    };
    // Grow the width (powers of two) until the page is no taller than wide.
    int pageH = pack(pageW);
    // Every widening is followed by a new pack, so the stored positions always belong to the final
    // pageW.
    while (pageH > pageW && pageW < 2048) {
        pageW *= 2;
        pageH = pack(pageW);
    }
    // Rounds the height up to a power of two, at least 16: 106 becomes 128. The extra rows lie
    // below the last shelf, so no picture moves.
    int h = 16;
    while (h < pageH) h *= 2;
    pageH = h;
    // The width can exceed the limit through a single very wide picture, the height when the
    // shelves still overflow at the widest page.
    if (pageW > 2048 || pageH > 2048) {
        error = base + ": pictures do not fit a 2048 x 2048 page";
        return false;
    }
    Canvas page(pageW, pageH);
    for (const Entry& e : entries_) page.blit(e.image, e.x, e.y);

    std::vector<unsigned char> png;
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png_to_func(appendBytes, &png, pageW, pageH, 4, page.pixels().data(), pageW * 4)) {
        error = base + ": PNG encoding failed";
        return false;
    }
    std::string pngName = base + ".png";
    // The PNG goes out first, and the atlas text naming it is written only if that succeeded.
    if (!writeTextFile(dir + "/" + pngName, std::string(png.begin(), png.end()), error)) return false;

    std::string t;
    t += pngName + "\n";
    t += "size: " + std::to_string(pageW) + "," + std::to_string(pageH) + "\n";
    t += "format: RGBA8888\n";
    t += nearest ? "filter: Nearest,Nearest\n" : "filter: Linear,Linear\n";
    t += "repeat: none\n";
    // Regions are listed in packing order. Pictures are neither rotated nor trimmed, which is why
    // `orig` repeats `size` and the offset is zero.
    for (size_t i : order) {
        const Entry& e = entries_[i];
        std::string w = std::to_string(e.image.width()), hh = std::to_string(e.image.height());
        t += e.name + "\n";
        t += "  rotate: false\n";
        t += "  xy: " + std::to_string(e.x) + ", " + std::to_string(e.y) + "\n";
        t += "  size: " + w + ", " + hh + "\n";
        t += "  orig: " + w + ", " + hh + "\n";
        t += "  offset: 0, 0\n";
        t += "  index: -1\n";
    }
    return writeTextFile(dir + "/" + base + ".atlas", t, error);
}

// --- skeleton --------------------------------------------------------------------------------

void SkeletonBuilder::bone(const std::string& name, const std::string& parent, float x, float y, float rotation,
                           float length) {
    // Bones are written in the order they are added, and Spine looks up a parent among the bones
    // already read, so add a parent before its children.
    bones_.push_back({name, parent, x, y, rotation, length});
}

// The order of these calls matters: in Spine the slot order is the draw order, with later slots
// drawn over earlier ones.
void SkeletonBuilder::slot(const std::string& name, const std::string& bone, const std::string& attachment,
                           const std::string& color) {
    slots_.push_back({name, bone, attachment, color});
}

void SkeletonBuilder::attach(const std::string& skin, const std::string& slot, const std::string& attachment,
                             float x, float y, const std::string& region, float rotation, float sx, float sy) {
    std::string r = region.empty() ? attachment : region;
    // The size is fixed here from the atlas, so the picture must have been added before. A 40 x 20
    // picture with sx = 0.5 and sy = 1 is stored as 20 x 20.
    float w = (float)atlas_.width(r) * sx, h = (float)atlas_.height(r) * sy;
    auto it = std::find_if(skins_.begin(), skins_.end(), [&](const auto& p) { return p.first == skin; });
    if (it == skins_.end()) {
        skins_.push_back({skin, {}});
        // push_back may move the vector's storage, so the iterator is fetched again.
        it = skins_.end() - 1;
    }
    it->second.push_back({slot, attachment, r, x, y, rotation, w, h});
}

void SkeletonBuilder::attachSized(const std::string& skin, const std::string& slot, const std::string& attachment,
                                  float x, float y, float w, float h, const std::string& region) {
    attach(skin, slot, attachment, x, y, region);
    // attach() has just created or found this skin and appended to it, so the search succeeds and
    // back() is the new attachment, whose picture size is now replaced.
    auto it = std::find_if(skins_.begin(), skins_.end(), [&](const auto& p) { return p.first == skin; });
    it->second.back().w = w;
    it->second.back().h = h;
}

// Finds or creates the bone's timelines. The reference points into a vector, so it holds only
// until another bone is added to this animation.
SkeletonBuilder::Anim::BoneTl& SkeletonBuilder::Anim::b(const std::string& n) {
    for (auto& p : bones)
        if (p.first == n) return p.second;
    bones.push_back({n, {}});
    return bones.back().second;
}

// Slot counterpart of b(), with the same limit on how long the reference lasts.
SkeletonBuilder::Anim::SlotTl& SkeletonBuilder::Anim::s(const std::string& n) {
    for (auto& p : slots)
        if (p.first == n) return p.second;
    slots.push_back({n, {}});
    return slots.back().second;
}

SkeletonBuilder::Anim& SkeletonBuilder::Anim::rot(const std::string& bone,
                                                  std::initializer_list<std::pair<float, float>> keys, bool stepped) {
    auto& v = b(bone).rotate;
    // Keys are appended, here and in the methods below, so repeated calls for one bone extend its
    // curve. Nothing sorts them: times must rise across the calls. A rotation uses only the first
    // value of a key, and `stepped` applies to all keys of this call.
    for (auto& k : keys) v.push_back({k.first, k.second, 0.f, stepped});
    return *this;
}

SkeletonBuilder::Anim& SkeletonBuilder::Anim::move(const std::string& bone, std::initializer_list<Key> keys) {
    auto& v = b(bone).translate;
    v.insert(v.end(), keys.begin(), keys.end());
    return *this;
}

SkeletonBuilder::Anim& SkeletonBuilder::Anim::scale(const std::string& bone, std::initializer_list<Key> keys) {
    auto& v = b(bone).scale;
    v.insert(v.end(), keys.begin(), keys.end());
    return *this;
}

// A key with an empty name is written as null, which leaves the slot without a picture from that
// time on.
SkeletonBuilder::Anim& SkeletonBuilder::Anim::show(const std::string& slot, std::initializer_list<Named> keys) {
    auto& v = s(slot).attachment;
    v.insert(v.end(), keys.begin(), keys.end());
    return *this;
}

SkeletonBuilder::Anim& SkeletonBuilder::Anim::tint(const std::string& slot, std::initializer_list<Named> keys) {
    auto& v = s(slot).color;
    v.insert(v.end(), keys.begin(), keys.end());
    return *this;
}

// Returns the existing animation or creates an empty one, so its keys can be built up over several
// calls. Creating another animation may move the vector, so do not keep the reference past that.
SkeletonBuilder::Anim& SkeletonBuilder::anim(const std::string& name) {
    for (Anim& a : anims_)
        if (a.name == name) return a;
    anims_.emplace_back();
    anims_.back().name = name;
    return anims_.back();
}

bool SkeletonBuilder::hasAnim(const std::string& name) const {
    for (const Anim& a : anims_)
        if (a.name == name) return true;
    return false;
}

namespace {
// Adds quotes but escapes nothing, so names must not contain quotes or backslashes.
std::string q(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

std::string SkeletonBuilder::toJson() const {
    std::string o;
    o += "{\n\"skeleton\": { \"spine\": \"3.8\", \"images\": \"\" },\n";
    o += "\"bones\": [\n";
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneDef& b = bones_[i];
        o += "  { \"name\": " + q(b.name);
        if (!b.parent.empty()) o += ", \"parent\": " + q(b.parent);
        // Fields equal to zero are left out, since zero is what the format assumes for them. The
        // rotation is in degrees and is not multiplied by k_.
        if (b.length != 0.f) o += ", \"length\": " + num(b.length * k_);
        if (b.x != 0.f) o += ", \"x\": " + num(b.x * k_);
        if (b.y != 0.f) o += ", \"y\": " + num(b.y * k_);
        if (b.rotation != 0.f) o += ", \"rotation\": " + num(b.rotation);
        o += i + 1 < bones_.size() ? " },\n" : " }\n";
    }
    o += "],\n\"slots\": [\n";
    for (size_t i = 0; i < slots_.size(); ++i) {
        const SlotDef& s = slots_[i];
        o += "  { \"name\": " + q(s.name) + ", \"bone\": " + q(s.bone);
        if (!s.color.empty()) o += ", \"color\": " + q(s.color);
        if (!s.attachment.empty()) o += ", \"attachment\": " + q(s.attachment);
        o += i + 1 < slots_.size() ? " },\n" : " }\n";
    }
    o += "],\n\"skins\": {\n";
    for (size_t si = 0; si < skins_.size(); ++si) {
        const auto& skin = skins_[si];
        o += "  " + q(skin.first) + ": {\n";
        // Group by slot, in slot order.
        bool firstSlot = true;
        // Walking the declared slots instead of the attachments groups them, and also means that
        // an attachment whose slot was never declared is not written.
        for (const SlotDef& s : slots_) {
            std::vector<const AttDef*> atts;
            for (const AttDef& a : skin.second)
                if (a.slot == s.name) atts.push_back(&a);
            if (atts.empty()) continue;
            // The comma goes before a group, not after it, because slots without attachments in
            // this skin are skipped and the last group written is not known in advance.
            if (!firstSlot) o += ",\n";
            firstSlot = false;
            o += "    " + q(s.name) + ": {\n";
            for (size_t ai = 0; ai < atts.size(); ++ai) {
                const AttDef& a = *atts[ai];
                o += "      " + q(a.name) + ": { ";
                // The picture's name is needed only when it differs from the attachment's own
                // name, which is the default.
                if (a.region != a.name) o += "\"name\": " + q(a.region) + ", ";
                o += "\"x\": " + num(a.x * k_) + ", \"y\": " + num(a.y * k_);
                if (a.rotation != 0.f) o += ", \"rotation\": " + num(a.rotation);
                o += ", \"width\": " + num(a.w * k_) + ", \"height\": " + num(a.h * k_) + " }";
                o += ai + 1 < atts.size() ? ",\n" : "\n";
            }
            o += "    }";
        }
        o += "\n  }";
        o += si + 1 < skins_.size() ? ",\n" : "\n";
    }
    o += "},\n\"animations\": {\n";
    // Writes one bone timeline. `a` and `b` are the JSON names of the two values; a null `b`
    // leaves the second out, as for rotations. `mul` is k_ for translations and 1 for angles and
    // scales: with k_ = 2 a move of 10 is written as 20, while a scale of 1.5 stays 1.5.
    auto keyList = [&](const std::vector<Anim::Key>& keys, const char* a, const char* b, float mul) {
        std::string s = "[";
        for (size_t i = 0; i < keys.size(); ++i) {
            const Anim::Key& k = keys[i];
            s += " { \"time\": " + num(k.t) + ", \"" + a + "\": " + num(k.a * mul);
            if (b) s += std::string(", \"") + b + "\": " + num(k.b * mul);
            if (k.stepped) s += ", \"curve\": \"stepped\"";
            s += i + 1 < keys.size() ? " }," : " }";
        }
        return s + " ]";
    };
    for (size_t ai = 0; ai < anims_.size(); ++ai) {
        const Anim& an = anims_[ai];
        o += "  " + q(an.name) + ": {\n";
        bool any = false;
        if (!an.bones.empty()) {
            o += "    \"bones\": {\n";
            for (size_t bi = 0; bi < an.bones.size(); ++bi) {
                const auto& [bn, tl] = an.bones[bi];
                // Collecting the non-empty timelines first lets the commas depend only on how many
                // there are.
                std::vector<std::string> parts;
                if (!tl.rotate.empty()) parts.push_back("\"rotate\": " + keyList(tl.rotate, "angle", nullptr, 1.f));
                if (!tl.translate.empty()) parts.push_back("\"translate\": " + keyList(tl.translate, "x", "y", k_));
                if (!tl.scale.empty()) parts.push_back("\"scale\": " + keyList(tl.scale, "x", "y", 1.f));
                o += "      " + q(bn) + ": { ";
                for (size_t p = 0; p < parts.size(); ++p) o += parts[p] + (p + 1 < parts.size() ? ", " : "");
                o += bi + 1 < an.bones.size() ? " },\n" : " }\n";
            }
            o += "    }";
            any = true;
        }
        if (!an.slots.empty()) {
            // `any` tells whether a bones block came before; without one, a leading comma would
            // break the JSON.
            if (any) o += ",\n";
            o += "    \"slots\": {\n";
            for (size_t si = 0; si < an.slots.size(); ++si) {
                const auto& [sn, tl] = an.slots[si];
                o += "      " + q(sn) + ": { ";
                if (!tl.attachment.empty()) {
                    o += "\"attachment\": [";
                    for (size_t i = 0; i < tl.attachment.size(); ++i) {
                        const auto& k = tl.attachment[i];
                        o += " { \"time\": " + num(k.t) + ", \"name\": " + (k.v.empty() ? "null" : q(k.v)) + " }";
                        if (i + 1 < tl.attachment.size()) o += ",";
                    }
                    o += " ]";
                }
                if (!tl.color.empty()) {
                    // The separator is needed only when attachment keys were written for the same
                    // slot.
                    if (!tl.attachment.empty()) o += ", ";
                    o += "\"color\": [";
                    for (size_t i = 0; i < tl.color.size(); ++i) {
                        const auto& k = tl.color[i];
                        o += " { \"time\": " + num(k.t) + ", \"color\": " + q(k.v) + " }";
                        if (i + 1 < tl.color.size()) o += ",";
                    }
                    o += " ]";
                }
                o += si + 1 < an.slots.size() ? " },\n" : " }\n";
            }
            o += "    }";
        }
        o += "\n  }";
        o += ai + 1 < anims_.size() ? ",\n" : "\n";
    }
    o += "}\n}\n";
    return o;
}

bool SkeletonBuilder::write(const std::string& path, std::string& error) const {
    return writeTextFile(path, toJson(), error);
}

}  // namespace skelgen
