#include "backgrounds/ParallaxLayer.h"

#include <algorithm>
#include <cstdlib>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "base/Log.h"
#include "player/PlayerCamera.h"

ParallaxLayer::ParallaxLayer(eng::Node* layer, float factorX, float factorY, float offsetY,
                             const std::vector<std::string>& levels, const std::string& name)
    : layer_(layer), speedFactorX_(factorX), speedFactorY_(factorY), offsetY_(offsetY), name_(name) {
    int covered = 0;
    while (covered < MIN_COVERED_WIDTH) {
        const int before = covered;
        for (const std::string& level : levels) {
            eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(level);
            if (!picture) continue;  // the factory checks every name; a stray one adds nothing
            picture->retain();
            pictureWidth_ = (int)picture->getContentSize().width;
            // Parked and hidden: a free picture costs the layer nothing to draw.
            picture->setPositionX(PARKED_X);
            picture->setVisible(false);
            if (layer_) layer_->addChild(picture, Z_ORDER);
            free_.push_back(picture);
            all_.push_back(picture);
            pictureNames_.push_back(level);
            covered += pictureWidth_;
        }
        // Nothing of positive width: the band could never be covered (the factory refuses it).
        if (covered <= before) break;
    }
    // Every list holds at most every picture (the displayed one also its gaps, which take no
    // more than a picture width each of the covered width): sized now, never grown in play.
    const int step = pictureWidth_ > 1 ? pictureWidth_ - 1 : 1;
    free_.reserve(all_.size());
    displayed_.reserve(all_.size() + (size_t)(MIN_COVERED_WIDTH / step) + 4);
}

ParallaxLayer::~ParallaxLayer() {
    for (eng::Sprite* picture : all_) {
        picture->removeFromParent();
        picture->release();
    }
}

void ParallaxLayer::reset() {
    position_ = 0.f;
    nextX_ = 0.f;
    hasLastX_ = false;
    for (eng::Sprite* picture : displayed_) {
        if (!picture) continue;
        picture->setPositionX(PARKED_X);
        picture->setVisible(false);
    }
    displayed_.clear();
    free_.assign(all_.begin(), all_.end());
}

void ParallaxLayer::takeFree(eng::Sprite* picture) {
    auto it = std::find(free_.begin(), free_.end(), picture);
    if (it != free_.end()) free_.erase(it);
}

bool ParallaxLayer::isDisplayed(const eng::Sprite* picture) const {
    return picture && std::find(displayed_.begin(), displayed_.end(), picture) != displayed_.end();
}

eng::Sprite* ParallaxLayer::getNextLevel() {
    if (free_.empty()) return nullptr;
    const size_t index = (size_t)lrand48() % free_.size();
    eng::Sprite* picture = free_[index];
    free_.erase(free_.begin() + (std::ptrdiff_t)index);
    return picture;
}

void ParallaxLayer::setLevelAvailable(eng::Sprite* picture) {
    if (picture) free_.push_back(picture);
}

void ParallaxLayer::init(float x) {
    position_ = x;
    // Each entry advances next x by a picture width less one: at least one pixel.
    if (pictureWidth_ <= 1) return;
    while (nextX_ < (float)MIN_COVERED_WIDTH) displayLevel();
}

void ParallaxLayer::displayLevel() {
    if (free_.empty()) {
        ENG_LOG_REPEATED_WARNING("parallax %s: no available level", name_.c_str());
    } else {
        eng::Sprite* picture = getNextLevel();
        if (picture) {
            picture->setVisible(true);
            const eng::Sprite* previous = displayed_.empty() ? nullptr : displayed_.back();
            picture->setPosition(nextX_, previous ? previous->getPositionY() : offsetY_ + BASE_Y);
        }
        displayed_.push_back(picture);
    }
    nextX_ += (float)(pictureWidth_ - 1);
}

void ParallaxLayer::update(float dt, float vx, float vy, float x) {
    (void)vx;
    // The band follows the hero's own movement in pixels: x moves with him frame by frame (the
    // camera's offset is constant). His speed is in metres a second and the title passes a
    // nominal one, so multiplying it by dt would move a band at a thirtieth of his pace.
    const float moved = hasLastX_ ? x - lastX_ : 0.f;
    lastX_ = x;
    hasLastX_ = true;
    const float dx = moved * speedFactorX_;
    const float dy = -(vy * dt) * speedFactorY_;
    position_ += dx;
    nextX_ += dx;
    for (size_t i = displayed_.size(); i-- > 0;) {
        eng::Sprite* picture = displayed_[i];
        if (!picture) continue;
        const eng::Vec2& at = picture->getPosition();
        picture->setPosition(at.x + dx, at.y + dy);
    }
    // The view has passed the leftmost entry: it goes, and one more comes at the right end.
    const PlayerCamera* camera = PlayerCamera::getInstance();
    const float offsetX = camera ? camera->getOffset().x : 0.f;
    if (x - dx - position_ > offsetX) {
        position_ = nextX_ - (float)pictureWidth_ - 1.f;
        if (!displayed_.empty()) {
            eng::Sprite* first = displayed_.front();
            if (first) {
                first->setVisible(false);
                setLevelAvailable(first);
            }
            displayed_.erase(displayed_.begin());
        }
        displayLevel();
    }
}

void ParallaxLayer::setColor(const eng::Color3B& color) {
    color_ = color;
    for (eng::Sprite* picture : all_) picture->setColor(color);
}

// --- in file order -------------------------------------------------------------------------

eng::Sprite* OrderedParallaxLayer::getNextLevel() {
    if (free_.empty()) return nullptr;
    eng::Sprite* picture = free_.front();
    free_.erase(free_.begin());
    return picture;
}

// --- random runs ---------------------------------------------------------------------------

PseudoRandomParallaxLayer::PseudoRandomParallaxLayer(eng::Node* layer, float factorX, float factorY, float offsetY,
                                                     const std::vector<std::string>& levels,
                                                     const std::string& name)
    : ParallaxLayer(layer, factorX, factorY, offsetY, levels, name) {
    middle_.reserve(all_.size());
    initRandomLevels();
}

void PseudoRandomParallaxLayer::initRandomLevels() {
    first_ = all_.empty() ? nullptr : all_.front();
    last_ = all_.size() > 1 ? all_.back() : nullptr;
    middle_.clear();
    for (size_t i = 1; i + 1 < all_.size(); ++i) middle_.push_back(all_[i]);
}

void PseudoRandomParallaxLayer::reset() {
    ParallaxLayer::reset();
    initRandomLevels();
}

bool PseudoRandomParallaxLayer::hasLevelDisplayed() const {
    for (const eng::Sprite* picture : displayed_)
        if (picture) return true;
    return false;
}

eng::Sprite* PseudoRandomParallaxLayer::getNextLevel() {
    const bool endsInPiece = !displayed_.empty() && displayed_.back() && displayed_.back() != last_;
    const bool runUnderWay = (hasLevelDisplayed() && endsInPiece) || isDisplayed(first_);
    if (runUnderWay) {
        const bool close = middle_.empty() || lrand48() % RUN_CHANCE == 1;
        if (close && last_ && !isDisplayed(last_)) {
            takeFree(last_);
            return last_;
        }
        if (middle_.empty()) return nullptr;
        const size_t index = (size_t)lrand48() % middle_.size();
        eng::Sprite* piece = middle_[index];
        middle_.erase(middle_.begin() + (std::ptrdiff_t)index);
        takeFree(piece);
        return piece;
    }
    if (first_ && lrand48() % RUN_CHANCE == 1) {
        takeFree(first_);
        return first_;
    }
    return nullptr;
}

void PseudoRandomParallaxLayer::setLevelAvailable(eng::Sprite* picture) {
    ParallaxLayer::setLevelAvailable(picture);
    if (picture && picture != first_ && picture != last_) middle_.push_back(picture);
}
