/*
 * Keeps the fixture records of each world and moves them round a cycle of lists. acquire takes a
 * record from freeList to inUse, retire moves it to retired, beginDeliveryPass to passing, and
 * endDeliveryPass wipes it and puts it back in freeList. The blocks that hold the records stay in
 * place until releaseWorld, so raw pointers in fixtures and queued contacts remain valid through
 * the whole cycle.
 */
#include "physics/FixtureUserData.h"

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <vector>

namespace {

/// Records are allocated in blocks of this many, so a world's first fixtures
/// cost one allocation and later ones usually none.
constexpr std::size_t kBlockSize = 256;

struct WorldRecords {
    unsigned long id = 0;  // see FixtureUserData::worldId
    std::vector<std::unique_ptr<FixtureUserData[]>> blocks;
    std::vector<FixtureUserData*> inUse;    // not kept in order; for forgetCollider
    std::vector<FixtureUserData*> freeList;
    std::vector<FixtureUserData*> retired;  // fixture destroyed, maybe still queued
    std::vector<FixtureUserData*> passing;  // retired before the running delivery pass

    void grow() {
        blocks.emplace_back(new FixtureUserData[kBlockSize]);
        // A single list may come to hold every record, so each gets room for all of them: after
        // the second block that is 512 entries, and moving records between lists does not
        // reallocate.
        std::size_t total = blocks.size() * kBlockSize;
        freeList.reserve(total);
        inUse.reserve(total);
        retired.reserve(total);
        passing.reserve(total);
        FixtureUserData* block = blocks.back().get();
        // Filled backwards because acquire takes from the back, so block[0] is handed out first.
        for (std::size_t i = kBlockSize; i-- > 0;) freeList.push_back(&block[i]);
    }
};

std::map<b2World*, WorldRecords>& registry() {
    // Never destroyed: records may be asked for during static destruction.
    static auto* worlds = new std::map<b2World*, WorldRecords>();
    return *worlds;
}

/// The entry of a world, made (with a fresh id) on first use.
WorldRecords& recordsOf(b2World* world) {
    static unsigned long lastId = 0;
    WorldRecords& records = registry()[world];
    // An id of 0 marks an entry that the map has just created; real ids start at 1.
    if (records.id == 0) records.id = ++lastId;
    return records;
}

// Fills the gap with the last element instead of shifting the rest, which is why the list loses
// its order.
void eraseOne(std::vector<FixtureUserData*>& list, FixtureUserData* record) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == record) {
            list[i] = list.back();
            list.pop_back();
            return;
        }
    }
}

}  // namespace

FixtureUserData* FixtureUserData::acquire(b2World* world, int fixtureId, Collider* collider) {
    WorldRecords& records = recordsOf(world);
    if (records.freeList.empty()) records.grow();
    FixtureUserData* record = records.freeList.back();
    records.freeList.pop_back();
    record->fixtureId = fixtureId;
    record->collider = collider;
    records.inUse.push_back(record);
    return record;
}

FixtureUserData* FixtureUserData::of(b2Fixture* fixture) {
    if (!fixture) return nullptr;
    return reinterpret_cast<FixtureUserData*>(fixture->GetUserData().pointer);
}

void FixtureUserData::retire(b2World* world, FixtureUserData* record) {
    if (!record) return;
    // Looked up with find rather than recordsOf, so that a world already released is not
    // registered again.
    auto it = registry().find(world);
    if (it == registry().end()) return;
    eraseOne(it->second.inUse, record);
    it->second.retired.push_back(record);
}

void FixtureUserData::beginDeliveryPass(b2World* world) {
    auto it = registry().find(world);
    if (it == registry().end()) return;
    WorldRecords& r = it->second;
    // Only records retired before the pass are moved. One retired by a collider during the walk
    // lands in the emptied list and waits for the next pass, since the queue may still name it.
    r.passing.insert(r.passing.end(), r.retired.begin(), r.retired.end());
    r.retired.clear();
}

void FixtureUserData::endDeliveryPass(b2World* world) {
    auto it = registry().find(world);
    if (it == registry().end()) return;
    WorldRecords& r = it->second;
    for (FixtureUserData* record : r.passing) {
        record->fixtureId = 0;
        // forgetCollider does not search freeList, so a record must not enter it with a collider
        // still set.
        record->collider = nullptr;
        r.freeList.push_back(record);
    }
    r.passing.clear();
}

void FixtureUserData::forgetCollider(const Collider* collider) {
    if (!collider) return;
    for (auto& entry : registry()) {
        WorldRecords& r = entry.second;
        for (auto* list : {&r.inUse, &r.retired, &r.passing}) {
            for (FixtureUserData* record : *list) {
                if (record->collider == collider) record->collider = nullptr;
            }
        }
    }
}

// Frees the blocks themselves, so no fixture or queued contact of this world may have its record
// read afterwards.
void FixtureUserData::releaseWorld(b2World* world) { registry().erase(world); }

unsigned long FixtureUserData::worldId(b2World* world) { return world ? recordsOf(world).id : 0; }

bool FixtureUserData::isWorldLive(b2World* world, unsigned long id) {
    auto it = registry().find(world);
    // The id is compared as well because a new world can be allocated at the address of a deleted
    // one.
    return it != registry().end() && it->second.id == id;
}

std::size_t FixtureUserData::recordCount(b2World* world) {
    auto it = registry().find(world);
    return it == registry().end() ? 0 : it->second.blocks.size() * kBlockSize;
}

std::size_t FixtureUserData::freeCount(b2World* world) {
    auto it = registry().find(world);
    return it == registry().end() ? 0 : it->second.freeList.size();
}
