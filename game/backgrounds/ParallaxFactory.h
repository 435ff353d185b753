#pragma once
// Builds parallax bands from their description files: a JSON object with
//   "levels"        sprite frame names of the band's pictures (required, at least one);
//   "speedFactorX"  share of the hero's horizontal movement the band follows (default 1:
//                   fixed on screen; 0: fixed in the world); any JSON number;
//   "speedFactorY"  the same for the vertical movement (default 1);
//   "offsetY"       pixels added to the pictures' base height (default 0);
//   "type"          1 random order, 2 file order, 3 random runs; 0, absent or any other: no band;
//   "useColor"      accepted and ignored; other keys are ignored too.
#include <string>

namespace eng {
class Node;
}
class ParallaxLayer;

class ParallaxFactory {
public:
    enum PARALLAX_TYPE { PARALLAX_NONE = 0, PARALLAX_RANDOM = 1, PARALLAX_ORDERED = 2, PARALLAX_PSEUDO_RANDOM = 3 };

    /// The band the file `fileName` describes, its pictures on `layer`; null, with a log line
    /// naming the file, when the file is missing or not JSON, its type makes no band, its
    /// "levels" is missing or empty, or a picture is not a known sprite frame of positive width.
    static ParallaxLayer* createFromFilename(eng::Node* layer, const std::string& fileName);
    /// The same from the file's text; `fileName` names it in log lines.
    static ParallaxLayer* createFromText(eng::Node* layer, const std::string& text, const std::string& fileName);
};
