#pragma once
// One endless band of scenery behind the level chunks. The band owns enough
// copies of its pictures to cover MIN_COVERED_WIDTH pixels, lays them side by
// side (each overlapping the last by one pixel), moves them every frame along
// with the hero by its speed factors and, once the view has passed the
// leftmost picture, hands that one back and shows the next at the right end.
//
// Which picture comes next depends on the kind of band: any free one at
// random here; the free ones in file order (OrderedParallaxLayer); random
// runs opened by a first piece and closed by a last piece, with gaps between
// them (PseudoRandomParallaxLayer).
//
// ParallaxFactory builds the bands from their description files; the
// Scroller resets, colours and initialises them at every run start and
// updates them first in every frame. No sprite is made after construction.
#include <string>
#include <vector>

#include "base/Types.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class ParallaxLayer {
public:
    /// Pictures are built until their widths add up to at least this, pixels.
    static constexpr int MIN_COVERED_WIDTH = 4050;
    /// Free pictures wait here, world x in pixels.
    static constexpr float PARKED_X = -10000.f;
    /// Pictures stand at this y plus the band's offset y, world pixels.
    static constexpr float BASE_Y = 1350.f;
    /// Z order of the pictures on the world layer (behind the ground).
    static constexpr int Z_ORDER = -10;

    /// A band on `layer` (not owned) built from the sprite frames `levels`, which must exist
    /// and have a positive width (ParallaxFactory checks). `factorX`, `factorY`: shares of the
    /// hero's movement the band follows; `offsetY`: pixels added to BASE_Y. `name` names the
    /// band in log lines (its file).
    ParallaxLayer(eng::Node* layer, float factorX, float factorY, float offsetY,
                  const std::vector<std::string>& levels, const std::string& name = "");
    virtual ~ParallaxLayer();
    ParallaxLayer(const ParallaxLayer&) = delete;
    ParallaxLayer& operator=(const ParallaxLayer&) = delete;

    /// Before every run: every picture parked and free again, in creation order.
    virtual void reset();
    /// The picture to show next at the right end, taken out of the free ones; null for a gap.
    virtual eng::Sprite* getNextLevel();
    /// `picture` is free again.
    virtual void setLevelAvailable(eng::Sprite* picture);

    /// Right after reset, with the hero's x (pixels): lays pictures from x 0 to MIN_COVERED_WIDTH.
    void init(float x);
    /// Every frame: dt seconds; the hero's speeds `vx`, `vy` (m/s); `x` the hero's x minus the
    /// camera's offset x (pixels). The band moves along by its factor x times how far x moved
    /// since the last frame (so 1 holds it on screen, 0 in the world, whatever the speed's
    /// unit), and by its factor y times -vy × dt.
    void update(float dt, float vx, float vy, float x);
    /// One more entry at the right end: the next picture, or a gap; without a free picture,
    /// a log line and a gap.
    void displayLevel();
    /// Every picture of the band takes the colour.
    void setColor(const eng::Color3B& color);

    // --- reading ------------------------------------------------------------------
    float getSpeedFactorX() const { return speedFactorX_; }
    float getSpeedFactorY() const { return speedFactorY_; }
    float getOffsetY() const { return offsetY_; }
    float getPosition() const { return position_; }
    float getNextX() const { return nextX_; }
    int getPictureWidth() const { return pictureWidth_; }
    /// Left to right; null entries are gaps of one picture width.
    const std::vector<eng::Sprite*>& getDisplayed() const { return displayed_; }
    const std::vector<eng::Sprite*>& getFreePictures() const { return free_; }
    /// In creation order.
    const std::vector<eng::Sprite*>& getAllPictures() const { return all_; }
    /// The frame each picture of getAllPictures shows.
    const std::vector<std::string>& getPictureNames() const { return pictureNames_; }
    const std::string& getName() const { return name_; }
    /// The colour the pictures were last given (white until setColor).
    const eng::Color3B& getColor() const { return color_; }
    bool isDisplayed(const eng::Sprite* picture) const;

protected:
    /// Takes `picture` out of the free list (it must be there).
    void takeFree(eng::Sprite* picture);

    eng::Node* layer_;
    std::vector<eng::Sprite*> free_;
    std::vector<eng::Sprite*> displayed_;
    std::vector<eng::Sprite*> all_;  ///< retained; children of the layer
    std::vector<std::string> pictureNames_;
    float speedFactorX_;
    float speedFactorY_;
    float position_ = 0.f;
    float nextX_ = 0.f;
    float offsetY_;
    int pictureWidth_ = 0;
    /// The x of the last update (none since reset: the first update moves nothing).
    float lastX_ = 0.f;
    bool hasLastX_ = false;
    std::string name_;
    eng::Color3B color_ = eng::Color3B::white();
};

/// The free pictures in file order: the band repeats its names from left to right.
class OrderedParallaxLayer : public ParallaxLayer {
public:
    using ParallaxLayer::ParallaxLayer;
    eng::Sprite* getNextLevel() override;
};

/// Runs of pictures separated by gaps: a run opens with the first picture built, goes on
/// with middle pictures drawn at random and closes with the last picture built. Copies of
/// the first and last names made to fill the width count as middle pieces.
class PseudoRandomParallaxLayer : public ParallaxLayer {
public:
    /// One chance in this many that a run opens at a gap, or closes after a middle piece.
    static constexpr int RUN_CHANCE = 5;

    PseudoRandomParallaxLayer(eng::Node* layer, float factorX, float factorY, float offsetY,
                              const std::vector<std::string>& levels, const std::string& name = "");
    void reset() override;
    eng::Sprite* getNextLevel() override;
    void setLevelAvailable(eng::Sprite* picture) override;

    /// First piece, last piece and the middle pool from the pictures in creation order.
    void initRandomLevels();
    bool isLevelDisplayed(const eng::Sprite* picture) const { return isDisplayed(picture); }
    /// Whether the displayed list holds at least one picture (not only gaps).
    bool hasLevelDisplayed() const;

    eng::Sprite* getFirstPiece() const { return first_; }
    eng::Sprite* getLastPiece() const { return last_; }
    const std::vector<eng::Sprite*>& getMiddlePieces() const { return middle_; }

private:
    eng::Sprite* first_ = nullptr;
    eng::Sprite* last_ = nullptr;
    std::vector<eng::Sprite*> middle_;
};
