// The host refuses what it cannot do with one clear line and its exit code;
// input files are read with a cap.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "HostRun.h"

namespace fs = std::filesystem;

namespace {

struct HostResult {
    // Stays -1 when the process could not be started or was ended by a signal.
    int exitCode = -1;
    std::string out;  ///< stdout + stderr
};

// The command goes through a shell, so spaces in args separate the host's arguments. Errors and
// normal output are merged into one pipe and come back as one text.
HostResult runHost(const std::string& args) {
    HostResult r;
    FILE* p = popen((std::string(RR_HOST_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    // fgets takes at most 4095 characters at a time; a longer line arrives in pieces that the
    // appends join again.
    std::array<char, 4096> buf;
    while (fgets(buf.data(), (int)buf.size(), p)) r.out += buf.data();
    // pclose waits for the host and returns a wait status, not the exit code. WEXITSTATUS has a
    // meaning only after WIFEXITED holds.
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class HostFlags : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/rubblerun-flags-XXXXXX";
        dir = mkdtemp(tmpl);
        std::ofstream(dir + "/file.txt") << "not a folder\n";
        // One byte over the cap, without writing 64 MiB (a sparse file).
        std::ofstream(dir + "/huge.txt").close();
        // resize_file needs an existing file, hence the empty one created and closed just before.
        fs::resize_file(dir + "/huge.txt", host::kMaxInputFileBytes + 1);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

}  // namespace

TEST_F(HostFlags, EachBadCommandLineGetsOneClearLineAndItsExitCode) {
    // Cases that take this keep their save file in the temporary folder, which TearDown removes.
    const std::string save = " --save " + dir + "/save.db";
    struct Case {
        std::string args;
        int exitCode;
        std::string message;  ///< on the first line
    } cases[] = {
        {"--frames", 2, "--frames needs a value"},
        {"--no-such-flag", 2, "unknown flag '--no-such-flag'"},
        {"--headless", 2, "--headless needs --frames N"},
        {"--headless --frames 5 --assets " + dir + "/nowhere", 2, "--assets " + dir + "/nowhere: No such file"},
        {"--headless --frames 5 --assets " + dir + "/file.txt", 2, "not a folder"},
        {"--headless --frames 5 --screenshot " + dir + "/a.png", 2, "--screenshot needs a window"},
        {"--headless --frames 5 --input " + dir + "/none.txt", 2, "cannot read input file " + dir + "/none.txt: no such file"},
        {"--headless --frames 5 --input " + dir, 2, "cannot be read (a folder"},
        // The read stops at the cap: an endless device does not fill memory.
        {"--headless --frames 5 --input /dev/zero", 2, "cannot read input file /dev/zero: larger than 64 MiB"},
        {"--headless --frames 5 --input " + dir + "/huge.txt", 2, "huge.txt: larger than 64 MiB"},
        {"--headless --frames 5 --record " + dir + "/no/such/dir/run.txt" + save, 2, "cannot write the record file"},
        {"--check-level x.tmx --record " + dir + "/run.txt", 2, "--record records a game run"},
        {"--headless --frames 2 --skeleton-viewer nosuch idle" + save, 1, "unknown skeleton 'nosuch'"},
        {"--headless --frames 2 --skeleton-viewer ennemi fly" + save, 1,
         "skeleton 'ennemi' has no animation 'fly' (it has: run, stand"},
    };
    for (const Case& c : cases) {
        const HostResult r = runHost(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        // The error is the line the host itself writes, whatever the game logged before it.
        const size_t at = r.out.find("rubblerun: ");
        ASSERT_NE(at, std::string::npos) << c.args << "\n" << r.out;
        // From the prefix up to the line's end. When no newline follows, npos minus at is still
        // longer than what is left, and substr takes the rest.
        const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_NE(line.find(c.message), std::string::npos) << c.args << "\n" << r.out;
        // Starting at at + 1 steps past the first prefix, so a hit here means the host wrote a
        // second error.
        EXPECT_EQ(r.out.find("rubblerun: ", at + 1), std::string::npos) << "one error line: " << r.out;
        EXPECT_EQ(r.out.find("{\"frames\""), std::string::npos) << "no run summary: " << c.args;
    }
}

TEST_F(HostFlags, AKnownSkeletonAndAnimationRunTheViewer) {
    const HostResult r = runHost("--headless --frames 3 --skeleton-viewer ennemi run --save " + dir + "/save.db");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The summary has to report the three frames asked for, so a viewer that stopped early would
    // fail even with exit code 0.
    EXPECT_NE(r.out.find("{\"frames\":3"), std::string::npos) << r.out;
}
