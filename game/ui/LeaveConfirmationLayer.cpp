/*
 * Builds a panel that asks whether to quit and carries out the answer. init stacks the question,
 * the button and the button's text on top of what OverlayLayer sets up, then starts the transition
 * in. A touch on the button goes through leaveEvent, which runs the handler shared by all panels
 * or, if there is none, ends the process.
 */
#include "ui/LeaveConfirmationLayer.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "2d/Label.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "base/Log.h"

namespace {
// Built on first use, so a handler can be set before any panel exists.
std::function<void()>& quitHandler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

LeaveConfirmationLayer* LeaveConfirmationLayer::create() { return eng::createAndInit<LeaveConfirmationLayer>(); }

void LeaveConfirmationLayer::setQuitHandler(std::function<void()> handler) { quitHandler() = std::move(handler); }

bool LeaveConfirmationLayer::init() {
    if (!OverlayLayer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();

    question_ = eng::Label::createWithBMFont(FONT, QUESTION, eng::TextHAlignment::CENTER);
    if (question_) {
        question_->setPosition(eng::Vec2(visible.width / 2.f, visible.height / 2.f));
        addChild(question_);
    } else {
        eng::logWarning("LeaveConfirmationLayer: no font %s", FONT);
    }

    if (!eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(BUTTON_IMAGE))
        eng::logWarning("LeaveConfirmationLayer: no picture %s", BUTTON_IMAGE);
    leaveButton_ = eng::Button::create(BUTTON_IMAGE, "", "", eng::TextureResType::PLIST);
    // The lines below use the button unchecked, so a failed creation falls back to one without a
    // picture.
    if (!leaveButton_) leaveButton_ = eng::Button::create();
    const eng::Size size = leaveButton_->getContentSize();
    // The position is the button's centre: a height of 40 gives y = 10 + 20 = 30, which leaves the
    // gap of 10 below it.
    leaveButton_->setPosition(eng::Vec2(visible.width / 2.f, BUTTON_BOTTOM + size.height / 2.f));
    leaveButton_->setTouchEnabled(true);
    leaveButton_->addTouchEventListener(
        [this](eng::Ref* sender, eng::Button::TouchEventType type) { leaveEvent(sender, type); });
    addChild(leaveButton_);

    leaveLabel_ = eng::Label::createWithBMFont(BUTTON_FONT, LEAVE_TEXT, eng::TextHAlignment::CENTER);
    if (leaveLabel_) {
        leaveLabel_->setMaxLineWidth(LEAVE_TEXT_WIDTH);
        leaveLabel_->setScale(LEAVE_TEXT_SCALE);
        leaveLabel_->setPosition(leaveButton_->getPosition());
        addChild(leaveLabel_);
    } else {
        eng::logWarning("LeaveConfirmationLayer: no font %s", BUTTON_FONT);
    }

    transitionIn();
    return true;
}

void LeaveConfirmationLayer::leaveEvent(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    eng::logInfo("leave: the player quits");
    if (quitHandler()) {
        // A handler that returns leaves the process running and this panel as it was.
        quitHandler()();
        return;
    }
    // exit does not unwind the stack, so destructors of local objects in the callers never run.
    std::fflush(nullptr);
    std::exit(0);
}
