#pragma once
// Which keyboard key does what in a run: the keys the player can move from the
// options screen. Jump and fire are the two actions; the back key (Escape), the
// frame statistics (D) and the developer keys (C, K) stay where they are and
// cannot be taken, nor can F11 (the desktop's full-screen toggle).
//
// The left and right variant of a modifier count as one key ("SHIFT" is either
// Shift), so the default fire key answers to both hands as it always did.
//
// Kept in the store under "key_map" (not versioned: a setting, like "sound"),
// as a JSON object from action name to key name:
//     {"jump": "SPACE", "fire": "SHIFT"}
// A stored map that is not such an object, names an unknown action or key, a
// key that cannot be taken, misses an action or binds one key to two actions
// is dropped whole: the defaults hold and one line names the key and the fault.
#include <string>

#include "input/KeyCode.h"

class KeyMap {
public:
    static constexpr const char* KEY = "key_map";

    enum Action { JUMP = 0, FIRE, ACTION_COUNT };

    /// The map the game plays with.
    static KeyMap& getInstance();

    KeyMap() { resetToDefaults(); }

    /// Jump on space, fire on Shift.
    void resetToDefaults();
    /// Reads the stored map; missing: the defaults, silently; faulty: the defaults and a warning.
    void load();
    /// Writes the map (one transaction).
    void save() const;

    /// The key bound to an action (a modifier as its left variant).
    eng::KeyCode getKey(Action action) const { return keys_[action]; }
    /// The action a key press belongs to, or ACTION_COUNT for none.
    Action actionFor(eng::KeyCode code) const;
    /// Binds `code` to `action`. When another action held that key, it takes the
    /// key `action` had, so no key ever does two things. False, and nothing
    /// changes, for a key that cannot be taken.
    bool bind(Action action, eng::KeyCode code);

    /// Whether a player may bind the key (not the fixed keys, not NONE).
    static bool isBindable(eng::KeyCode code);
    /// "jump", "fire".
    static const char* actionName(Action action);
    /// The stored and shown name of a key: keyCodeName, with "SHIFT", "CTRL", "ALT" for either side.
    static std::string keyName(eng::KeyCode code);
    /// The key a stored name stands for (as keyName writes it), NONE for an unknown name.
    static eng::KeyCode keyFromName(const std::string& name);

    /// Parses a stored map into `out`; false with the fault in `why` (out is then unchanged).
    static bool parse(const std::string& text, KeyMap& out, std::string& why);
    std::string toJson() const;

    bool operator==(const KeyMap& other) const;
    bool operator!=(const KeyMap& other) const { return !(*this == other); }

private:
    /// A modifier's right variant as its left one; other keys as they are.
    static eng::KeyCode canonical(eng::KeyCode code);

    eng::KeyCode keys_[ACTION_COUNT];
};
