/*
 * Turns a JSON object into a map from integer id to a list of bursts and answers lookups by id.
 * Loading merges into the map, so ids from an earlier load survive unless they come again.
 */
#include "data/ShootPatternData.h"

#include <string>

#include "data/JsonHelper.h"

void ShootPatternData::loadJson(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        const int id =
            JsonHelper::parseLeadingInt(std::string(it->name.GetString(), it->name.GetStringLength()));
        Bursts bursts;
        if (it->value.IsArray()) {
            for (const auto& step : it->value.GetArray()) {
                ShootDescriptor descriptor;
                JsonHelper::readInt(step, "count", descriptor.count);
                JsonHelper::readInt(step, "type", descriptor.type);
                bursts.push_back(descriptor);
            }
        }
        patterns_[id] = std::move(bursts);
    }
}

const ShootPatternData::Bursts& ShootPatternData::getShootDescriptors(int id) const {
    // Static, so the reference returned for an unknown id stays valid after the call.
    static const Bursts empty;
    auto it = patterns_.find(id);
    return it == patterns_.end() ? empty : it->second;
}
