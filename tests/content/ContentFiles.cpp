/*
 * Gives the content tests their view of the asset files: it reads and decodes them, strips comment
 * lines from the data file and runs the generator through the shell. The functions share no state,
 * and loadSheet and gamedataJson build on readFile. Failures come back as values (false, an empty
 * result, ok left false, or -1), so callers check the result before using it.
 */
#include "ContentFiles.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/Value.h"
#include "io/Plist.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace content {

std::string generatedDir() { return RR_GENERATED_ASSETS; }

std::string gamedataPath() { return std::string(RR_SOURCE_ASSETS) + "/gamedata.json"; }

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  // Reached only after a successful open; otherwise the caller's string keeps its old content.
  out = ss.str();
  return true;
}

bool fileExists(const std::string& path) { return std::filesystem::is_regular_file(path); }

Picture loadPng(const std::string& path) {
  Picture p;
  int w = 0, h = 0, n = 0;
  // The final 4 forces RGBA whatever the file holds, which Picture::at relies on; n is not used.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return p;
  p.width = w;
  p.height = h;
  p.rgba.assign(data, data + size_t(w) * h * 4);
  stbi_image_free(data);
  return p;
}

static bool parseRect(const std::string& s, FrameRect& r) {
  // "{{2,4},{30,40}}" gives x 2, y 4, w 30, h 40. Fewer than four numbers is a failure.
  return std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4;
}

Sheet loadSheet(const std::string& plistPath) {
  Sheet sheet;
  std::string xml;
  if (!readFile(plistPath, xml)) return sheet;
  const eng::ValueMap root = eng::parsePlist(xml, plistPath);
  auto frames = root.find("frames");
  auto meta = root.find("metadata");
  if (frames == root.end() || meta == root.end()) return sheet;
  if (frames->second.getType() != eng::Value::Type::MAP || meta->second.getType() != eng::Value::Type::MAP)
    return sheet;
  const eng::ValueMap& m = meta->second.asValueMap();
  auto get = [&](const char* key) -> std::string {
    auto it = m.find(key);
    return it == m.end() ? "" : it->second.asString();
  };
  auto fmt = m.find("format");
  sheet.format = fmt == m.end() ? 0 : fmt->second.asInt();
  sheet.textureFileName = get("textureFileName");
  // A missing or unreadable size leaves width and height at 0.
  std::sscanf(get("size").c_str(), "{%d,%d}", &sheet.width, &sheet.height);
  for (const auto& kv : frames->second.asValueMap()) {
    if (kv.second.getType() != eng::Value::Type::MAP) continue;
    const eng::ValueMap& f = kv.second.asValueMap();
    auto frame = f.find("frame");
    FrameRect r;
    // A frame without a readable rectangle is left out, so tests see its name as absent.
    if (frame == f.end() || !parseRect(frame->second.asString(), r)) continue;
    sheet.frames[kv.first] = r;
  }
  sheet.ok = true;
  return sheet;
}

std::string gamedataJson() {
  std::string text;
  if (!readFile(gamedataPath(), text)) return "";
  std::istringstream in(text);
  std::string line, out;
  // Works on whole lines: "//" inside a string drops its line too. Line breaks are not put back,
  // as JSON does not need them.
  while (std::getline(in, line))
    if (line.find("//") == std::string::npos) out += line;
  return out;
}

bool haveAssetgen() {
#ifdef RR_ASSETGEN_BINARY
  return fileExists(RR_ASSETGEN_BINARY);
#else
  return false;
#endif
}

static std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // Closes the quoted text, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

int runAssetgen(const std::string& outDir, const std::string& dataPath, const std::string& logPath) {
#ifdef RR_ASSETGEN_BINARY
  std::string cmd = quote(RR_ASSETGEN_BINARY) + " --out " + quote(outDir) + " --data " + quote(dataPath);
  cmd += logPath.empty() ? " 2>/dev/null" : " 2>" + quote(logPath);
  const int status = std::system(cmd.c_str());
  // Exit statuses run from 0 to 255, so -1 cannot be mistaken for one.
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
#else
  (void)outDir;
  (void)dataPath;
  (void)logPath;
  return -1;
#endif
}

std::string makeTempDir(const std::string& tag) {
  namespace fs = std::filesystem;
  const fs::path base = fs::path(testing::TempDir()) / "rr_content";
  fs::create_directories(base);
  std::string templ = (base / (tag + "_XXXXXX")).string();
  // mkdtemp overwrites the X's in place, so it needs a writable, zero-terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  const char* made = ::mkdtemp(buf.data());
  return made ? std::string(made) : std::string();
}

}  // namespace content
