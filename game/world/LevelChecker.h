#pragma once
// The level checker for designers (`rubblerun --check-level FILE...`): reads
// chunk files from file-system paths, with no window and no game run, and
// reports for each its size, tile size, layers and object counts, then every
// problem that would keep it out of the game or place nothing where the
// designer put something.
#include <ostream>
#include <string>
#include <vector>

/// Checks every file; returns 0 when all are fine, 1 otherwise (also when no file is given).
int runLevelChecker(const std::vector<std::string>& files, std::ostream& out);
