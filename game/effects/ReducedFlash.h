#pragma once
// The comfort setting for players sensitive to flashes: with it on, the white
// flash of blasts and hits never shows and every camera shake is half as strong.
// Off by default, the game is as designed.
//
// The player's choice is kept in the store under "reduced_flash" (not
// versioned: a setting, like "sound" and "music", survives a new save version).
// The host can also turn it on for one process (--reduced-flash) without
// touching what is stored.
class ReducedFlash {
public:
    static constexpr const char* KEY = "reduced_flash";
    /// What a camera shake is multiplied by while the setting is on.
    static constexpr float SHAKE_FACTOR = 0.5f;

    /// Reads the stored choice (off when missing). A value that is neither a
    /// boolean nor a number logs a line naming the key and reads as off.
    static void load();
    /// Writes the player's choice (not the host's forcing).
    static void save();

    /// The setting in force: the player's choice, or the host's forcing.
    static bool isOn() { return stored_ || forced_; }
    /// The player's choice (the options screen's switch), in memory until save().
    static bool isChosen() { return stored_; }
    static void setChosen(bool on) { stored_ = on; }
    /// On for this process whatever the store says; never written.
    static void setForced(bool on) { forced_ = on; }
    static bool isForced() { return forced_; }

    /// `force` at half strength while the setting is on, else as it is.
    static float shakeForce(float force) { return isOn() ? force * SHAKE_FACTOR : force; }

private:
    static bool stored_;
    static bool forced_;
};
