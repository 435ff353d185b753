#pragma once
// A segmented gauge (the HUD's ammunition): a back picture, and over it a fill
// made of a left cap, a middle stretched to the percentage and a right cap.
// Not a node: the four sprites are children of the layer given at
// construction, anchored at their left end and vertical centre.
//
// Pieces: "gui/gauge_back.png" and PREFIX + "01.png" (left cap),
// "02.png" (middle), "03.png" (right cap), sprite frames of the sheets.
#include <string>

#include "base/Types.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class ProgressBar {
public:
    static constexpr const char* BACK_IMAGE = "gui/gauge_back.png";

    /// `innerOffset`: where the fill sits relative to the back, points.
    ProgressBar(eng::Node* layer, const std::string& prefix, const eng::Vec2& innerOffset);
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    /// The gauge's left end and vertical centre.
    void setPosition(const eng::Vec2& p);
    /// 0 to 100 (clamped); at 0 only the back shows.
    void setPercent(float percent);
    void setVisible(bool on);

    const eng::Vec2& getPosition() const { return position_; }
    /// The back's size, points.
    float getWidth() const;
    float getHeight() const;
    /// Room between the two caps, points.
    float getFillWidth() const { return fillWidth_; }

    eng::Sprite* getBack() const { return back_; }
    eng::Sprite* getLeftCap() const { return left_; }
    eng::Sprite* getMiddle() const { return middle_; }
    eng::Sprite* getRightCap() const { return right_; }

private:
    void updatePositions();

    float fillWidth_ = 0.f;
    float middleWidth_ = 0.f;
    eng::Vec2 position_;
    eng::Vec2 innerOffset_;
    eng::Sprite* back_;
    eng::Sprite* left_;
    eng::Sprite* right_;
    eng::Sprite* middle_;
};
