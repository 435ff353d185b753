#pragma once
// The player's three current missions and the record of finished ones.
//
// New missions are drawn from the data file's list by weight (an easy mission
// is entered more often: 10 - difficulty times, at least once), never one that
// is current, and never one whose finished record shows it exhausted (its
// progress reached its stat max). A mission drawn again after it was finished
// comes back as its record: flags cleared and the target raised by its stat
// inc; a persistent one keeps counting from where it was, a fresh persistent
// one starts its count from 0.
//
// Both lists are kept in the store as pretty-printed JSON arrays under the
// versioned keys "c_ms" (current, in slot order) and "f_ms" (finished, one
// record per mission id). A stored list that cannot be read starts empty, with
// a log line naming its key.
//
// Claiming a mission's coins (claimMissionReward) is one transaction of the
// store: the balance, the collected flag and the replacement reach the file
// together or not at all.
#include <memory>
#include <vector>

#include "events/Listener.h"
#include "progression/MissionsData.h"

class MissionsManager : public Listener {
public:
    static constexpr const char* CURRENT_MISSIONS_KEY = "c_ms";
    static constexpr const char* FINISHED_MISSIONS_KEY = "f_ms";
    static constexpr int MAX_CURRENT = 3;
    /// Draw weight of a difficulty 0 mission; each point of difficulty takes one off.
    static constexpr int BASE_WEIGHT = 10;

    /// The singleton (listening to MISSION_FINISHED), created on first use and never destroyed.
    static MissionsManager* getInstance();

    /// Reads both stored lists (once, when the gameplay scene is set up).
    void loadMissions();
    /// Each title: in-run progress of unfinished missions starts again, and
    /// empty slots are filled by the draw. Nothing is written.
    void updateCurrentMissions();
    /// Records the measured progress and completion of every current mission.
    void saveMissionStatus();
    /// saveMissionStatus, then writes both lists (the game over).
    void saveMissions();
    /// Writes both lists as they are.
    void writeMissions();
    MissionsData* getCurrentMissionsData() { return &current_; }
    MissionsData* getFinishedMissionsData() { return &finished_; }
    /// Forgets both lists, then fills the current one again. Nothing is written
    /// until the next save.
    void clearMissions();

    /// Pays a completed mission's coins and collects it (which replaces it), all
    /// in one store transaction. Returns the coins paid: 0 when the mission is
    /// not current, not completed or already collected (a second claim pays
    /// nothing).
    int claimMissionReward(Mission* mission);

    /// MISSION_FINISHED: records the collected mission as finished, puts a new
    /// one in its slot when one can be drawn, writes both lists and sends
    /// MISSION_REPLACED (with no new mission when none could be drawn: the
    /// collected one then keeps its slot).
    void notify(BaseEvent& event) override;

    /// Draw weight of a data mission: 0 when it is current or exhausted.
    int getProba(const Mission* mission) const;
    /// Indexes of the data missions, each entered as many times as its weight.
    std::vector<int> getMissionsIndexesProba() const;
    /// Removes every `value` from `list`, keeping the order of the others.
    static void deleteValueInVector(std::vector<int>& list, int value);

    /// The store keys, versioned by the game data's save version.
    static std::string currentKey();
    static std::string finishedKey();

private:
    MissionsManager();
    /// A position in a weighted list of `size` entries (the game's own draw).
    static std::size_t drawPosition(std::size_t size);
    /// The mission to put in a slot for data mission `index`: a copy of its
    /// finished record brought back, or a fresh copy of the data mission.
    std::unique_ptr<Mission> takeMission(const Mission& dataMission);
    /// Records a collected mission in the finished list (one record per id).
    void addFinished(const Mission& mission);
    /// Reads one stored list into `list`; unreadable text leaves it empty (logged).
    void loadList(const char* name, MissionsData& list);
    /// Fills the empty slots by the draw.
    void fillCurrent();

    MissionsData current_;
    MissionsData finished_;
    /// Missions that left the current list: kept until the next title, so a
    /// view still holding one (the game-over screen) never holds a freed one.
    std::vector<std::unique_ptr<Mission>> retired_;
};
