#pragma once
// The pictures of the four parallax bands: far mountains under drifting
// clouds, the ruined city of the middle band, the rubble heaps of the
// foreground (an opening piece, middle pieces and a closing piece, for a band
// of random runs) and the rock of the underground band.
//
// The bands are tinted by the current ambiance (a colour multiplied into
// every pixel), so they are drawn in light, nearly neutral tones with the
// house's dark ink for outlines: a tint then reads as light of that colour.
// Every picture is 512 pixels wide and its left and right columns match
// those of every other picture of its band, so they join in any order.
#include <string>
#include <utility>
#include <vector>

#include "Image.h"

namespace gen {

/// Band file name -> the picture names it lists, in the order the files list them.
const std::vector<std::pair<std::string, std::vector<std::string>>>& bandPictureNames();

/// Draws the band picture `name` into `out`; false for a name this file does not draw.
bool drawBandPicture(const std::string& name, Image& out);

}  // namespace gen
