/*
 * Builds a gauge from four sprites and keeps them lined up. Position and percentage changes both
 * end in updatePositions, which lays out the pieces from the stored position and the middle's
 * current scale.
 */
#include "ui/ProgressBar.h"

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "base/Log.h"

namespace {
/// The right cap is drawn this many points into the middle so the joint never shows a gap.
constexpr float RIGHT_CAP_OVERLAP = 2.f;

// Falls back to an empty sprite when the frame is missing, so the rest of the class can use the
// pieces without null checks.
eng::Sprite* piece(const std::string& name, eng::Node* layer) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
    if (!s) {
        eng::logWarning("ProgressBar: no picture %s", name.c_str());
        s = eng::Sprite::create();
    }
    s->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    if (layer) layer->addChild(s);
    return s;
}
}  // namespace

// Members initialise in the header's declaration order, so the back joins the layer before the
// fill pieces.
ProgressBar::ProgressBar(eng::Node* layer, const std::string& prefix, const eng::Vec2& innerOffset)
    : innerOffset_(innerOffset),
      back_(piece(BACK_IMAGE, layer)),
      left_(piece(prefix + "01.png", layer)),
      right_(piece(prefix + "03.png", layer)),
      middle_(piece(prefix + "02.png", layer)) {
    fillWidth_ = back_->getContentSize().width - left_->getContentSize().width - right_->getContentSize().width;
    middleWidth_ = middle_->getContentSize().width;
    updatePositions();
}

void ProgressBar::setPosition(const eng::Vec2& p) {
    position_ = p;
    updatePositions();
}

void ProgressBar::updatePositions() {
    const float leftWidth = left_->getContentSize().width;
    back_->setPosition(position_);
    left_->setPosition(position_ + innerOffset_);
    middle_->setPosition(eng::Vec2(position_.x + leftWidth, position_.y + innerOffset_.y));
    // The cap follows the stretched middle, so the scale must be set before this runs.
    right_->setPosition(eng::Vec2(position_.x + innerOffset_.x - RIGHT_CAP_OVERLAP + leftWidth +
                                      middleWidth_ * middle_->getScaleX(),
                                  position_.y + innerOffset_.y));
}

void ProgressBar::setPercent(float percent) {
    if (percent < 0.f) percent = 0.f;
    if (percent > 100.f) percent = 100.f;
    // With a fill width of 200 and a middle 10 wide, 50 percent gives a scale of 10, so the middle
    // spans 100 points. A missing middle picture has width 0 and would otherwise divide by zero.
    const float scale = middleWidth_ > 0.f ? fillWidth_ / middleWidth_ * percent / 100.f : 0.f;
    middle_->setScaleX(scale);
    updatePositions();
    const bool shown = percent > 0.f;
    left_->setVisible(shown);
    middle_->setVisible(shown);
    right_->setVisible(shown);
}

void ProgressBar::setVisible(bool on) {
    back_->setVisible(on);
    left_->setVisible(on);
    right_->setVisible(on);
    middle_->setVisible(on);
}

float ProgressBar::getWidth() const { return back_->getContentSize().width; }

float ProgressBar::getHeight() const { return back_->getContentSize().height; }
