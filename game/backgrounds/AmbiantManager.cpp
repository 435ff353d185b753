/*
 * Keeps the schemes in a list for random draws and a map by skin name, and copies the chosen one
 * into current_.
 */
#include "backgrounds/AmbiantManager.h"

#include <cstdlib>

#include "base/Log.h"
#include "world/TileInPool.h"

AmbiantManager* AmbiantManager::getInstance() {
    static AmbiantManager* instance = new AmbiantManager();
    return instance;
}

AmbiantManager::AmbiantManager() {
    random_ = {Ambiant::getSunSet(), Ambiant::getSunRise(), Ambiant::getMoonlight(),
               Ambiant::getRed(),    Ambiant::getGrey(),    Ambiant::getGreen()};
    bySkin_[SKIN_PREDATOR] = Ambiant::getPredator();
    bySkin_[SKIN_ROBOCOP] = Ambiant::getRobocop();
    bySkin_[SKIN_BATMAN] = Ambiant::getBatman();
}

const Ambiant* AmbiantManager::getSkinAmbiant(const std::string& skinName) const {
    auto it = bySkin_.find(skinName);
    return it == bySkin_.end() ? nullptr : &it->second;
}

void AmbiantManager::initCurrentAmbiant(const std::string& skinName) {
    if (const Ambiant* own = getSkinAmbiant(skinName)) {
        // Copying into current_ keeps its address, so pointers from getCurrentAmbiant stay valid
        // and see the new scheme.
        current_ = *own;
    } else {
        // lrand48 is never negative, so six schemes give an index from 0 to 5. A skin with its own
        // scheme skips this draw, which shifts later draws of a seeded run.
        const size_t r = (size_t)(lrand48() % (long)random_.size());
        current_ = random_[r];
    }
    // Tiles read their colour when they are enabled, so every block shown from now on wears it.
    TileInPool::setTileColor(current_.getTileColor());
    eng::logDebug("ambiance %s for skin \"%s\"", current_.getName().c_str(), skinName.c_str());
}
