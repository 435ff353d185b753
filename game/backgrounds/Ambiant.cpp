/*
 * Builds each colour scheme as a plain value, through one static function per scheme and a single
 * constructor. The ordinary schemes pass a name, two sky colours and three band colours, and leave
 * the rest to the constructor's defaults. The skin schemes go further down the parameter list,
 * where arguments are told apart by position alone.
 */
#include "backgrounds/Ambiant.h"

#include <utility>

namespace {
using eng::Color3B;
using eng::Color4B;
constexpr Color4B WHITE(255, 255, 255, 255);
Color4B grey4(uint8_t v) { return Color4B(v, v, v, 255); }
Color3B grey3(uint8_t v) { return Color3B(v, v, v); }
}  // namespace

// Each sky colour fills two corners, so the gradient runs only from bottom to top.
Ambiant::Ambiant(std::string name, const eng::Color4B& bottom, const eng::Color4B& top,
                 std::vector<eng::Color3B> layerColors, const eng::Color3B& tile, const eng::Color3B& elements,
                 const eng::Color3B& boxes, const eng::Color3B& player, std::string shader, std::string crosshair)
    : bgColorBL_(bottom),
      bgColorBR_(bottom),
      bgColorTL_(top),
      bgColorTR_(top),
      layerColors_(std::move(layerColors)),
      tileColor_(tile),
      elementsColor_(elements),
      boxesColor_(boxes),
      playerColor_(player),
      shader_(std::move(shader)),
      crosshair_(std::move(crosshair)),
      name_(std::move(name)) {}

// The number of bands differs between schemes: index 3 gives white for sunset, which has three
// colours, but grey 30 for predator, which has four.
eng::Color3B Ambiant::getLayerColorAt(int index) const {
    if (index < 0 || index >= (int)layerColors_.size()) return eng::Color3B::white();
    return layerColors_[(size_t)index];
}

Ambiant Ambiant::getSunSet() {
    return Ambiant("sunset", WHITE, Color4B(150, 150, 255, 255),
                   {Color3B(50, 50, 255), Color3B(80, 80, 255), Color3B(180, 180, 255)});
}

Ambiant Ambiant::getSunRise() {
    return Ambiant("sunrise", WHITE, Color4B(255, 180, 127, 255),
                   {Color3B(255, 50, 50), Color3B(255, 80, 80), Color3B(255, 180, 150)});
}

Ambiant Ambiant::getMoonlight() {
    return Ambiant("moonlight", grey4(127), Color4B(50, 50, 127, 255),
                   {Color3B(50, 50, 180), Color3B(80, 80, 180), Color3B(127, 127, 180)});
}

Ambiant Ambiant::getRed() {
    return Ambiant("red", WHITE, Color4B(255, 40, 40, 255),
                   {Color3B(255, 20, 20), Color3B(255, 40, 40), Color3B(255, 80, 80)});
}

Ambiant Ambiant::getGrey() {
    return Ambiant("grey", WHITE, grey4(127), {grey3(40), grey3(80), grey3(120)});
}

Ambiant Ambiant::getGreen() {
    return Ambiant("green", WHITE, Color4B(40, 127, 40, 255),
                   {Color3B(20, 127, 20), Color3B(40, 127, 40), Color3B(80, 127, 80)});
}

// After the bands come tiles (30), props (50), crates (127) and hero (127).
Ambiant Ambiant::getPredator() {
    return Ambiant("predator", grey4(20), grey4(10), {grey3(5), grey3(10), grey3(15), grey3(30)}, grey3(30),
                   grey3(50), grey3(127), grey3(127), "predator.fsh", "crosshair_predator.png");
}

// The four whites equal the defaults; they are spelled out only to reach the shader parameter
// behind them.
Ambiant Ambiant::getRobocop() {
    return Ambiant("robocop", WHITE, Color4B(255, 180, 127, 255),
                   {Color3B(255, 50, 50), Color3B(255, 80, 80), Color3B(255, 180, 150)}, Color3B::white(),
                   Color3B::white(), Color3B::white(), Color3B::white(), "robocop.fsh");
}

// Only tiles and props are darkened; crates and hero keep the default white.
Ambiant Ambiant::getBatman() {
    return Ambiant("batman", grey4(40), grey4(10), {grey3(10), grey3(20), grey3(40), grey3(80)}, grey3(128),
                   grey3(128));
}
