#pragma once
// A two-state image button (the options screen's sound and music switches):
// setEnabled only changes the look, normal image for on, disabled image for
// off. The button stays touchable in both states, so its handler flips it.
#include <string>

#include "2d/Button.h"

class OnOffButton : public eng::Button {
public:
    static OnOffButton* create(const std::string& normalImage, const std::string& pressedImage,
                               const std::string& disabledImage,
                               eng::TextureResType type = eng::TextureResType::LOCAL);

    /// On: the normal image; off: the disabled one. The pressed image is hidden either way.
    void setEnabled(bool on) override;
    bool isOn() const { return on_; }

protected:
    void updateLook() override;

private:
    bool on_ = true;
};
