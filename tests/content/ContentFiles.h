#pragma once
// Helpers of the content tests: reading generated files, decoding PNG pages,
// reading sprite sheets through the engine's plist reader, running the generator.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace content {

/// Folder the build generated the assets into.
std::string generatedDir();
/// Path of the shipped game data.
std::string gamedataPath();

bool readFile(const std::string& path, std::string& out);
bool fileExists(const std::string& path);

/// RGBA pixels of a PNG file.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  bool valid() const { return width > 0 && height > 0; }
  const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};
Picture loadPng(const std::string& path);

struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
};

/// One sheet read with eng::parsePlist: its frames and metadata.
struct Sheet {
  bool ok = false;
  int format = 0;
  std::string textureFileName;
  int width = 0, height = 0;  // metadata "size"
  std::map<std::string, FrameRect> frames;
};
Sheet loadSheet(const std::string& plistPath);

/// The data file with every line holding "//" dropped, as the game reads it.
std::string gamedataJson();

/// Runs the generator; returns its exit status. stderr goes to `logPath` when not empty.
int runAssetgen(const std::string& outDir, const std::string& dataPath, const std::string& logPath = "");
/// True when the generator binary is known to this test build.
bool haveAssetgen();

/// A fresh empty folder under the test temp dir.
std::string makeTempDir(const std::string& tag);

}  // namespace content
