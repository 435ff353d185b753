/*
 * Finds, reads and writes files. An asset name is first folded to a clean relative path, then
 * tried against the search directories in order, and the first regular file found is read through
 * the same capped reader that readFile uses directly on file-system paths. The search list is the
 * state lookups share, and its order decides which of two files with the same name wins. Writing
 * takes no part in the search: it fills a temporary file and renames it into place.
 */
#include "io/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/Log.h"

namespace eng {

namespace {

// stat follows symbolic links, so a link to a regular file counts. A directory, a device or a
// failed stat gives false.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

/// Reads at most `maxBytes` bytes of `path` into `out` (cleared unless OK).
/// Reads in pieces and stops one byte past the cap, so the size on disk (which
/// devices and pipes do not have) never matters.
FileUtils::ReadStatus readCapped(const std::string& path, std::string& out, std::size_t maxBytes, int& err) {
    out.clear();
    err = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        // ENOTDIR means a parent in the path is itself a file, so nothing can exist there: that
        // counts as missing, not as a read error.
        return err == ENOENT || err == ENOTDIR ? FileUtils::ReadStatus::MISSING : FileUtils::ReadStatus::UNREADABLE;
    }
    FileUtils::ReadStatus status = FileUtils::ReadStatus::OK;
    char buf[65536];
    for (;;) {
        // Never ask for more than one byte past the cap (out.size() <= maxBytes here).
        std::size_t room = maxBytes - out.size();
        // The extra byte tells a file of exactly the cap from a larger one. With a cap of 10 and
        // 10 bytes held, room is 0 and one byte is requested: getting none means OK, getting one
        // means TOO_LARGE. Adding 1 only when room is below the buffer size also keeps a huge cap
        // from overflowing.
        ssize_t n = ::read(fd, buf, room < sizeof buf ? room + 1 : sizeof buf);
        if (n < 0) {
            // A signal interrupted the call before it read anything, so the read is simply
            // repeated.
            if (errno == EINTR) continue;
            err = errno;
            status = FileUtils::ReadStatus::UNREADABLE;
            break;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > maxBytes) {
            status = FileUtils::ReadStatus::TOO_LARGE;
            break;
        }
    }
    ::close(fd);
    if (status != FileUtils::ReadStatus::OK) {
        out.clear();
        out.shrink_to_fit();
    }
    return status;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    // Allocated on first use and not deleted here, so it stays usable while other static objects
    // are destroyed.
    static FileUtils* instance = new FileUtils();
    return *instance;
}

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    if (dir.empty()) return;
    // A directory already listed keeps its place, even when the call asks for the front.
    for (const auto& d : searchPaths_)
        if (d == dir) return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), dir);
    else
        searchPaths_.push_back(dir);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    searchPaths_.clear();
    for (const auto& d : dirs) addSearchPath(d);
}

// Works as a stack of path parts: a name is pushed, ".." pops one. "a/../../b" pushes "a", pops
// it, then finds the stack empty at the second ".." and is refused.
std::string FileUtils::normalizeAssetName(const std::string& name) {
    // An embedded NUL would end the path early at c_str(), so the file opened would not be the
    // name checked here.
    if (name.empty() || name.find('\0') != std::string::npos) return "";
    if (name[0] == '/' || name[0] == '\\') return "";
    // "C:..." would be absolute on some systems; never a valid asset name.
    if (name.size() >= 2 && name[1] == ':') return "";
    std::vector<std::string> parts;
    size_t i = 0;
    // The bound includes name.size() so that the last part, which has no separator after it, goes
    // through the same steps; i then becomes size + 1 and the loop ends.
    while (i <= name.size()) {
        size_t j = name.find_first_of("/\\", i);
        if (j == std::string::npos) j = name.size();
        std::string part = name.substr(i, j - i);
        if (part.empty() || part == ".") {
            // skip
        } else if (part == "..") {
            if (parts.empty()) return "";  // climbs out of the root
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
        i = j + 1;
    }
    // Names such as "." or "levels/.." fold to the root itself, which is no file, and are refused
    // too.
    if (parts.empty()) return "";
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

bool FileUtils::isSafeAssetName(const std::string& name) { return !normalizeAssetName(name).empty(); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string clean = normalizeAssetName(name);
    if (clean.empty()) {
        if (!name.empty()) logWarning("FileUtils: refused asset name \"%s\" (absolute or outside the asset root)", name.c_str());
        return "";
    }
    if (searchPaths_.empty()) return isRegularFile(clean) ? clean : "";
    for (const auto& dir : searchPaths_) {
        std::string full = joinPath(dir, clean);
        if (isRegularFile(full)) return full;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    std::string out;
    if (full.empty()) {
        // A refused name was already logged by fullPathForFilename, so this line is kept for
        // acceptable names that no directory holds.
        if (isSafeAssetName(name)) logWarning("FileUtils: file not found: \"%s\"", name.c_str());
        return out;
    }
    int err = 0;
    ReadStatus status = readCapped(full, out, MAX_FILE_BYTES, err);
    if (status == ReadStatus::TOO_LARGE) {
        logWarning("FileUtils: \"%s\" is larger than %zu bytes; not read", name.c_str(), MAX_FILE_BYTES);
    } else if (status != ReadStatus::OK) {
        logWarning("FileUtils: cannot read \"%s\": %s", full.c_str(), std::strerror(err));
    }
    return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string s = getStringFromFile(name);
    return std::vector<unsigned char>(s.begin(), s.end());
}

// The slash is kept, so "/a" gives "/" rather than an empty string, which would mean the working
// directory. A backslash is an ordinary character here, unlike in asset names.
std::string FileUtils::directoryOf(const std::string& path) {
    size_t p = path.find_last_of('/');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

FileUtils::ReadResult FileUtils::readFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    ReadResult result;
    if (path.empty()) {
        out.clear();
        result.status = ReadStatus::MISSING;
        return result;
    }
    int err = 0;
    result.status = readCapped(path, out, maxBytes, err);
    return result;
}

const char* FileUtils::describe(ReadStatus status) {
    switch (status) {
        case ReadStatus::OK: return "read";
        case ReadStatus::MISSING: return "not found";
        case ReadStatus::TOO_LARGE: return "too large";
        case ReadStatus::UNREADABLE: return "unreadable";
    }
    return "unreadable";
}

bool FileUtils::writeFileAtomic(const std::string& path, const std::string& data) {
    if (path.empty()) return false;
    static std::atomic<unsigned> counter{0};
    // The temporary file sits in the target's directory because rename cannot cross file systems.
    // The process id and counter keep concurrent writers apart, and O_EXCL makes a leftover of the
    // same name an error instead of reusing it.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("FileUtils: cannot create \"%s\": %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const char* p = data.data();
    size_t left = data.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // write may accept fewer bytes than asked, so the loop continues from where it stopped.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    int err = errno;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        logError("FileUtils: cannot write \"%s\": %s", path.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = directoryOf(path);
    // An empty directory part means the working directory. This step is best effort: the file is
    // already in place, so failing to open or sync the directory does not change the result.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool FileUtils::createDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The answer comes from this check, not from create_directories, which also reports false when
    // the directory was already there.
    return std::filesystem::is_directory(dir, ec);
}

}  // namespace eng
