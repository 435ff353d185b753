#pragma once
// The "shootPatterns" section: pattern id -> ordered bursts.
#include <map>
#include <vector>

#include <rapidjson/document.h>

#include "data/ObjectData.h"

class ShootPatternData {
public:
    using Bursts = std::vector<ShootDescriptor>;
    using Table = std::map<int, Bursts>;

    /// Member names are decimal ids; a value that is not an array stores an
    /// empty list; a later member with the same id replaces the earlier list.
    void loadJson(const rapidjson::Value& value);

    /// The bursts of a pattern; empty for an unknown id.
    const Bursts& getShootDescriptors(int id) const;
    Table::const_iterator begin() const { return patterns_.begin(); }
    Table::const_iterator end() const { return patterns_.end(); }

private:
    Table patterns_;
};
