// The player's stored key map, read from arbitrary bytes: whatever is stored,
// the map read binds every action to a key a player may bind, no key to two
// actions; a map that was refused is exactly the defaults; and what is read,
// written back, reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "io/KeyValueStore.h"
#include "state/KeyMap.h"

namespace {

struct Setup {
    Setup() { eng::setLogSink([](const std::string&) {}, true); }
} setup;

void check(bool ok) {
    if (!ok) std::abort();
}

void checkMap(const KeyMap& map) {
    for (int a = 0; a < KeyMap::ACTION_COUNT; ++a) {
        const eng::KeyCode key = map.getKey((KeyMap::Action)a);
        check(KeyMap::isBindable(key));
        check(map.actionFor(key) == (KeyMap::Action)a);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KeyMap parsed;
    std::string why;
    const bool readable = KeyMap::parse(text, parsed, why);
    check(readable == why.empty());
    if (!readable) check(parsed == KeyMap());
    checkMap(parsed);

    // Through the store, as a launch reads it.
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    static const bool opened = store.open(":memory:");
    check(opened);
    store.setStringForKey(KeyMap::KEY, text);
    KeyMap loaded;
    loaded.load();
    check(loaded == parsed);

    KeyMap again;
    std::string againWhy;
    check(KeyMap::parse(loaded.toJson(), again, againWhy) && again == loaded);
    return 0;
}
