#pragma once
// The one line of JSON a headless run prints at exit.
#include <string>
#include <vector>

namespace host {

struct RunSummary {
    int frames = 0;
    long seed = 0;
    std::string scene = "intro";  ///< "intro" | "game"
    std::string state = "none";   ///< "none" | "title" | "playing" | "game_over"
    std::vector<std::string> statesSeen;
    std::vector<double> updateMs;  ///< one entry per frame (reserved up front)
    unsigned long long allocsInPlay = 0;
    int drawCalls = 0;  ///< of the last frame
    int quads = 0;

    void noteState(const std::string& s);
    std::string toJson() const;
};

const char* stateName(int gameState);

}  // namespace host
