/*
 * Gives the end-to-end tests a blocking call that runs the host through the shell and returns its
 * exit code, output and summary, plus a scratch directory that lives as long as its object. Tests
 * parse the summary themselves and pass it to hasState.
 */
#pragma once
// Runs the real host binary and reads what it prints.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string out;  ///< stdout + stderr
    std::string summaryLine;
};

inline RunResult runHost(const std::string& args) {
    RunResult r;
    const std::string cmd = std::string(RR_HOST_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (fgets(buf.data(), (int)buf.size(), p)) {
        std::string line = buf.data();
        r.out += line;
        // The summary is recognised by its opening text, so "frames" must stay its first key; a
        // later match replaces an earlier one.
        if (line.rfind("{\"frames\"", 0) == 0) r.summaryLine = line;
    }
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/rubblerun-e2e-XXXXXX";
        // mkdtemp writes the final name over the X's, hence a writable array.
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline bool hasState(const rapidjson::Document& d, const char* name) {
    for (const auto& v : d["states_seen"].GetArray())
        if (std::string(v.GetString()) == name) return true;
    return false;
}

}  // namespace e2e
