#pragma once
// The host's command line.
#include <string>
#include <vector>

#include "base/Log.h"

namespace host {

struct HostOptions {
    bool headless = false;
    int frames = -1;  ///< -1: run until the window closes (windowed) / required when headless
    bool hasSeed = false;
    long seed = 0;
    std::string savePath;
    std::string assetsDir;
    std::string screenshotPath;
    std::string inputFile;
    std::string recordFile;  ///< --record FILE: every input of the run goes there
    bool autoplay = false;
    bool devKeys = false;
    bool verbose = false;  ///< --verbose: the debug lines of the log too
    std::string weapon;    ///< --weapon NAME: every run starts with this weapon of the player data
    int vehicle = 0;       ///< --vehicle KIND: every run starts on this vehicle kind (0: none)
    bool reducedFlash = false;  ///< --reduced-flash: no white flash, half camera shakes (not saved)
    bool fakeAds = false;  ///< --fake-ads: rewarded videos are offered and complete after a countdown
    bool trace = false;    ///< --trace: a fixed run prints each frame's fingerprint of the physics world
    std::vector<std::string> checkLevelFiles;
    bool checkLevel = false;
    bool checkData = false;     ///< --check-data [FILE]
    std::string checkDataFile;  ///< empty: the game's own gamedata.json
    std::string viewerSkeleton;  ///< --skeleton-viewer NAME ANIMATION
    std::string viewerAnimation;

    /// Parses argv; false with a message in `error` for bad flags.
    bool parse(int argc, char** argv, std::string& error);
    /// Checks what the flags name on disk (the --assets folder); false with a message in `error`.
    bool checkPaths(std::string& error) const;
    static const char* usage();
    /// The log level of the run: warnings and errors by default, the level
    /// RUBBLERUN_LOG names (`envValue`, null when unset: error, warning, info or
    /// debug), debug with --verbose whatever RUBBLERUN_LOG says. An unknown name
    /// keeps the default and puts a line saying so in `problem`.
    eng::LogLevel logLevel(const char* envValue, std::string& problem) const;
};

}  // namespace host
