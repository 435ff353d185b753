// The desktop host of Rubble Run: a window with the real game, or a headless
// run on the null back-end that prints a run summary, or the level checker.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "HostOptions.h"
#include "HostRun.h"
#include "world/LevelChecker.h"

int main(int argc, char** argv) {
    host::HostOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        if (error == "help") {
            std::fputs(host::HostOptions::usage(), stdout);
            return 0;
        }
        std::fprintf(stderr, "rubblerun: %s\n%s", error.c_str(), host::HostOptions::usage());
        return 2;
    }

    if (options.checkLevel) {
        host::prepareEnvironment(options);
        return runLevelChecker(options.checkLevelFiles, std::cout);
    }

    host::InputScript script;
    if (!host::loadInputScript(options, script)) return 2;
    if (script.pressesDevKeys) options.devKeys = true;

    host::prepareEnvironment(options);
    if (options.headless) return host::runHeadless(options, script);
    return host::runWindowed(options, script);
}
