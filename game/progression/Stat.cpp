#include "progression/Stat.h"

void TypeStat::increment(int id) {
    ++total_[id];
    ++session_[id];
    ++mission_[id];
}

int TypeStat::countOf(const std::map<int, int>& m, int id) {
    auto it = m.find(id);
    return it == m.end() ? 0 : it->second;
}
