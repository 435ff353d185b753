#pragma once
// The one palette every generated picture draws from, so tiles, props,
// effects and screens look like parts of the same game.
#include "Image.h"

namespace gen::pal {

// Outlines and shadows.
constexpr Color kInk{34, 24, 30};
constexpr Color kInkSoft{58, 42, 48};

// Ground: dirt and grass.
constexpr Color kDirt{146, 92, 54};
constexpr Color kDirtDark{116, 70, 42};
constexpr Color kDirtDeep{88, 52, 36};
constexpr Color kDirtLight{172, 116, 70};
constexpr Color kPebble{128, 116, 104};
constexpr Color kPebbleLight{168, 156, 140};
constexpr Color kGrassInk{28, 66, 40};
constexpr Color kGrassDark{52, 116, 56};
constexpr Color kGrass{82, 160, 62};
constexpr Color kGrassLight{138, 202, 78};
constexpr Color kGrassTip{196, 232, 112};

// Background cave wall (behind the ground).
constexpr Color kWall{84, 62, 58};
constexpr Color kWallDark{66, 48, 48};
constexpr Color kWallDeep{50, 36, 40};
constexpr Color kWallLight{104, 80, 70};
constexpr Color kWallInk{30, 22, 28};

// Stone, metal, wood.
constexpr Color kStone{124, 128, 138};
constexpr Color kStoneDark{92, 96, 110};
constexpr Color kStoneDeep{66, 68, 84};
constexpr Color kStoneLight{162, 168, 176};
constexpr Color kMetal{150, 162, 176};
constexpr Color kMetalDark{104, 116, 134};
constexpr Color kMetalDeep{72, 80, 100};
constexpr Color kMetalLight{204, 214, 224};
constexpr Color kWood{176, 118, 62};
constexpr Color kWoodDark{132, 84, 44};
constexpr Color kWoodDeep{96, 58, 34};
constexpr Color kWoodLight{210, 156, 90};

// Fire and smoke.
constexpr Color kFireWhite{255, 250, 214};
constexpr Color kFireYellow{255, 218, 92};
constexpr Color kFireOrange{250, 150, 40};
constexpr Color kFireRed{214, 72, 34};
constexpr Color kFireDeep{130, 36, 30};
constexpr Color kSmoke{92, 84, 86};
constexpr Color kSmokeLight{140, 130, 128};

// Blood.
constexpr Color kBlood{176, 24, 32};
constexpr Color kBloodDark{112, 12, 24};
constexpr Color kBloodLight{224, 60, 56};

// Brass, gold, steel of guns.
constexpr Color kBrass{222, 176, 72};
constexpr Color kBrassDark{164, 116, 40};
constexpr Color kBrassLight{252, 226, 138};
constexpr Color kGun{66, 70, 82};
constexpr Color kGunLight{110, 116, 130};
constexpr Color kGunDark{40, 42, 52};

// Interface.
constexpr Color kWhite{250, 248, 240};
constexpr Color kUiOrange{255, 140, 30};
constexpr Color kUiOrangeDark{200, 88, 20};
constexpr Color kUiBlue{56, 136, 216};
constexpr Color kUiBlueDark{30, 80, 150};
constexpr Color kUiGreen{84, 190, 80};
constexpr Color kUiGreenDark{40, 120, 50};
constexpr Color kUiRed{220, 56, 48};
constexpr Color kUiRedDark{140, 28, 32};
constexpr Color kUiGrey{150, 150, 160};
constexpr Color kUiGreyDark{90, 90, 104};
constexpr Color kUiPanel{40, 36, 52};

}  // namespace gen::pal
