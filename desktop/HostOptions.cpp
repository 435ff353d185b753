/*
 * Turns the command line into a HostOptions and rejects input the host cannot use. parse() walks
 * argv once, filling fields and moving its index past the values it takes, then tests the
 * combinations of flags. checkPaths() looks at the disk separately, and logLevel() merges the
 * environment's level with the verbose flag. The two checks report failure as false plus a text in
 * error, and nothing here prints.
 */
#include "HostOptions.h"

#include "vehicles/Vehicle.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// Accepts a whole decimal number only: "12x" stops at x and fails, and so does an empty string. On
// failure out keeps its old value.
bool toLong(const char* s, long& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

const char* HostOptions::usage() {
    return "usage: rubblerun [--seed S] [--save PATH] [--assets DIR] [--frames N] [--screenshot PATH]\n"
           "                 [--input FILE] [--record FILE] [--autoplay] [--dev-keys] [--verbose]\n"
           "                 [--weapon NAME] [--vehicle KIND] [--reduced-flash] [--fake-ads]\n"
           "       rubblerun --headless --frames N [--seed S] [--autoplay] [--input FILE] [--record FILE]\n"
           "                 [--save PATH] [--assets DIR] [--dev-keys] [--verbose] [--weapon NAME]\n"
           "                 [--vehicle KIND] [--reduced-flash] [--fake-ads] [--trace]\n"
           "       rubblerun --check-level FILE...\n"
           "       rubblerun --check-data [FILE]\n"
           "       rubblerun --skeleton-viewer NAME ANIMATION [--frames N --screenshot PATH]\n";
}

// Stops at the first bad argument, leaving the fields set so far as they are, so the options are
// complete only when this returns true.
bool HostOptions::parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like, so "--seed -5" works. The index moves
        // with it, which keeps the loop from reading the value as a flag.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            headless = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            long n = 0;
            // A number too large for long comes back from strtol as the largest long, so the upper
            // bound refuses it too. Zero is accepted; refusing negatives keeps -1 free to mean
            // that the flag was not given.
            if (!v || !toLong(v, n) || n < 0 || n > 100000000) {
                // value() has already written its message when the argument is missing; the test
                // keeps that one.
                if (error.empty()) error = "--frames needs a non-negative number";
                return false;
            }
            frames = (int)n;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v || !toLong(v, seed)) {
                if (error.empty()) error = "--seed needs an integer";
                return false;
            }
            // Zero is a valid seed, so a separate flag records that one was given.
            hasSeed = true;
        } else if (a == "--save") {
            const char* v = value("--save");
            if (!v) return false;
            savePath = v;
        } else if (a == "--assets") {
            const char* v = value("--assets");
            if (!v) return false;
            assetsDir = v;
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return false;
            screenshotPath = v;
        } else if (a == "--input") {
            const char* v = value("--input");
            if (!v) return false;
            inputFile = v;
        } else if (a == "--record") {
            const char* v = value("--record");
            if (!v) return false;
            recordFile = v;
        } else if (a == "--autoplay") {
            autoplay = true;
        } else if (a == "--dev-keys") {
            devKeys = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--weapon") {
            const char* v = value("--weapon");
            if (!v) return false;
            // An empty name would look the same as no --weapon at all. Whether the weapon exists
            // is not checked here.
            if (!*v) {
                error = "--weapon needs a weapon name of the player data";
                return false;
            }
            weapon = v;
        } else if (a == "--vehicle") {
            const char* v = value("--vehicle");
            if (!v) return false;
            vehicle = Vehicle::typeFromName(v);
            // 0 doubles as the field's "no vehicle" default, so it can serve as the mark of an
            // unknown name.
            if (vehicle == 0) {
                error = "--vehicle needs jetpack, bike or car";
                return false;
            }
        } else if (a == "--reduced-flash") {
            reducedFlash = true;
        } else if (a == "--trace") {
            trace = true;
        } else if (a == "--fake-ads") {
            fakeAds = true;
        } else if (a == "--check-level") {
            // Files are taken up to the next argument that starts with "--": "--check-level a b
            // --verbose" takes a and b, and the loop goes on at --verbose.
            checkLevel = true;
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) checkLevelFiles.push_back(argv[++i]);
            if (checkLevelFiles.empty()) {
                error = "--check-level needs at least one file";
                return false;
            }
        } else if (a == "--check-data") {
            checkData = true;
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) checkDataFile = argv[++i];
        } else if (a == "--skeleton-viewer") {
            // Both values must be there before either is taken: with the flag as argument 1, argc
            // has to be at least 4.
            if (i + 2 >= argc) {
                error = "--skeleton-viewer needs NAME and ANIMATION";
                return false;
            }
            viewerSkeleton = argv[++i];
            viewerAnimation = argv[++i];
        } else if (a == "--help" || a == "-h") {
            // Help leaves by the failure path; only this text tells it from a bad flag.
            error = "help";
            return false;
        } else {
            error = "unknown flag '" + a + "'";
            return false;
        }
    }
    // Combinations are tested after the loop because flags may come in any order.
    if (headless && frames < 0) {
        error = "--headless needs --frames N";
        return false;
    }
    if (!screenshotPath.empty() && frames < 0) {
        error = "--screenshot needs --frames N";
        return false;
    }
    if (!screenshotPath.empty() && headless) {
        error = "--screenshot needs a window: a headless run draws no picture";
        return false;
    }
    if (checkData && checkLevel) {
        error = "--check-data and --check-level are separate runs";
        return false;
    }
    if (!recordFile.empty() && (checkLevel || checkData || !viewerSkeleton.empty())) {
        error = "--record records a game run, not a checker or the skeleton viewer";
        return false;
    }
    // The first test matters: without --record and --input both names are empty and would compare
    // equal.
    if (!recordFile.empty() && recordFile == inputFile) {
        error = "--record and --input name the same file";
        return false;
    }
    return true;
}

eng::LogLevel HostOptions::logLevel(const char* envValue, std::string& problem) const {
    eng::LogLevel level = eng::LogLevel::warning;
    if (envValue && *envValue && !eng::parseLogLevel(envValue, level))
        problem = std::string("RUBBLERUN_LOG: unknown level '") + envValue +
                  "' (error, warning, info or debug); warnings and errors shown";
    // Has to come last: placed before the environment's level, it would be undone by
    // RUBBLERUN_LOG=error.
    if (verbose) level = eng::LogLevel::debug;
    return level;
}

bool HostOptions::checkPaths(std::string& error) const {
    if (!assetsDir.empty()) {
        // stat() follows links, so a link to a folder passes. The mode below is read only after
        // stat() succeeded, since a failed call does not fill st.
        struct stat st;
        if (::stat(assetsDir.c_str(), &st) != 0) {
            error = "--assets " + assetsDir + ": " + std::strerror(errno);
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            error = "--assets " + assetsDir + ": not a folder";
            return false;
        }
    }
    return true;
}

}  // namespace host
