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

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool readWhole(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return *instance;
}

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    if (dir.empty()) return;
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

std::string FileUtils::normalizeAssetName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return "";
    if (name[0] == '/' || name[0] == '\\') return "";
    // "C:..." would be absolute on some systems; never a valid asset name.
    if (name.size() >= 2 && name[1] == ':') return "";
    std::vector<std::string> parts;
    size_t i = 0;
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
        if (!name.empty()) log("FileUtils: refused asset name \"%s\" (absolute or outside the asset root)", name.c_str());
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
        if (isSafeAssetName(name)) log("FileUtils: file not found: \"%s\"", name.c_str());
        return out;
    }
    if (!readWhole(full, out)) log("FileUtils: cannot read \"%s\": %s", full.c_str(), std::strerror(errno));
    return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string s = getStringFromFile(name);
    return std::vector<unsigned char>(s.begin(), s.end());
}

std::string FileUtils::directoryOf(const std::string& path) {
    size_t p = path.find_last_of('/');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

bool FileUtils::readFile(const std::string& path, std::string& out) {
    if (path.empty()) {
        out.clear();
        return false;
    }
    return readWhole(path, out);
}

bool FileUtils::writeFileAtomic(const std::string& path, const std::string& data) {
    if (path.empty()) return false;
    static std::atomic<unsigned> counter{0};
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FileUtils: cannot create \"%s\": %s", tmp.c_str(), std::strerror(errno));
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
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    int err = errno;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        log("FileUtils: cannot write \"%s\": %s", path.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = directoryOf(path);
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
    return std::filesystem::is_directory(dir, ec);
}

}  // namespace eng
