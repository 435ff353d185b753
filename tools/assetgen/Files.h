#pragma once
// Writing the generated files.
#include <cstddef>
#include <string>

namespace gen {

/// Writes `size` bytes to `path`, replacing the file. False (with a line on
/// stderr when the file cannot be opened) unless every byte reached the disk.
bool writeFile(const std::string& path, const void* data, size_t size);

}  // namespace gen
