/*
 * Collects named images, lays them out in rows on one page and describes that page as a property
 * list. Frames wait in a name-keyed map until pack() finds their positions and draws them.
 * plistText() takes its frames from the last successful pack, so a frame added later stays out
 * until the next one. write() runs the whole chain: pack, PNG, then plist.
 */
#include "Atlas.h"

#include <algorithm>
#include <cstdio>

#include "Files.h"

namespace gen {

Atlas::Atlas(std::string pageName, int maxSize, int padding)
    : pageName_(std::move(pageName)), maxSize_(maxSize), padding_(padding) {}

void Atlas::add(const std::string& name, const Image& image, bool extrude) {
  // Refused before the map is touched, so a frame already stored under this name stays.
  if (image.empty()) {
    std::fprintf(stderr, "assetgen: frame %s is empty, skipped\n", name.c_str());
    return;
  }
  frames_[name] = Entry{image, extrude};
}

// The pointer leads into the map's own entry: adding other names leaves it valid, adding the same
// name changes the image behind it.
const Image* Atlas::image(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : &it->second.image;
}

bool Atlas::pack() {
  // Tallest first, then by name, so that shelves fill well and the layout is
  // the same on every run.
  std::vector<const std::pair<const std::string, Entry>*> order;
  order.reserve(frames_.size());
  for (const auto& kv : frames_) order.push_back(&kv);
  // The sort is stable and the map is already in name order, so frames of equal height and width
  // stay ordered by name.
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    if (a->second.image.height() != b->second.image.height())
      return a->second.image.height() > b->second.image.height();
    return a->second.image.width() > b->second.image.width();
  });

  // Try page widths from small to large and keep the first whose height fits.
  for (int width = 256; width <= maxSize_; width *= 2) {
    std::map<std::string, FramePlacement> placed;
    int x = padding_, y = padding_, shelf = 0;
    bool fits = true;
    for (const auto* kv : order) {
      const int w = kv->second.image.width(), h = kv->second.image.height();
      if (w + 2 * padding_ > width) {
        fits = false;
        break;
      }
      // Starts a new shelf below the tallest frame of this one. With padding 2 and a first shelf
      // 40 high, y goes from 2 to 44.
      if (x + w + padding_ > width) {
        x = padding_;
        y += shelf + padding_;
        shelf = 0;
      }
      placed[kv->first] = FramePlacement{x, y, w, h};
      x += w + padding_;
      shelf = std::max(shelf, h);
    }
    const int used = y + shelf + padding_;
    if (!fits || used > maxSize_) continue;
    int height = 64;
    while (height < used) height *= 2;
    // For example, 600 used rows at width 256 need a height of 1024, more than 512, so width 512
    // is tried next.
    if (height > width * 2 && width < maxSize_) continue;  // prefer squarer pages

    page_ = Image(width, height);
    for (const auto& kv : placed) {
      const Entry& e = frames_.at(kv.first);
      const FramePlacement& p = kv.second;
      page_.blit(e.image, p.x, p.y, false);
      // The copied border lies in the padding: with padding 2, two extruded neighbours each take
      // one of the two pixels between them.
      if (e.extrude) {
        for (int i = 0; i < p.w; ++i) {
          page_.set(p.x + i, p.y - 1, e.image.get(i, 0));
          page_.set(p.x + i, p.y + p.h, e.image.get(i, p.h - 1));
        }
        // Running from -1 to p.h with the source row clamped fills the four corners too.
        for (int j = -1; j <= p.h; ++j) {
          const int sj = std::clamp(j, 0, p.h - 1);
          page_.set(p.x - 1, p.y + j, e.image.get(0, sj));
          page_.set(p.x + p.w, p.y + j, e.image.get(p.w - 1, sj));
        }
      }
    }
    // Reached only on success, so a failed pack leaves the earlier page and placements unchanged.
    placements_ = std::move(placed);
    return true;
  }
  std::fprintf(stderr, "assetgen: %zu frames do not fit a %dx%d page for %s\n", frames_.size(), maxSize_, maxSize_,
               pageName_.c_str());
  return false;
}

static std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Atlas::plistText() const {
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
  s += "<plist version=\"1.0\">\n<dict>\n";
  s += "    <key>frames</key>\n    <dict>\n";
  char buf[256];
  for (const auto& kv : placements_) {
    const FramePlacement& p = kv.second;
    s += "        <key>" + xmlEscape(kv.first) + "</key>\n        <dict>\n";
    std::snprintf(buf, sizeof buf, "{{%d,%d},{%d,%d}}", p.x, p.y, p.w, p.h);
    s += "            <key>frame</key>\n            <string>" + std::string(buf) + "</string>\n";
    // Frames are packed whole and upright, so the offset is zero and the source size equals the
    // packed size.
    s += "            <key>offset</key>\n            <string>{0,0}</string>\n";
    s += "            <key>rotated</key>\n            <false/>\n";
    std::snprintf(buf, sizeof buf, "{{0,0},{%d,%d}}", p.w, p.h);
    s += "            <key>sourceColorRect</key>\n            <string>" + std::string(buf) + "</string>\n";
    std::snprintf(buf, sizeof buf, "{%d,%d}", p.w, p.h);
    s += "            <key>sourceSize</key>\n            <string>" + std::string(buf) + "</string>\n";
    s += "        </dict>\n";
  }
  s += "    </dict>\n";
  s += "    <key>metadata</key>\n    <dict>\n";
  s += "        <key>format</key>\n        <integer>2</integer>\n";
  s += "        <key>realTextureFileName</key>\n        <string>" + xmlEscape(pageName_) + "</string>\n";
  std::snprintf(buf, sizeof buf, "{%d,%d}", page_.width(), page_.height());
  s += "        <key>size</key>\n        <string>" + std::string(buf) + "</string>\n";
  s += "        <key>textureFileName</key>\n        <string>" + xmlEscape(pageName_) + "</string>\n";
  s += "    </dict>\n</dict>\n</plist>\n";
  return s;
}

bool Atlas::write(const std::string& dir, const std::string& plistName) {
  if (!pack()) return false;
  // The page goes first: if it cannot be saved, the plist naming it is not written.
  if (!page_.savePng(dir + "/" + pageName_)) return false;
  const std::string text = plistText();
  const std::string path = dir + "/" + plistName;
  return writeFile(path, text.data(), text.size());
}

}  // namespace gen
