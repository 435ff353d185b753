#pragma once
// The game data checker for designers (`rubblerun --check-data [FILE]`).
//
// It reads the text as the loader does (lines holding "//" dropped, the rest
// joined, one strict JSON document) and reports, each with the line of the
// file as written: a syntax error; a line that loses more than a comment to
// the "//" filter; sections and records of the wrong JSON type; keys no
// reader reads (likely typos, with the nearest known key); keys read with
// another type than written (2 where the reader takes only a real, 2.0 where
// it takes only an integer, as JsonHelper tells them apart); required keys
// missing; numbers out of their sane range; keys given twice (the reader
// takes the first); ids that name nothing (shoot patterns, mission targets,
// weapon indexes); and names of assets the game would not find: sprite
// frames that neither "sheet.plist" nor "sheet_bg.plist" holds, level chunk
// and sound files, skeletons and the skins and animations the data asks of
// them. The keys and their types are those of data/DataSchema.h.
#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

/// One problem: the 1-based line in the file as written, and what is wrong.
struct DataProblem {
    std::size_t line = 1;
    std::string message;
};

/// The assets the checker looks names up in, through the file utilities'
/// search path: the game's two sprite sheets (loaded into the sprite-frame
/// cache when this is made), files, and skeletons with their skins and
/// animations (each read once).
class DataAssets {
public:
    /// The sheets the game loads, searched for sprite frames.
    static const char* const SHEETS[2];

    DataAssets();

    /// Whether both sheets were found (frames are checked only then).
    bool haveSheets() const { return missingSheets_.empty(); }
    const std::vector<std::string>& missingSheets() const { return missingSheets_; }
    bool hasFrame(const std::string& name) const;
    /// A safe asset name that exists on the search path.
    bool hasFile(const std::string& name) const;

    struct Skeleton {
        std::set<std::string> skins;
        std::set<std::string> animations;
    };
    /// The skeleton NAME.json, or null when missing or unreadable.
    const Skeleton* skeleton(const std::string& name);

private:
    std::vector<std::string> missingSheets_;
    std::map<std::string, std::unique_ptr<Skeleton>> skeletons_;
};

/// Checks game data text; problems in line order (none: the file is fine).
/// Without `assets`, names of assets are not looked up.
std::vector<DataProblem> checkGameData(const std::string& text, DataAssets* assets);

/// The host's command: checks `file` (a file-system path), or with an empty
/// name the game's own "gamedata.json" found on the search path. Assets are
/// looked up beside the file first, then on the search path. Prints
/// "FILE:LINE: message" per problem and a last line "FILE: ok" or
/// "FILE: N problem(s)" to `out`; returns 0 when fine, 1 with problems, 2 when
/// `file` cannot be read (one line to `err`).
int runDataChecker(const std::string& file, std::ostream& out, std::ostream& err);
