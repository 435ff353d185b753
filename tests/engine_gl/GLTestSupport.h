/*
 * Gives a test its own asset files for as long as one object lives. The constructor makes a
 * directory, remembers the engine's search paths and puts the directory ahead of them; the
 * destructor puts the remembered list back and deletes the directory. In between, the write
 * methods place files there, and the engine then finds them by bare name through its loaders. The
 * search paths belong to a process-wide singleton, so two live objects must be destroyed in
 * reverse order of creation for the first list to come back.
 */
#pragma once
// Helpers shared by the drawing tests: a scratch asset directory on the search
// path, a tiny bitmap font and a particle file written into it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gl/GLWindow.h"
#include "io/FileUtils.h"

namespace gltest {

/// A fresh directory under the test temp dir, added to the front of the asset search path.
class ScratchAssets {
public:
    ScratchAssets() {
        std::string tmpl = testing::TempDir() + "rr_gl_XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
        // template.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        const char* made = mkdtemp(buf.data());
        // File names are appended directly, hence the slash. If no directory can be made, files go
        // straight into the shared temp directory.
        dir_ = made ? std::string(made) + "/" : testing::TempDir();
        // Saved before the new path is added, so the destructor also drops paths that a test adds
        // later on.
        saved_ = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().addSearchPath(dir_, true);
    }
    ~ScratchAssets() {
        eng::FileUtils::getInstance().setSearchPaths(saved_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        // The name check keeps the fallback, the shared temp directory, from being deleted: its
        // path normally lacks the template's prefix. The (void)! discards a result the compiler
        // may insist on using.
        if (dir_.find("rr_gl_") != std::string::npos) (void)!std::system(cmd.c_str());
    }
    const std::string& dir() const { return dir_; }
    void write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // loader asks for it.
        std::ofstream(dir_ + name, std::ios::binary) << text;
    }
    void writeImage(const std::string& name, const std::vector<unsigned char>& rgba, int w, int h) const {
        eng::writePng(dir_ + name, rgba.data(), w, h);
    }

    /// "tiny.fnt" with page "tiny.png" (16 × 8): 'A' is a solid 4 × 6 block at (0, 0),
    /// 'B' a 2 × 2 block at (8, 0); line height 8; "AA" kerns by -1; space advances 4.
    void writeTinyFont() const {
        // Zero in all four channels leaves the page transparent outside the filled blocks.
        std::vector<unsigned char> px(16 * 8 * 4, 0);
        // Does no bounds check, so blocks must lie inside the 16 × 8 page. Pixel (8, 0), where 'B'
        // starts, is byte (0 * 16 + 8) * 4 = 32.
        auto fill = [&](int x0, int y0, int w, int h) {
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    for (int c = 0; c < 4; ++c) px[(size_t)(y * 16 + x) * 4 + c] = 255;
        };
        fill(0, 0, 4, 6);
        fill(8, 0, 2, 2);
        writeImage("tiny.png", px, 16, 8);
        write("tiny.fnt",
              "info face=\"Tiny\" size=8 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
              "padding=0,0,0,0 spacing=1,1\n"
              "common lineHeight=8 base=7 scaleW=16 scaleH=8 pages=1 packed=0\n"
              "page id=0 file=\"tiny.png\"\n"
              "chars count=3\n"
              "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n"
              "char id=65 x=0 y=0 width=4 height=6 xoffset=1 yoffset=1 xadvance=6 page=0 chnl=15\n"
              "char id=66 x=8 y=0 width=2 height=2 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n"
              "kernings count=1\n"
              "kerning first=65 second=65 amount=-1\n");
    }

    /// A 4 × 4 opaque white image, "white.png".
    void writeWhiteImage() const {
        std::vector<unsigned char> px(4 * 4 * 4, 255);
        writeImage("white.png", px, 4, 4);
    }

    /// A gravity-mode emitter file; `extra` is inserted into its dictionary.
    void writeEmitter(const std::string& name, int maxParticles, float life, float duration,
                      const std::string& extra = "", const std::string& texture = "white.png") const {
        // Only three numbers are formatted into this buffer; texture and extra are joined as
        // strings below, so their length is not bound by it.
        char head[1024];
        std::snprintf(head, sizeof head,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\"><dict>\n"
                      "<key>maxParticles</key><real>%d</real>\n"
                      "<key>particleLifespan</key><real>%g</real>\n"
                      "<key>duration</key><real>%g</real>\n",
                      maxParticles, (double)life, (double)duration);
        // The extra text comes after the defaults, so a key present in both appears twice, the
        // caller's one later.
        write(name, std::string(head) +
                        "<key>angle</key><real>90</real><key>angleVariance</key><real>0</real>\n"
                        "<key>speed</key><real>100</real><key>speedVariance</key><real>0</real>\n"
                        "<key>gravityx</key><real>0</real><key>gravityy</key><real>0</real>\n"
                        "<key>startParticleSize</key><real>8</real>\n"
                        "<key>finishParticleSize</key><real>16</real>\n"
                        "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0</real>\n"
                        "<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>\n"
                        "<key>finishColorRed</key><real>0</real><key>finishColorGreen</key><real>0</real>\n"
                        "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>0</real>\n"
                        "<key>blendFuncSource</key><integer>770</integer>\n"
                        "<key>blendFuncDestination</key><integer>771</integer>\n"
                        "<key>emitterType</key><real>0</real>\n"
                        "<key>textureFileName</key><string>" + texture + "</string>\n" +
                        extra + "</dict></plist>\n");
    }

private:
    std::string dir_;
    std::vector<std::string> saved_;
};

}  // namespace gltest
