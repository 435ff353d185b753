#pragma once
// One colour scheme of the world: the four corners of the sky gradient, one
// colour per parallax band from the first, the colours of the ground tiles,
// the props, the crates and the hero, and optionally a full-screen fragment
// shader and a crosshair picture of its own. A plain value: copied freely.
//
// Six ordinary schemes are drawn at random for each title; three skins bring
// their own (AmbiantManager).
#include <string>
#include <vector>

#include "base/Types.h"

class Ambiant {
public:
    /// A neutral scheme: every colour white and opaque, no band colour, no shader.
    Ambiant() = default;
    Ambiant(std::string name, const eng::Color4B& bottom, const eng::Color4B& top,
            std::vector<eng::Color3B> layerColors, const eng::Color3B& tile = eng::Color3B::white(),
            const eng::Color3B& elements = eng::Color3B::white(), const eng::Color3B& boxes = eng::Color3B::white(),
            const eng::Color3B& player = eng::Color3B::white(), std::string shader = "",
            std::string crosshair = "");

    const eng::Color4B& getBgColorBL() const { return bgColorBL_; }
    const eng::Color4B& getBgColorBR() const { return bgColorBR_; }
    const eng::Color4B& getBgColorTL() const { return bgColorTL_; }
    const eng::Color4B& getBgColorTR() const { return bgColorTR_; }
    /// The colour of band `index` (from 0); white for a band the scheme does not colour.
    eng::Color3B getLayerColorAt(int index) const;
    int getColorLayersCount() const { return (int)layerColors_.size(); }
    const eng::Color3B& getTileColor() const { return tileColor_; }
    const eng::Color3B& getElementsColor() const { return elementsColor_; }
    const eng::Color3B& getBoxesColor() const { return boxesColor_; }
    const eng::Color3B& getPlayerColor() const { return playerColor_; }
    /// Fragment shader file, empty for none.
    const std::string& getShader() const { return shader_; }
    /// Sprite frame of the crosshair, empty for the default one.
    const std::string& getCrosshair() const { return crosshair_; }
    /// What the run summary calls the scheme ("sunset" ...; empty for the neutral one).
    const std::string& getName() const { return name_; }

    static Ambiant getSunSet();
    static Ambiant getSunRise();
    static Ambiant getMoonlight();
    static Ambiant getRed();
    static Ambiant getGrey();
    static Ambiant getGreen();
    static Ambiant getPredator();
    static Ambiant getRobocop();
    static Ambiant getBatman();

private:
    eng::Color4B bgColorBL_, bgColorBR_, bgColorTL_, bgColorTR_;
    std::vector<eng::Color3B> layerColors_;
    eng::Color3B tileColor_, elementsColor_, boxesColor_, playerColor_;
    std::string shader_;
    std::string crosshair_;
    std::string name_;
};
