#pragma once
// The desktop's leaderboard: the ten best scores submitted on this machine,
// each with the date it was first reached, kept in the save store under
// "leaderboard" (not versioned: a new save version starts the best score
// afresh, the leaderboard keeps its records, as a games service would).
//
// Stored as JSON text, pretty-printed with four spaces:
//     [ { "score": 1234, "time": 1714557600 }, ... ]
// best first; "time" is in seconds since 1970 (UTC). Reading is forgiving:
// entries that are not such objects are skipped and logged, the rest is sorted
// and cut to ten again. A stored value that does not parse at all is kept aside
// under "leaderboard_unreadable" before a new table replaces it, so no record
// is thrown away unseen.
//
// The store is the truth: every submit reads the table, merges and writes it
// back in one write (one transaction), so two processes or a kill between runs
// never leave a half-written table.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class KeyValueStore;
}

class LocalLeaderboard {
public:
    static constexpr const char* KEY = "leaderboard";
    static constexpr const char* UNREADABLE_KEY = "leaderboard_unreadable";
    /// Entries the table keeps.
    static constexpr int SIZE = 10;

    struct Entry {
        int score = 0;
        int64_t time = 0;  ///< when the score was first submitted, seconds since 1970 (UTC)
        bool operator==(const Entry& o) const { return score == o.score && time == o.time; }
    };

    /// Reads a stored table. Returns the entries (best first, at most SIZE) and
    /// puts what was wrong in `problems` (one line each, naming `source`).
    /// `unparsable` is set when the text is not JSON or not an array.
    static std::vector<Entry> parse(const std::string& text, const std::string& source,
                                    std::vector<std::string>& problems, bool& unparsable);
    /// The stored form of `entries`.
    static std::string toJson(const std::vector<Entry>& entries);
    /// Merges one score into `entries` (best first): a score of 0 or less, one already
    /// in the table (it keeps its first date) or one below a full table's last changes
    /// nothing. Returns true when the table changed.
    static bool merge(std::vector<Entry>& entries, int score, int64_t time);
    /// "YYYY-MM-DD" of a time in seconds since 1970, in UTC.
    static std::string formatDate(int64_t time);

    /// The table in `store` (logged problems, empty when absent).
    static std::vector<Entry> load(eng::KeyValueStore& store);
    /// Adds `score`, reached at `time`, to the table in `store`; true when it entered.
    static bool submit(eng::KeyValueStore& store, int score, int64_t time);
};
