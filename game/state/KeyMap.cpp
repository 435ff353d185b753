/*
 * Maps each action to one key and stores the mapping as JSON text. Keys are folded by canonical
 * before they are stored or looked up, so left and right modifiers act as one key, and bind and
 * parse both keep a key from serving two actions. load starts from the defaults and lets parse
 * replace them only as a whole; toJson writes the names that keyFromName reads back. bind changes
 * memory only, so save has to follow for the choice to last.
 */
#include "state/KeyMap.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/Log.h"
#include "io/JsonText.h"
#include "io/KeyValueStore.h"

using eng::KeyCode;

namespace {

// Both arrays are indexed by Action and must follow its order. An action without an entry here
// would have a null name, which parse compares against.
const char* const kActionNames[KeyMap::ACTION_COUNT] = {"jump", "fire"};
const KeyCode kDefaults[KeyMap::ACTION_COUNT] = {KeyCode::SPACE, KeyCode::SHIFT_LEFT};

}  // namespace

KeyMap& KeyMap::getInstance() {
    static KeyMap map;
    return map;
}

void KeyMap::resetToDefaults() {
    for (int a = 0; a < ACTION_COUNT; ++a) keys_[a] = kDefaults[a];
}

KeyCode KeyMap::canonical(KeyCode code) {
    switch (code) {
        case KeyCode::SHIFT_RIGHT: return KeyCode::SHIFT_LEFT;
        case KeyCode::CTRL_RIGHT: return KeyCode::CTRL_LEFT;
        case KeyCode::ALT_RIGHT: return KeyCode::ALT_LEFT;
        default: return code;
    }
}

bool KeyMap::isBindable(KeyCode code) {
    switch (code) {
        case KeyCode::NONE:
        case KeyCode::BACK:  // Escape on the desktop: pause, leave, close a screen
        case KeyCode::MENU:
        case KeyCode::C:  // developer keys
        case KeyCode::K:
        case KeyCode::D:    // frame statistics
        case KeyCode::F11:  // the desktop's full screen
            return false;
        // MENU is also the upper end of the codes accepted here, the same range that keyFromName
        // searches.
        default: return (int)code > 0 && (int)code <= (int)KeyCode::MENU;
    }
}

const char* KeyMap::actionName(Action action) {
    // ACTION_COUNT, which actionFor returns for an unbound key, gives "none".
    return action >= 0 && action < ACTION_COUNT ? kActionNames[action] : "none";
}

std::string KeyMap::keyName(KeyCode code) {
    switch (canonical(code)) {
        case KeyCode::SHIFT_LEFT: return "SHIFT";
        case KeyCode::CTRL_LEFT: return "CTRL";
        case KeyCode::ALT_LEFT: return "ALT";
        default: return eng::keyCodeName(code);
    }
}

KeyCode KeyMap::keyFromName(const std::string& name) {
    for (int c = 1; c <= (int)KeyCode::MENU; ++c) {
        // Both shift codes are shown as "SHIFT"; whichever is met first, the result is SHIFT_LEFT.
        const KeyCode code = (KeyCode)c;
        // Either the shown name ("SHIFT") or the engine's own ("SHIFT_RIGHT").
        if (name == keyName(code) || name == eng::keyCodeName(code)) return canonical(code);
    }
    return KeyCode::NONE;
}

KeyMap::Action KeyMap::actionFor(KeyCode code) const {
    const KeyCode key = canonical(code);
    // Tested first so that a slot holding NONE could never match.
    if (key == KeyCode::NONE) return ACTION_COUNT;
    for (int a = 0; a < ACTION_COUNT; ++a)
        if (keys_[a] == key) return (Action)a;
    return ACTION_COUNT;
}

bool KeyMap::bind(Action action, KeyCode code) {
    if (action < 0 || action >= ACTION_COUNT || !isBindable(code)) return false;
    const KeyCode key = canonical(code);
    const Action holder = actionFor(key);
    // Swaps when another action holds the key, and must run before keys_[action] is overwritten.
    // From the defaults, binding jump to SHIFT_RIGHT gives jump SHIFT_LEFT and fire SPACE.
    if (holder != ACTION_COUNT && holder != action) keys_[holder] = keys_[action];
    keys_[action] = key;
    return true;
}

bool KeyMap::parse(const std::string& text, KeyMap& out, std::string& why) {
    rapidjson::Document doc;
    // The parser's line goes into `why`: the caller names the fault once.
    eng::JsonParseFailure failure;
    if (!eng::parseJsonText(text, doc, KEY, &failure)) {
        why = "not JSON (" + failure.what + " at line " + std::to_string(failure.line) + " column " +
              std::to_string(failure.column) + ")";
        return false;
    }
    if (!doc.IsObject()) {
        why = "not an object";
        return false;
    }
    // Filled on the side and copied to out only at the end, so a refused text leaves the caller's
    // map untouched.
    KeyMap read;
    bool seen[ACTION_COUNT] = {};
    for (const auto& member : doc.GetObject()) {
        const std::string action(member.name.GetString(), member.name.GetStringLength());
        int a = 0;
        while (a < ACTION_COUNT && action != kActionNames[a]) ++a;
        if (a == ACTION_COUNT) {
            why = "unknown action '" + action + "'";
            return false;
        }
        if (seen[a]) {
            why = "action '" + action + "' given twice";
            return false;
        }
        if (!member.value.IsString()) {
            why = "the key of '" + action + "' is not a name";
            return false;
        }
        const std::string name(member.value.GetString(), member.value.GetStringLength());
        const KeyCode key = keyFromName(name);
        if (key == KeyCode::NONE) {
            why = "unknown key '" + name + "' for '" + action + "'";
            return false;
        }
        if (!isBindable(key)) {
            why = "key '" + name + "' cannot be bound";
            return false;
        }
        // Only actions already read are compared, so a starting key in read that the text is about
        // to replace causes no clash. Since keys are canonical, the left and right shift given to
        // two actions do clash.
        for (int b = 0; b < ACTION_COUNT; ++b) {
            if (seen[b] && read.keys_[b] == key) {
                why = "key '" + name + "' bound to both '" + kActionNames[b] + "' and '" + action + "'";
                return false;
            }
        }
        read.keys_[a] = key;
        seen[a] = true;
    }
    for (int a = 0; a < ACTION_COUNT; ++a) {
        if (!seen[a]) {
            why = std::string("no key for '") + kActionNames[a] + "'";
            return false;
        }
    }
    out = read;
    return true;
}

std::string KeyMap::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (int a = 0; a < ACTION_COUNT; ++a) {
        writer.Key(kActionNames[a]);
        const std::string name = keyName(keys_[a]);
        writer.String(name.c_str(), (rapidjson::SizeType)name.size());
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void KeyMap::load() {
    resetToDefaults();
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    if (!store.hasKey(KEY)) return;
    const std::string text = store.getStringForKey(KEY);
    std::string why;
    // On failure the defaults set above are still in place, so the warning names the keys in use.
    if (!parse(text, *this, why)) {
        eng::logWarning("%s: %s; the default keys are used (jump %s, fire %s)", KEY, why.c_str(),
                        keyName(keys_[JUMP]).c_str(), keyName(keys_[FIRE]).c_str());
    }
}

// KEY is used without a save version, so saving the mapping doesn't have to wait for the game
// data.
void KeyMap::save() const { eng::KeyValueStore::getInstance().setStringForKey(KEY, toJson()); }

bool KeyMap::operator==(const KeyMap& other) const {
    for (int a = 0; a < ACTION_COUNT; ++a)
        if (keys_[a] != other.keys_[a]) return false;
    return true;
}
