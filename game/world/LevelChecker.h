#pragma once
// The level checker for designers (`rubblerun --check-level FILE...`): reads
// chunk files from file-system paths, with no window and no game run, and
// reports for each its size, tile size, layers and object counts, then every
// problem that would keep it out of the game or place nothing where the
// designer put something: a size other than the game's chunks (the first
// chunk of the "levels" section, as the registry takes it), a tileset or a
// tileset image that cannot be found (looked up beside the file that names
// it, then on the asset path, as the editor does), a tileset whose first gid
// is not the one the game reads, unknown tile ids and object gids, borders
// and holes that break a run.
#include <ostream>
#include <string>
#include <vector>

/// Checks every file; returns 0 when all are fine, 1 otherwise (also when no file is given).
int runLevelChecker(const std::vector<std::string>& files, std::ostream& out);
