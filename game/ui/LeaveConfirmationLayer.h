#pragma once
// The panel that asks before the application ends: "Quit game?" over the
// overlay's tint, and a "leave" button that ends the process at once (every
// saved value is already in the store: each write is its own transaction, so
// nothing is saved here). Its back button and the back key close it like any
// overlay, which tells the gameplay scene once (CLOSE_LAYER) that it is gone.
//
// Game creates one when the back key is released on the title or the game-over
// screen and none is open, and adds it at z-order 300.
#include <functional>

#include "ui/OverlayLayer.h"

namespace eng {
class Label;
}

class LeaveConfirmationLayer : public OverlayLayer {
public:
    static constexpr const char* FONT = "font.fnt";
    static constexpr const char* BUTTON_FONT = "pxl_white.fnt";
    static constexpr const char* BUTTON_IMAGE = "gui/empty.png";
    static constexpr const char* QUESTION = "Quit game?";
    static constexpr const char* LEAVE_TEXT = "leave";
    static constexpr float LEAVE_TEXT_SCALE = 0.7f;
    /// Line width of the button's text, design units.
    static constexpr float LEAVE_TEXT_WIDTH = 100.f;
    /// Gap between the button's lower edge and the bottom of the screen, design units.
    static constexpr float BUTTON_BOTTOM = 10.f;

    static LeaveConfirmationLayer* create();
    bool init() override;

    /// What "leave" does. The default ends the process with status 0; a host or a
    /// test may put its own (an empty function restores the default).
    static void setQuitHandler(std::function<void()> handler);

    /// The leave button's handler: a touch going down quits.
    void leaveEvent(eng::Ref* sender, eng::Button::TouchEventType type);

    eng::Label* getQuestionLabel() const { return question_; }
    eng::Button* getLeaveButton() const { return leaveButton_; }
    eng::Label* getLeaveLabel() const { return leaveLabel_; }

private:
    eng::Label* question_ = nullptr;
    eng::Button* leaveButton_ = nullptr;
    eng::Label* leaveLabel_ = nullptr;
};
