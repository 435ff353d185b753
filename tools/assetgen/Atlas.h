#pragma once
// A sprite sheet under construction: named frames packed on one page with a
// shelf packer, written as a PNG page plus an XML property list in the
// texture-packer "format 2" layout that the engine's sprite-frame cache reads.
#include <map>
#include <string>
#include <vector>

#include "Image.h"

namespace gen {

struct FramePlacement {
  int x = 0, y = 0, w = 0, h = 0;
};

class Atlas {
 public:
  /// `pageName` is the PNG file name written next to the plist ("sheet.png").
  explicit Atlas(std::string pageName, int maxSize = 2048, int padding = 2);

  /// Adds (or replaces) a frame. `extrude` repeats the border pixels one pixel
  /// outwards, so tiles drawn side by side with filtering show no seams.
  void add(const std::string& name, const Image& image, bool extrude = false);
  bool has(const std::string& name) const { return frames_.count(name) != 0; }
  size_t size() const { return frames_.size(); }
  const Image* image(const std::string& name) const;

  /// Packs every frame; false (with a log line) when they do not fit one page.
  bool pack();
  const Image& page() const { return page_; }
  const std::map<std::string, FramePlacement>& placements() const { return placements_; }

  /// The property-list text for the packed page.
  std::string plistText() const;
  /// Packs and writes `<dir>/<plistName>` and `<dir>/<pageName>`.
  bool write(const std::string& dir, const std::string& plistName);

 private:
  struct Entry {
    Image image;
    bool extrude = false;
  };
  std::string pageName_;
  int maxSize_;
  int padding_;
  std::map<std::string, Entry> frames_;  // ordered by name: fixed output order
  std::map<std::string, FramePlacement> placements_;
  Image page_;
};

}  // namespace gen
