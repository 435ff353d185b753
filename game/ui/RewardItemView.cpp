/*
 * Runs the shared reveal: gift and caption are made visible at once, wait out the same delay, then
 * bounce from whatever scale they have to their final one.
 */
#include "ui/RewardItemView.h"

#include "2d/Node.h"
#include "actions/Actions.h"

namespace {
void grow(eng::Node* node, float to) {
    node->setVisible(true);
    node->stopAllActions();
    node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(RewardItemView::REVEAL_DELAY),
         eng::EaseBounceOut::create(eng::ScaleTo::create(RewardItemView::REVEAL_TIME, to))}));
}
}  // namespace

void RewardItemView::reveal(eng::Node* item, eng::Node* caption) {
    if (item) grow(item, ITEM_SCALE);
    if (caption) {
        caption->setScale(CAPTION_FROM_SCALE);
        grow(caption, 1.f);
    }
}
