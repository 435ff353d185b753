/*
 * Builds the patterns from the game data and passes them between soldiers. The constructor copies
 * each id's bursts into an Entry and fills its free list; getPattern takes from the front of that
 * list or builds one more, and setPatternAvaialble puts the pattern back at the end. The free
 * lists hold plain pointers, while owned_ holds every pattern, lent or free, until the factory is
 * destroyed. A borrower therefore returns a pattern but never deletes it.
 */
#include "enemies/ShootPatternFactory.h"

#include <algorithm>

#include "base/Log.h"
#include "data/ShootPatternData.h"
#include "enemies/MultipleShootPattern.h"

ShootPatternFactory::ShootPatternFactory(const ShootPatternData* data, int patternsPerId) {
    // entries_ stays empty here, so every later getPattern returns null and logs its id once.
    if (data == nullptr) {
        eng::logWarning("game data has no \"shootPatterns\": soldiers never shoot");
        return;
    }
    const int count = std::max(1, patternsPerId);
    for (const auto& pattern : *data) {
        const int id = pattern.first;
        // An id with no bursts gets an entry too, which lets getPattern tell "has no bursts" from
        // an id the data lacks.
        Entry& entry = entries_[id];
        entry.bursts = pattern.second;
        for (size_t i = 0; i < entry.bursts.size(); ++i) {
            const ShootDescriptor& burst = entry.bursts[i];
            if (burst.count < 1) {
                eng::logWarning("shootPatterns \"%d\" burst %zu: count %d is below 1; it fires one shot", id, i,
                                burst.count);
            }
            if (!MultipleShootPattern::isKnownAimType(burst.type)) {
                eng::logWarning("shootPatterns \"%d\" burst %zu: unknown type %d; aimed at the target with a "
                                "bullet (type 0)",
                                id, i, burst.type);
            }
        }
        // A pattern without bursts is never lent, so none is built for it.
        if (entry.bursts.empty()) continue;
        entry.free.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) entry.free.push_back(build(id, entry));
    }
}

ShootPatternFactory::~ShootPatternFactory() = default;

ShootPattern* ShootPatternFactory::build(int id, Entry& entry) {
    // owned_ may move its unique_ptrs as it grows, but the patterns stay where they are on the
    // heap, so the raw pointers held by free lists and soldiers remain valid.
    owned_.emplace_back(new MultipleShootPattern(id, entry.bursts, MultipleShootPattern::SHOT_INTERVAL));
    entry.built += 1;
    return owned_.back().get();
}

ShootPattern* ShootPatternFactory::getPattern(int id, eng::Node* target, ShootPatternShooter* shooter,
                                              const std::string& animationName) {
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        reportNoPattern(id, "is not in the game data's \"shootPatterns\"");
        return nullptr;
    }
    Entry& entry = it->second;
    if (entry.bursts.empty()) {
        reportNoPattern(id, "has no bursts");
        return nullptr;
    }
    ShootPattern* pattern = nullptr;
    // With two patterns built up front and both lent, a third request builds one, built becomes 3
    // and the list gets room for 3. The new pattern goes straight to the borrower and enters the
    // free list only when given back.
    if (entry.free.empty()) {
        pattern = build(id, entry);
        // Room for every pattern of the id, so that giving back never allocates.
        entry.free.reserve(static_cast<size_t>(entry.built));
        eng::logDebug("shoot pattern %d: all lent, built one more (%d in all)", id, entry.built);
    } else {
        pattern = entry.free.front();
        entry.free.erase(entry.free.begin());
    }
    // A reused pattern still carries its last soldier's pointers and countdowns until init
    // replaces them.
    pattern->init(target, shooter, animationName);
    return pattern;
}

void ShootPatternFactory::setPatternAvaialble(int id, ShootPattern* pattern) {
    if (pattern == nullptr) return;
    // Only addresses are compared, so a foreign pointer is rejected before getId() would read
    // through it.
    const bool ours = std::any_of(owned_.begin(), owned_.end(),
                                  [pattern](const std::unique_ptr<ShootPattern>& p) { return p.get() == pattern; });
    if (!ours) {
        eng::logWarning("shoot pattern given back as %d was not lent by this factory; ignored", id);
        return;
    }
    // A pattern goes back under its own id, so that a soldier that changed
    // records since it borrowed one cannot mix up the lists.
    const int ownId = pattern->getId();
    if (ownId != id) eng::logWarning("shoot pattern %d given back as %d; kept as %d", ownId, id, ownId);
    // The entry already exists, because build() is only called with ids found in entries_; the
    // brackets add nothing to the map.
    std::vector<ShootPattern*>& free = entries_[ownId].free;
    if (std::find(free.begin(), free.end(), pattern) != free.end()) {
        eng::logWarning("shoot pattern %d given back twice; ignored", ownId);
        return;
    }
    free.push_back(pattern);
}

int ShootPatternFactory::getFreeCount(int id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? 0 : static_cast<int>(it->second.free.size());
}

int ShootPatternFactory::getBuiltCount(int id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? 0 : it->second.built;
}

void ShootPatternFactory::reportNoPattern(int id, const char* why) {
    // Ids are remembered whatever the reason, so a repeated request for the same id logs nothing
    // more.
    if (std::find(reportedIds_.begin(), reportedIds_.end(), id) != reportedIds_.end()) return;
    reportedIds_.push_back(id);
    eng::logWarning("shoot pattern %d %s: a soldier with it never shoots", id, why);
}
