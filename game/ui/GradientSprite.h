#pragma once
// A sprite with a colour per corner, blended across it by the renderer: the
// title and play background, coloured by the current ambiance. Colours start
// as transparent black; give it a texture rectangle to set its size.
#include "2d/Sprite.h"

class GradientSprite : public eng::Sprite {
public:
    static GradientSprite* create();
    bool init() override;

    void setBottomLeftColor(const eng::Color4B& c);
    void setBottomRightColor(const eng::Color4B& c);
    void setTopLeftColor(const eng::Color4B& c);
    void setTopRightColor(const eng::Color4B& c);
    /// Writes the four stored colours into the corners of the sprite's quad.
    void updateColor();

    const eng::Color4B& getBottomLeftColor() const { return bottomLeft_; }
    const eng::Color4B& getBottomRightColor() const { return bottomRight_; }
    const eng::Color4B& getTopLeftColor() const { return topLeft_; }
    const eng::Color4B& getTopRightColor() const { return topRight_; }

private:
    eng::Color4B bottomLeft_{0, 0, 0, 0};
    eng::Color4B bottomRight_{0, 0, 0, 0};
    eng::Color4B topLeft_{0, 0, 0, 0};
    eng::Color4B topRight_{0, 0, 0, 0};
};
