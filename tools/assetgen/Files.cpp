/*
 * Writes a buffer through stdio and judges success only after fclose, since buffered bytes may
 * fail while being flushed.
 */
#include "Files.h"

#include <cstdio>

namespace gen {

bool writeFile(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace gen
