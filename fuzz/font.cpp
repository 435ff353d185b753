// Bitmap-font bytes through the font reader, then labels laid out with the font:
// plain text, every glyph it holds, several lines, wrapping, each alignment.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "2d/BMFont.h"
#include "2d/Label.h"
#include "base/Log.h"
#include "base/Ref.h"

namespace {
struct Setup {
    Setup() { eng::setLogSink([](const std::string&) {}, true); }
} setup;

void utf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::BMFont font;
    if (!font.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.fnt")) return 0;
    // Page pictures are looked up (and missing ones remembered) by name in the texture
    // cache, which lives for the process: one name for all, so runs do not pile names up.
    for (std::string& page : font.pages)
        if (!page.empty()) page = "fuzz_page.png";
    std::string every;
    int n = 0;
    for (const auto& g : font.glyphs) {
        if (++n > 512) break;
        utf8(g.first, every);
        if (n % 40 == 0) every += ' ';
    }
    const std::string texts[] = {"Score 1234", every, "two\nlines and\n\nmore", every + "\n" + every};
    const eng::TextHAlignment alignments[] = {eng::TextHAlignment::LEFT, eng::TextHAlignment::CENTER,
                                              eng::TextHAlignment::RIGHT};
    int i = 0;
    for (const std::string& text : texts) {
        eng::Label* label = eng::Label::createWithFont(&font, text, alignments[i % 3], (i % 2) ? 100 : 0);
        ++i;
        if (!label) __builtin_trap();
        const eng::Size& s = label->getContentSize();
        if (!std::isfinite(s.width) || !std::isfinite(s.height)) __builtin_trap();
        for (int q = 0; q < label->getQuadCount(); ++q) {
            const eng::Quad& quad = label->getLocalQuad(q);
            if (!std::isfinite(quad.tr.pos.x) || !std::isfinite(quad.tr.u)) __builtin_trap();
        }
        label->setMaxLineWidth(1.f);
        label->setString(text + " x");
    }
    eng::AutoreleasePool::getInstance().drain();
    return 0;
}
