#include "ui/GradientSprite.h"

GradientSprite* GradientSprite::create() { return eng::createAndInit<GradientSprite>(); }

bool GradientSprite::init() {
    if (!eng::Sprite::init()) return false;
    updateColor();
    return true;
}

void GradientSprite::setBottomLeftColor(const eng::Color4B& c) {
    bottomLeft_ = c;
    updateColor();
}

void GradientSprite::setBottomRightColor(const eng::Color4B& c) {
    bottomRight_ = c;
    updateColor();
}

void GradientSprite::setTopLeftColor(const eng::Color4B& c) {
    topLeft_ = c;
    updateColor();
}

void GradientSprite::setTopRightColor(const eng::Color4B& c) {
    topRight_ = c;
    updateColor();
}

// Sprites are not drawn through batch nodes in this engine (the renderer
// batches at submission), so the sprite's own corners are the only copy.
void GradientSprite::updateColor() { setCornerColors(bottomLeft_, bottomRight_, topLeft_, topRight_); }
