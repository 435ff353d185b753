#pragma once
// Shared fixtures of the skeleton tests: a small skeleton in memory, an atlas
// whose pages need no picture file, a log capture and a temp asset dir.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Atlas.h"
#include "SkeletonData.h"
#include "SkeletonJson.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"

namespace skeltest {

/// Page textures made from nothing: 256 x 128 pixels, no file.
inline skel::TextureLoader fakeLoader() {
    return [](const std::string& path) -> eng::Texture2D* {
        auto* t = new eng::Texture2D();
        t->setup(path, 256, 128, true);
        return t;  // one reference, handed to the atlas
    };
}

inline const char* kAtlasText =
    "parts.png\n"
    "size: 256,128\n"
    "format: RGBA8888\n"
    "filter: Nearest,Nearest\n"
    "repeat: none\n"
    "body\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 20, 30\n"
    "  orig: 20, 30\n"
    "  offset: 0, 0\n"
    "  index: -1\n"
    "arm\n"
    "  rotate: false\n"
    "  xy: 32, 0\n"
    "  size: 16, 8\n"
    "hat\n"
    "  rotate: true\n"
    "  xy: 64, 0\n"
    "  size: 12, 6\n"
    "red/body\n"
    "  xy: 96, 0\n"
    "  size: 20, 30\n";

// root
//  └ body (0, 10)          slot "body": "body" (20 x 30)
//     ├ arm (5, 0), len 10 slot "arm":  "arm"
//     └ head (0, 30)       slot "hat": no setup attachment
inline const char* kSkeletonJson = R"({
  "skeleton": { "width": 40, "height": 60 },
  "bones": [
    { "name": "root" },
    { "name": "body", "parent": "root", "y": 10 },
    { "name": "arm", "parent": "body", "x": 5, "length": 10 },
    { "name": "head", "parent": "body", "y": 30 }
  ],
  "slots": [
    { "name": "body", "bone": "body", "attachment": "body" },
    { "name": "arm", "bone": "arm", "color": "ff000080", "attachment": "arm" },
    { "name": "hat", "bone": "head" }
  ],
  "skins": {
    "default": {
      "body": { "body": { "width": 20, "height": 30 } },
      "arm": { "arm": { "x": 8, "width": 16, "height": 8 } },
      "hat": { "hat": { "width": 12, "height": 6 }, "meshy": { "type": "mesh" } }
    },
    "red": {
      "body": { "body": { "name": "red/body", "width": 20, "height": 30 } }
    }
  },
  "animations": {
    "wave": {
      "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } }
    },
    "shoot": {
      "bones": {
        "arm": { "rotate": [ { "time": 0, "angle": 30, "curve": "stepped" }, { "time": 0.5, "angle": 60 } ] },
        "body": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 0.5, "x": 10, "y": -4 } ] }
      }
    },
    "spin": {
      "bones": { "body": { "rotate": [ { "time": 0, "angle": 350 }, { "time": 1, "angle": 10 } ],
                           "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 1, "x": 3, "y": 0.5 } ] } }
    },
    "hatOn": {
      "slots": {
        "hat": { "attachment": [ { "time": 0, "name": "hat" }, { "time": 0.5, "name": null } ] },
        "body": { "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "00000000" } ] }
      }
    }
  }
})";

inline std::shared_ptr<skel::Atlas> makeAtlas() {
    return skel::Atlas::createFromText(kAtlasText, "", fakeLoader(), "test atlas");
}

inline std::shared_ptr<skel::SkeletonData> makeData(float scale = 1.f) {
    std::string error;
    auto data = skel::readSkeletonJson(kSkeletonJson, makeAtlas(), scale, error);
    EXPECT_TRUE(data) << error;
    return data;
}

/// Captures log lines for the life of the object.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        eng::setLogSink([this](const std::string& l) { lines.push_back(l); }, true);
    }
    ~LogCapture() { eng::clearLogSink(); }
    bool contains(const std::string& s) const {
        for (const auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
};

/// A fresh directory under the system temp dir, removed at the end.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char tmpl[] = "/tmp/rr_skeleton_XXXXXX";
        char* p = mkdtemp(tmpl);
        path = p ? p : "/tmp";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
    }
};

}  // namespace skeltest
