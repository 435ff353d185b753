#pragma once
#include "events/BaseEvent.h"

class Mission;

/// MISSION_FINISHED: a mission's reward has just been collected.
class MissionFinishedEvent : public BaseEvent {
public:
    explicit MissionFinishedEvent(Mission& mission) : BaseEvent(MISSION_FINISHED), mission_(mission) {}
    Mission& getMission() const { return mission_; }

private:
    Mission& mission_;
};
