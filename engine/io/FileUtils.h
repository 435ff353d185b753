#pragma once
// File access through an ordered asset search path.
//
// Asset names are relative paths inside the asset root ("levels/a.tmx").
// A name that comes from data and is absolute, or that climbs out of the root
// with "..", is refused with a log line and behaves as a missing file. Only
// the search-path directories themselves, set by the host, may be absolute.
// ".." that stays inside the root ("levels/../tiles/a.tsx") is folded away.
// Backslashes count as separators for this check. With no search path set,
// names are looked up relative to the working directory.
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    /// Largest file that is read, in bytes. Every asset and input file is far
    /// smaller; a bigger one is broken or hostile (or an endless device such as
    /// /dev/zero) and is refused instead of being read into memory.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t(64) << 20;

    /// How a read ended.
    enum class ReadStatus {
        OK,
        MISSING,     ///< no such file (or an empty path)
        TOO_LARGE,   ///< more bytes than the cap; nothing is returned
        UNREADABLE,  ///< exists but cannot be read (permissions, a directory, an I/O error)
    };
    /// True only for OK, so `if (!readFile(...))` reads as before.
    struct ReadResult {
        ReadStatus status = ReadStatus::OK;
        explicit operator bool() const { return status == ReadStatus::OK; }
    };

    static FileUtils& getInstance();

    /// Adds a directory to the search path (at the front when `front`).
    void addSearchPath(const std::string& dir, bool front = false);
    void setSearchPaths(const std::vector<std::string>& dirs);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// True when `name` is a relative path that stays inside the asset root.
    static bool isSafeAssetName(const std::string& name);
    /// `name` with "." and "dir/.." folded and repeated slashes removed
    /// ("a/./b/../c" -> "a/c"); "" when the name is not safe.
    static std::string normalizeAssetName(const std::string& name);

    /// Full path of the first search-path entry holding `name`; "" when not
    /// found or refused (a refused name is logged).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    /// Whole file as text / bytes; empty when missing, refused or larger than
    /// MAX_FILE_BYTES (each logged with the name).
    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;

    /// Directory part of a path ("a/b/c.png" -> "a/b/", "c.png" -> "").
    static std::string directoryOf(const std::string& path);

    /// Reads an absolute or relative file-system path directly (not an asset name),
    /// at most `maxBytes`: the read stops there, so devices and pipes that never end
    /// cannot fill memory. `out` is empty unless the result is OK. Logs nothing: the
    /// caller reports the status in its own words.
    static ReadResult readFile(const std::string& path, std::string& out, std::size_t maxBytes = MAX_FILE_BYTES);
    /// Short text for a status ("too large", ...), for messages.
    static const char* describe(ReadStatus status);
    /// Writes a file atomically: a temporary file beside it, flushed to disk
    /// (fsync), then renamed over `path`. On failure the old file is untouched.
    static bool writeFileAtomic(const std::string& path, const std::string& data);
    /// Creates a directory and its parents; true when it exists afterwards.
    static bool createDirectories(const std::string& dir);

private:
    FileUtils() = default;
    std::vector<std::string> searchPaths_;
};

}  // namespace eng
