/*
 * Builds tables of object records from their JSON sections, keyed by the number at the start of
 * each member name. A loader allocates the record type its member needs, reads the keys specific
 * to it and hands it to populateObjectData, which fills the shared fields and takes ownership. The
 * typed getters look up the base table and cast the result back. Loading again merges into the
 * table rather than clearing it, and a replaced record is deleted, so pointers handed out earlier
 * for that id become invalid.
 */
#include "data/ObjectsData.h"

#include "data/JsonHelper.h"

namespace {

std::string memberName(const rapidjson::Value& name) {
    return std::string(name.GetString(), name.GetStringLength());
}

}  // namespace

ObjectsData::~ObjectsData() {
    // Deleting through the base pointer relies on the virtual destructor of ObjectData, as the
    // table also holds derived records.
    for (auto& entry : objects_) delete entry.second;
}

// The record must come from new, must not be in the table yet and must not be freed by the caller.
// Names without a leading number all get id 0, so they replace one another.
void ObjectsData::populateObjectData(ObjectData* data, const std::string& name,
                                     const rapidjson::Value& value) {
    JsonHelper::readString(value, "skin", data->skin_);
    data->id_ = JsonHelper::parseLeadingInt(name);
    // Indexing inserts a null pointer for a new id, which makes the delete a no-op; for a known id
    // it frees the earlier record before the slot is overwritten.
    ObjectData*& slot = objects_[data->id_];
    delete slot;
    slot = data;
}

void ObjectsData::loadJson(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        // A member whose value is not an object still gets a record, with an empty skin.
        populateObjectData(new ObjectData(), memberName(it->name), it->value);
    }
}

const ObjectData* ObjectsData::getObjectData(int id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
}

void ElementsData::loadJson(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        const rapidjson::Value& record = it->value;
        int type = -1;
        // Checked before anything is allocated, so a skipped member leaves nothing to free and
        // does not replace an earlier record of the same id.
        if (!JsonHelper::readInt(record, "type", type) || type < 0 || type > 3) continue;
        ElementData* data = nullptr;
        // Kinds 2 and 3 get the larger record. Its radius and power are reached through virtual
        // getters, so callers holding an ElementData need no cast.
        if (type >= 2) {
            auto* explosive = new ExplosiveElementData();
            JsonHelper::readFloat(record, "radius", explosive->radius_);
            JsonHelper::readInt(record, "power", explosive->power_);
            data = explosive;
        } else {
            data = new ElementData();
        }
        data->type_ = type;
        JsonHelper::readInt(record, "life", data->life_);
        JsonHelper::readFloat(record, "weight", data->weight_);
        JsonHelper::readInt(record, "score", data->score_);
        populateObjectData(data, memberName(it->name), record);
    }
}

const ElementData* ElementsData::getElementData(int id) const {
    // The unchecked cast holds because this class's loader stores only ElementData or types
    // derived from it; storing another type in the table would break it. A null result stays null.
    return static_cast<const ElementData*>(getObjectData(id));
}

void EnnemisData::loadJson(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        const rapidjson::Value& record = it->value;
        auto* data = new EnnemiData();
        // The record can be stored before its other fields are read, because the table keeps this
        // same pointer and the reads below fill the stored object.
        populateObjectData(data, memberName(it->name), record);
        JsonHelper::readInt(record, "life", data->life_);
        JsonHelper::readInt(record, "type", data->type_);
        JsonHelper::readString(record, "weapon", data->weapon_);
        JsonHelper::readFloat(record, "gunRate", data->gunRate_);
        JsonHelper::readFloat(record, "maxSpeedX", data->maxSpeed_.x);
        JsonHelper::readFloat(record, "maxSpeedY", data->maxSpeed_.y);
        JsonHelper::readFloat(record, "moveForceX", data->moveForce_.x);
        JsonHelper::readFloat(record, "moveForceY", data->moveForce_.y);
        JsonHelper::readInt(record, "bulletForce", data->bulletForce_);
        JsonHelper::readInt(record, "shootPatternType", data->shootPatternType_);
        JsonHelper::readInt(record, "score", data->score_);
        JsonHelper::readInt(record, "scoreKnife", data->scoreKnife_);
        JsonHelper::readInt(record, "scoreExplosion", data->scoreExplosion_);
        JsonHelper::readInt(record, "maxRandSpawnCount", data->maxRandSpawnCount_);
        JsonHelper::readFloat(record, "spottedTime", data->spottedTime_);
    }
}

const EnnemiData* EnnemisData::getEnnemiData(int id) const {
    // Valid only as long as the loader above stores nothing but EnnemiData in this table.
    return static_cast<const EnnemiData*>(getObjectData(id));
}

void VehiclesData::loadJson(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        const rapidjson::Value& record = it->value;
        const std::string name = memberName(it->name);
        VehicleData* data = nullptr;
        // The number in the name, not a key of the record, picks the class. populateObjectData
        // later derives the id from the same name, so id and class agree: "2" gives a BikeData
        // with id 2.
        switch (JsonHelper::parseLeadingInt(name)) {
            case 1: {
                auto* fly = new FlyVehicleData();
                JsonHelper::readFloat(record, "upForce", fly->upForce_);
                JsonHelper::readFloat(record, "upMaxSpeed", fly->upMaxSpeed_);
                data = fly;
                break;
            }
            case 2: {
                auto* bike = new BikeData();
                JsonHelper::readFloat(record, "jumpSpeed", bike->jumpSpeed_);
                JsonHelper::readFloat(record, "jumpForce", bike->jumpForce_);
                data = bike;
                break;
            }
            case 3: {
                auto* car = new CarData();
                JsonHelper::readFloat(record, "boostSpeed", car->boostSpeed_);
                JsonHelper::readFloat(record, "boostForce", car->boostForce_);
                JsonHelper::readFloat(record, "boostTime", car->boostTime_);
                data = car;
                break;
            }
            default:
                // This continues the for loop, not the switch, so data is never null in the common
                // reads below.
                continue;
        }
        JsonHelper::readInt(record, "life", data->life_);
        JsonHelper::readFloat(record, "maxSpeedX", data->maxSpeedX_);
        JsonHelper::readFloat(record, "forceX", data->forceX_);
        JsonHelper::readFloat(record, "weight", data->weight_);
        populateObjectData(data, name, record);
    }
}

const VehicleData* VehiclesData::getVehicleData(int id) const {
    // Returns the common vehicle record; reading the values special to a kind takes a further cast
    // to the class that matches the id.
    return static_cast<const VehicleData*>(getObjectData(id));
}
