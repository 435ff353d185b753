#include "effects/ReducedFlash.h"

#include "base/Log.h"
#include "io/KeyValueStore.h"

bool ReducedFlash::stored_ = false;
bool ReducedFlash::forced_ = false;

void ReducedFlash::load() {
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    stored_ = false;
    if (!store.hasKey(KEY)) return;
    // The store reads booleans, "true"/"false" and numbers; anything else gives
    // back the default asked for, so two different defaults tell it apart.
    const bool readOn = store.getBoolForKey(KEY, true);
    const bool readOff = store.getBoolForKey(KEY, false);
    if (readOn != readOff) {
        eng::logWarning("%s: unreadable value '%s', the setting stays off", KEY,
                        store.getStringForKey(KEY).c_str());
        return;
    }
    stored_ = readOn;
}

void ReducedFlash::save() { eng::KeyValueStore::getInstance().setBoolForKey(KEY, stored_); }
