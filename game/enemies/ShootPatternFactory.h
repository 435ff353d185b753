#pragma once
// Lends shoot patterns to soldiers by "shootPatterns" id and takes them back.
// Every pattern of the data gets `patternsPerId` patterns up front; when all
// of an id are lent, one more is built (and kept for good), so a pool that
// builds enough up front never allocates while lending in play.
//
// The factory owns every pattern it built and frees them when it goes: the
// soldiers that borrowed them must not use them after that.
//
// Bad data: an id the data lacks, or one whose list of bursts is empty, lends
// no pattern (the soldier never shoots), with one log line per id. A burst
// with a count below 1 fires one shot; an unknown aim type aims as type 0;
// both are logged once, when the factory is built.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ObjectData.h"

namespace eng {
class Node;
}
class ShootPattern;
class ShootPatternData;
class ShootPatternShooter;

class ShootPatternFactory {
public:
    /// Patterns of each id built by default before any is lent.
    static constexpr int DEFAULT_PATTERNS_PER_ID = 1;

    /// Builds `patternsPerId` patterns (at least one) for every entry of
    /// `data`; null data holds no pattern (logged).
    explicit ShootPatternFactory(const ShootPatternData* data, int patternsPerId = DEFAULT_PATTERNS_PER_ID);
    ~ShootPatternFactory();
    ShootPatternFactory(const ShootPatternFactory&) = delete;
    ShootPatternFactory& operator=(const ShootPatternFactory&) = delete;

    /// The first free pattern of `id` (one more is built when none is free),
    /// tied to the soldier with `init`; null for an id without bursts. The
    /// borrower keeps it until it gives it back.
    ShootPattern* getPattern(int id, eng::Node* target, ShootPatternShooter* shooter,
                             const std::string& animationName);
    /// Takes a lent pattern back: it goes to the end of the free list of its
    /// own id. Null, a pattern already free or one this factory did not build
    /// is ignored (logged).
    void setPatternAvaialble(int id, ShootPattern* pattern);

    /// Patterns of `id` free to lend.
    int getFreeCount(int id) const;
    /// Patterns of `id` built so far, lent or free.
    int getBuiltCount(int id) const;

private:
    struct Entry {
        std::vector<ShootDescriptor> bursts;
        /// Free to lend, first lent first; its capacity covers every pattern
        /// built, so giving one back never allocates.
        std::vector<ShootPattern*> free;
        int built = 0;
    };

    ShootPattern* build(int id, Entry& entry);
    /// Logs that `id` lends nothing, once per id.
    void reportNoPattern(int id, const char* why);

    std::map<int, Entry> entries_;
    std::vector<std::unique_ptr<ShootPattern>> owned_;
    std::vector<int> reportedIds_;
};
