#pragma once
// The player's characters and audio switches, kept in the store.
//
// "player_skins" (versioned) holds a JSON array of the owned skin names,
// "current_skin" (versioned) the worn skin, "sound" and "music" (not
// versioned) the switches.
#include <string>
#include <vector>

class PlayerInfo {
public:
    static constexpr const char* SKINS_KEY = "player_skins";
    static constexpr const char* CURRENT_SKIN_KEY = "current_skin";
    static constexpr const char* SOUND_KEY = "sound";
    static constexpr const char* MUSIC_KEY = "music";

    /// Reads skins, current skin, then the two switches (default on).
    PlayerInfo();

    /// Reads the stored skins list; unreadable text logs "parse error <key>: ..."
    /// (the versioned key, with line and column) and reads nothing, and a value
    /// that is not an array logs a line naming the key. Then rewardFirstSkin().
    void loadSkins();
    /// With no skin owned, gives the skin of the first character reward.
    void rewardFirstSkin();
    /// Current skin from the store, or the first owned skin when none is stored.
    void loadCurrentSkin();

    bool hasSkin(const std::string& name) const;
    /// Appends a skin and wears it (no event).
    void addSkin(const std::string& name);
    /// Wears a skin and dispatches SKIN_CHANGED.
    void setCurrentSkin(const std::string& name);
    const std::string& getCurrentSkin() const { return currentSkin_; }
    const std::vector<std::string>& getSkins() const { return skins_; }

    bool isSoundActive() const { return soundActive_; }
    void setSoundActive(bool on) { soundActive_ = on; }
    bool isMusicActive() const { return musicActive_; }
    void setMusicActive(bool on) { musicActive_ = on; }

    /// Writes skins (JSON array), current skin, sound and music, in that order.
    void save();

    /// Weapon (0-based index into the player data's weapons) for the next run.
    void setNextWeaponIndex(int index) { nextWeaponIndex_ = index; }
    int getNextWeaponIndex() const { return nextWeaponIndex_; }
    void clearNextWeaponIndex() { nextWeaponIndex_ = 0; }

    /// Back to the first-launch state in memory; nothing is written.
    void clear();

    /// The owned skins as the stored JSON text (pretty, four-space indent).
    std::string skinsToJson() const;

private:
    int nextWeaponIndex_ = 0;
    std::vector<std::string> skins_;
    std::string currentSkin_;
    bool soundActive_ = true;
    bool musicActive_ = true;
};
