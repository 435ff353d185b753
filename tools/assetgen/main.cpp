// assetgen: draws every picture, font and sound of the game into one folder.
//
//   assetgen --out DIR --data path/to/gamedata.json [--preview FILE.png]
//
// The output depends only on the generator and its inputs: no clock, no
// unseeded randomness, fixed iteration order, so two runs give the same bytes.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Atlas.h"
#include "FontGen.h"
#include "GameContent.h"
#include "HudArt.h"
#include "SoundGen.h"
#include "SpriteArt.h"
#include "TileArt.h"
#include "ViewArt.h"

namespace {

void usage() {
  std::fprintf(stderr, "usage: assetgen --out DIR --data path/to/gamedata.json [--preview FILE.png]\n");
}

bool makeDirs(const std::string& path) {
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", part.c_str(), std::strerror(errno));
        return false;
      }
    }
    if (i < path.size()) part += path[i];
  }
  return true;
}

std::string dirName(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, data, preview;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "--out") ok = next(out);
    else if (a == "--data") ok = next(data);
    else if (a == "--preview") ok = next(preview);
    else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "assetgen: unknown argument %s\n", a.c_str());
      ok = false;
    }
    if (!ok) {
      usage();
      return 2;
    }
  }
  if (out.empty()) {
    usage();
    return 2;
  }
  if (!makeDirs(out)) return 1;

  const gen::GameContent content = gen::readGameContent(data, data.empty() ? "." : dirName(data));

  bool ok = true;
  // Background sheet: every block picture and the scenery bands.
  gen::Atlas bg("sheet_bg.png");
  gen::addTileFrames(bg, content);
  gen::addBackgroundFrames(bg, content);
  ok = bg.write(out, "sheet_bg.plist") && ok;

  // Main sheet: characters' props, effects, interface.
  gen::Atlas sheet("sheet.png");
  gen::addViewFrames(sheet);
  gen::addSpriteFrames(sheet, content);
  gen::addHudFrames(sheet);
  ok = sheet.write(out, "sheet.plist") && ok;

  ok = gen::writeLooseImages(out) && ok;
  ok = gen::writeFonts(out) && ok;
  ok = gen::writeSounds(out, content) && ok;

  if (!preview.empty()) {
    const gen::Image patch = gen::composeTilePreview(bg, content);
    ok = patch.savePng(preview) && ok;
  }
  if (!ok) {
    std::fprintf(stderr, "assetgen: some assets could not be written\n");
    return 1;
  }
  return 0;
}
