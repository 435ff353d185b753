#pragma once
// Holds every colour scheme and the current one. Each time the title comes
// up the game asks for a scheme for the hero's skin: a skin with a scheme of
// its own always gets it; any other skin gets one of the six ordinary
// schemes at random. Everything that takes a colour from the scheme (sky,
// bands, ground tiles, props, crates, hero, crosshair, screen shader) reads
// the current one when it is set up.
#include <map>
#include <string>
#include <vector>

#include "backgrounds/Ambiant.h"

class AmbiantManager {
public:
    static constexpr const char* SKIN_PREDATOR = "the_predator";
    static constexpr const char* SKIN_ROBOCOP = "robocop";
    static constexpr const char* SKIN_BATMAN = "batman";

    /// Created on first use with all nine schemes, never destroyed.
    static AmbiantManager* getInstance();

    /// The current scheme becomes a copy of the skin's own, else of an ordinary one drawn
    /// at random (lrand48). The ground tiles take its tile colour from now on.
    void initCurrentAmbiant(const std::string& skinName);
    /// Neutral (white, no shader) until the first initCurrentAmbiant.
    const Ambiant* getCurrentAmbiant() const { return &current_; }

    const std::vector<Ambiant>& getRandomAmbiants() const { return random_; }
    /// The skin's own scheme, or null.
    const Ambiant* getSkinAmbiant(const std::string& skinName) const;

private:
    AmbiantManager();
    std::vector<Ambiant> random_;
    std::map<std::string, Ambiant> bySkin_;
    Ambiant current_;
};
