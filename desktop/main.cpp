// The desktop host of Rubble Run: a window with the real game, or a headless
// run on the null back-end that prints a run summary, or the level checker.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

#include "HostOptions.h"
#include "HostRun.h"
#include "base/Log.h"
#include "data/DataChecker.h"
#include "world/LevelChecker.h"

int main(int argc, char** argv) {
    host::HostOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        if (error == "help") {
            std::fputs(host::HostOptions::usage(), stdout);
            return host::EXIT_OK;
        }
        std::fprintf(stderr, "rubblerun: %s\n%s", error.c_str(), host::HostOptions::usage());
        return host::EXIT_BAD_FLAGS;
    }
    std::string logProblem;
    eng::setLogLevel(options.logLevel(std::getenv("RUBBLERUN_LOG"), logProblem));
    if (!logProblem.empty()) eng::logWarning("%s", logProblem.c_str());
    if (!options.checkPaths(error)) {
        std::fprintf(stderr, "rubblerun: %s\n", error.c_str());
        return host::EXIT_BAD_FLAGS;
    }

    if (options.checkLevel) {
        host::prepareEnvironment(options);
        return runLevelChecker(options.checkLevelFiles, std::cout);
    }
    if (options.checkData) {
        host::setAssetSearchPath(options);  // no save store: the checker writes nothing
        return runDataChecker(options.checkDataFile, std::cout, std::cerr);
    }

    // The seed is fixed here, not when the gameplay scene seeds the generator,
    // so that the run summary and a recorded run name it however short the run.
    if (!options.hasSeed) {
        options.seed = (long)std::time(nullptr);
        options.hasSeed = true;
    }

    host::InputScript script;
    if (!host::loadInputScript(options, script)) return host::EXIT_BAD_FLAGS;
    if (script.pressesDevKeys) options.devKeys = true;

    host::prepareEnvironment(options);
    if (options.headless) return host::runHeadless(options, script);
    return host::runWindowed(options, script);
}
