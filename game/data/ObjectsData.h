#pragma once
// Tables of the object sections, keyed by record id.
//
// ObjectsData holds "boxes" as is; ElementsData, EnnemisData and VehiclesData
// read their own records. Member names are decimal ids ("010" is 10); a later
// member with the same id replaces the earlier record. The table owns its
// records.
#include <map>
#include <string>

#include <rapidjson/document.h>

#include "data/ObjectData.h"

class ObjectsData {
public:
    using Table = std::map<int, ObjectData*>;

    ObjectsData() = default;
    ObjectsData(const ObjectsData&) = delete;
    ObjectsData& operator=(const ObjectsData&) = delete;
    virtual ~ObjectsData();

    /// Reads the section object: for "boxes", skin and id of every member.
    virtual void loadJson(const rapidjson::Value& value);

    /// The record of that id, or null.
    const ObjectData* getObjectData(int id) const;
    /// All records in ascending id order.
    Table::const_iterator begin() const { return objects_.begin(); }
    Table::const_iterator end() const { return objects_.end(); }
    std::size_t size() const { return objects_.size(); }

protected:
    /// Reads "skin", takes the id from the member name and stores the record
    /// (taking ownership), replacing any record of that id.
    void populateObjectData(ObjectData* data, const std::string& memberName,
                            const rapidjson::Value& value);

    Table objects_;
};

class ElementsData : public ObjectsData {
public:
    /// Members without an integer "type" from 0 to 3 are skipped.
    void loadJson(const rapidjson::Value& value) override;
    const ElementData* getElementData(int id) const;
};

class EnnemisData : public ObjectsData {
public:
    void loadJson(const rapidjson::Value& value) override;
    const EnnemiData* getEnnemiData(int id) const;
};

class VehiclesData : public ObjectsData {
public:
    /// Members whose name is not the kind 1, 2 or 3 are skipped.
    void loadJson(const rapidjson::Value& value) override;
    const VehicleData* getVehicleData(int id) const;
};
