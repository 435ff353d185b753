#pragma once
// Shared fixture pieces for the game-data tests: a private temp directory
// with its own store file, log capture, and game data loaded from text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "io/KeyValueStore.h"

namespace testsupport {

/// Creates a fresh directory under $TMPDIR (or /tmp).
inline std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/rr_game_data_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* dir = mkdtemp(buf.data());
    return dir != nullptr ? std::string(dir) : std::string();
}

/// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, true);
    }
    ~LogCapture() { eng::clearLogSink(); }
    bool contains(const std::string& fragment) const {
        for (const std::string& line : lines) {
            if (line.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

/// A store of its own in a temp directory, reopenable to check what was written.
class TempStore {
public:
    TempStore() : dir_(makeTempDir()), path_(dir_ + "/save.db") {
        eng::KeyValueStore::getInstance().open(path_);
    }
    ~TempStore() {
        eng::KeyValueStore::getInstance().close();
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    /// Closes and reopens the file, so reads come from disk.
    void reopen() {
        eng::KeyValueStore::getInstance().close();
        eng::KeyValueStore::getInstance().open(path_);
    }
    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

}  // namespace testsupport
