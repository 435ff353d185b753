#pragma once
#include "events/BaseEvent.h"

class Mission;

/// MISSION_REPLACED: a finished mission made way for a successor.
class MissionReplacedEvent : public BaseEvent {
public:
    MissionReplacedEvent(Mission& oldMission, Mission* newMission)
        : BaseEvent(MISSION_REPLACED), oldMission_(oldMission), newMission_(newMission) {}
    Mission& getOldMission() const { return oldMission_; }
    /// Null when no successor could be drawn.
    Mission* getNewMission() const { return newMission_; }

private:
    Mission& oldMission_;
    Mission* newMission_;
};
