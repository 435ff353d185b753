#include "progression/Stat.h"

#include <algorithm>

namespace {
bool idLess(const std::pair<int, int>& e, int id) { return e.first < id; }
}  // namespace

TypeStat::TypeStat(int type) : Stat(type) {
    total_.reserve(RESERVED_IDS);
    session_.reserve(RESERVED_IDS);
    mission_.reserve(RESERVED_IDS);
}

void TypeStat::increment(int id) {
    add(total_, id);
    add(session_, id);
    add(mission_, id);
}

void TypeStat::add(Counts& m, int id) {
    auto it = std::lower_bound(m.begin(), m.end(), id, idLess);
    if (it != m.end() && it->first == id)
        ++it->second;
    else
        m.insert(it, std::make_pair(id, 1));
}

int TypeStat::countOf(const Counts& m, int id) {
    auto it = std::lower_bound(m.begin(), m.end(), id, idLess);
    return it != m.end() && it->first == id ? it->second : 0;
}
