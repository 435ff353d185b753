#pragma once
// Fixture pieces shared by the reader tests: a temp directory, a temp store
// file, a temp asset directory searched first, and log capture. Nothing here
// knows a particular reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"

namespace readertest {

/// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "rr_readers") {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/" + prefix + "_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const char* dir = mkdtemp(buf.data());
        EXPECT_NE(dir, nullptr) << "cannot create " << pattern;
        path_ = dir != nullptr ? dir : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    /// Full path of a file in the directory.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    /// Writes `bytes` exactly (NUL bytes included) to a file in the directory,
    /// creating its sub-directories.
    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::path p(file(name));
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << "cannot write " << p;
    }

private:
    std::string path_;
};

/// Collects the log lines while alive (and keeps them off stderr).
class LogCapture {
public:
    LogCapture() {
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, true);
    }
    ~LogCapture() { eng::clearLogSink(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& fragment) const { return find(fragment) != nullptr; }
    /// The first line holding `fragment`; null when none does.
    const std::string* find(const std::string& fragment) const {
        for (const std::string& line : lines)
            if (line.find(fragment) != std::string::npos) return &line;
        return nullptr;
    }
    /// Whether some line starts with `prefix`.
    bool startsWith(const std::string& prefix) const {
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    /// All lines, one per row, for failure messages.
    std::string text() const {
        std::string out;
        for (const std::string& line : lines) out += "  | " + line.substr(0, 300) + "\n";
        return out;
    }

    std::vector<std::string> lines;
};

/// The store singleton opened on a file of its own; closed again at the end.
class TempStore {
public:
    TempStore() : dir_("rr_store"), path_(dir_.file("save.db")) { eng::KeyValueStore::getInstance().open(path_); }
    ~TempStore() { eng::KeyValueStore::getInstance().close(); }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    eng::KeyValueStore& kv() { return eng::KeyValueStore::getInstance(); }
    /// Closes and reopens the file, so reads come from disk.
    void reopen() {
        eng::KeyValueStore::getInstance().close();
        eng::KeyValueStore::getInstance().open(path_);
    }
    const std::string& path() const { return path_; }

private:
    TempDir dir_;
    std::string path_;
};

/// A temp directory searched before every other asset directory; the search
/// path is put back as it was at the end.
class TempAssetDir : public TempDir {
public:
    TempAssetDir() : TempDir("rr_assets"), saved_(eng::FileUtils::getInstance().getSearchPaths()) {
        eng::FileUtils::getInstance().addSearchPath(path() + "/", true);
    }
    ~TempAssetDir() { eng::FileUtils::getInstance().setSearchPaths(saved_); }

private:
    std::vector<std::string> saved_;
};

}  // namespace readertest
