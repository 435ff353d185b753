#pragma once
// Building blocks of the skeleton content generator: an atlas (pictures packed
// on one page, written as PNG + text atlas) and a skeleton description written
// as skeleton JSON. Everything is kept in insertion order so the bytes written
// are the same on every run.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

namespace skelgen {

/// Number text with at most 3 decimals and no trailing zeros ("12", "-0.5").
std::string num(float v);

class AtlasBuilder {
public:
    struct Entry {
        std::string name;
        Canvas image;
        int x = 0, y = 0;  // top-left in the page after packing
    };
    /// Adds a picture (1 picture pixel = 1 display unit); a name given twice keeps the first.
    void add(const std::string& name, const Canvas& image);
    bool has(const std::string& name) const { return index_.count(name) != 0; }
    /// Display size of a picture.
    int width(const std::string& name) const;
    int height(const std::string& name) const;
    /// Packs on one page (shelves, tallest first) and writes `dir/base.png` and `dir/base.atlas`.
    /// `nearest`: the page is pixel art (Nearest filter); else Linear.
    bool write(const std::string& dir, const std::string& base, bool nearest, std::string& error);

private:
    std::vector<Entry> entries_;
    std::map<std::string, size_t> index_;
};

/// A skeleton under construction, in display units; `unitsPerDisplay` (the
/// inverse of the load scale the game uses) converts lengths on writing.
class SkeletonBuilder {
public:
    SkeletonBuilder(const AtlasBuilder& atlas, float unitsPerDisplay) : atlas_(atlas), k_(unitsPerDisplay) {}

    void bone(const std::string& name, const std::string& parent, float x, float y, float rotation = 0.f,
              float length = 0.f);
    void slot(const std::string& name, const std::string& bone, const std::string& attachment = "",
              const std::string& color = "");
    /// A region attachment of `skin` in `slot`, centred at (x, y) of the slot's bone, sized as its picture
    /// (times sx, sy). `region` "" = the attachment's own name.
    void attach(const std::string& skin, const std::string& slot, const std::string& attachment, float x, float y,
                const std::string& region = "", float rotation = 0.f, float sx = 1.f, float sy = 1.f);
    /// Attachment with an explicit display size (stretched picture).
    void attachSized(const std::string& skin, const std::string& slot, const std::string& attachment, float x,
                     float y, float w, float h, const std::string& region = "");

    struct Anim {
        std::string name;
        struct Key {
            float t, a, b;
            bool stepped;
        };
        struct Named {
            float t;
            std::string v;
        };
        struct BoneTl {
            std::vector<Key> rotate, translate, scale;
        };
        struct SlotTl {
            std::vector<Named> attachment, color;
        };
        std::vector<std::pair<std::string, BoneTl>> bones;
        std::vector<std::pair<std::string, SlotTl>> slots;

        BoneTl& b(const std::string& n);
        SlotTl& s(const std::string& n);
        Anim& rot(const std::string& bone, std::initializer_list<std::pair<float, float>> keys, bool stepped = false);
        Anim& move(const std::string& bone, std::initializer_list<Key> keys);
        Anim& scale(const std::string& bone, std::initializer_list<Key> keys);
        Anim& show(const std::string& slot, std::initializer_list<Named> keys);
        Anim& tint(const std::string& slot, std::initializer_list<Named> keys);
        /// Same rotation curve sampled from a function at `steps` + 1 evenly spaced times over [0, duration].
        template <class F>
        Anim& rotFn(const std::string& bone, float duration, int steps, F f) {
            auto& v = b(bone).rotate;
            for (int i = 0; i <= steps; ++i) {
                float t = duration * (float)i / (float)steps;
                v.push_back({t, f(t), 0.f, false});
            }
            return *this;
        }
        template <class F>
        Anim& moveFn(const std::string& bone, float duration, int steps, F f) {
            auto& v = b(bone).translate;
            for (int i = 0; i <= steps; ++i) {
                float t = duration * (float)i / (float)steps;
                auto p = f(t);
                v.push_back({t, p.first, p.second, false});
            }
            return *this;
        }
    };
    Anim& anim(const std::string& name);
    bool hasAnim(const std::string& name) const;

    std::string toJson() const;
    bool write(const std::string& path, std::string& error) const;

private:
    struct BoneDef {
        std::string name, parent;
        float x, y, rotation, length;
    };
    struct SlotDef {
        std::string name, bone, attachment, color;
    };
    struct AttDef {
        std::string slot, name, region;
        float x, y, rotation, w, h;
    };
    const AtlasBuilder& atlas_;
    float k_;
    std::vector<BoneDef> bones_;
    std::vector<SlotDef> slots_;
    std::vector<std::pair<std::string, std::vector<AttDef>>> skins_;
    std::vector<Anim> anims_;
};

bool writeTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace skelgen
