#include "effects/SkeletonExplosion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "2d/Node.h"
#include "Atlas.h"
#include "Skeleton.h"
#include "SkeletonNode.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "effects/SkeletonParticle.h"

namespace {

/// The piece a slot shows now, when it is worth throwing: a region attachment with a
/// picture the renderer draws (a region with a texture, not fully transparent), wider
/// and taller than the minimum.
const skel::RegionAttachment* pieceOf(const skel::Skeleton& skeleton, const skel::Slot& slot) {
    const skel::RegionAttachment* a = slot.getAttachment();
    if (!a || !a->region || !a->region->texture) return nullptr;
    if (!(a->width > SkeletonExplosion::MIN_PIECE_SIZE) || !(a->height > SkeletonExplosion::MIN_PIECE_SIZE))
        return nullptr;
    if (skeleton.getColor().a * slot.getColor().a * a->color.a <= 0.f) return nullptr;
    return a;
}

const char* nameOf(const skel::Skeleton* skeleton) {
    return skeleton ? skeleton->getData().name.c_str() : "(none)";
}

}  // namespace

SkeletonExplosion::SkeletonExplosion(eng::Node* layer, b2World* world, int count)
    : PhysicParticleSystem(layer, world, count) {
    init();
}

SkeletonExplosion::~SkeletonExplosion() = default;

PhysicParticle* SkeletonExplosion::createParticle() {
    return new SkeletonParticle(SkeletonParticle::LIFE_TIME, layer_, world_);
}

const skel::Slot* SkeletonExplosion::getCandidate(int i) const {
    return i >= 0 && i < candidateCount_ ? candidates_[static_cast<std::size_t>(i)] : nullptr;
}

SkeletonParticle* SkeletonExplosion::getPiece(int i) const {
    const auto& all = getParticles();
    return i >= 0 && static_cast<std::size_t>(i) < all.size() ? static_cast<SkeletonParticle*>(all[i]) : nullptr;
}

void SkeletonExplosion::setSkeleton(skel::Skeleton* skeleton, skel::SkeletonNode* renderer, bool collideWithGround) {
    skeleton_ = skeleton;
    renderer_ = renderer;
    collideWithGround_ = collideWithGround;
    candidateCount_ = 0;
    listed_ = 0;
    if (!skeleton) return;
    for (const skel::Slot* slot : skeleton->getDrawOrder()) {
        if (!slot || !pieceOf(*skeleton, *slot)) continue;
        if (candidateCount_ == MAX_CANDIDATES) {
            ENG_LOG_REPEATED_WARNING("skeleton explosion: '%s' shows more than %d pieces; the front ones stay",
                                     nameOf(skeleton), MAX_CANDIDATES);
            break;
        }
        candidates_[static_cast<std::size_t>(candidateCount_++)] = slot;
    }
    listed_ = candidateCount_;
}

bool SkeletonExplosion::start(float x, float y, float width, float height, int n) {
    ++bursts_;
    if (candidateCount_ == 0) {
        // Nothing to throw: better no piece than pieces without their picture. A skeleton
        // that showed none is bad data; a list a start has used up is not.
        if (listed_ == 0)
            ENG_LOG_REPEATED_WARNING("skeleton explosion: '%s' shows no piece larger than %g x %g to burst into",
                                     nameOf(skeleton_), (double)MIN_PIECE_SIZE, (double)MIN_PIECE_SIZE);
        return false;
    }
    launched_ = 0;
    if (!PhysicParticleSystem::start(x, y, width, height, std::min(n, candidateCount_))) return false;
    RunStats::get().burstPieces += launched_;
    return launched_ > 0;
}

void SkeletonExplosion::beforeSpawn(PhysicParticle* particle) {
    auto* piece = static_cast<SkeletonParticle*>(particle);
    piece->setShootAngle(angle_);
    piece->setCollideWithGround(collideWithGround_);
    ++launched_;
    if (candidateCount_ == 0 || !skeleton_) {
        piece->clearPicture();
        return;
    }
    // A listed piece at random, struck off the list so this burst never throws it twice.
    const int pick = static_cast<int>(lrand48() % candidateCount_);
    const skel::Slot& slot = *candidates_[static_cast<std::size_t>(pick)];
    std::copy(candidates_.begin() + pick + 1, candidates_.begin() + candidateCount_, candidates_.begin() + pick);
    --candidateCount_;

    const skel::RegionAttachment* a = pieceOf(*skeleton_, slot);
    if (!a) {  // the slot changed its attachment since setSkeleton
        piece->clearPicture();
        return;
    }
    const skel::AtlasRegion& region = *a->region;
    const eng::Color4F& sc = skeleton_->getColor();
    const eng::Color4F& c = slot.getColor();
    const eng::Color4F& ac = a->color;
    const eng::Color4F tint(sc.r * c.r * ac.r, sc.g * c.g * ac.g, sc.b * c.b * ac.b, sc.a * c.a * ac.a);
    piece->setPicture(region, renderer_ ? renderer_->getBlendFunc() : eng::BlendFunc::alphaPremultiplied(), tint);

    // The pose the piece had on screen, on the pieces' layer: the corners the renderer
    // draws (bottom-left, bottom-right, top-left, top-right), through the bone, the
    // skeleton's node and back into the layer.
    if (!renderer_ || renderer_->getSkeleton() != skeleton_ || !layer_) return;
    skeleton_->updateWorldTransform();
    const eng::AffineTransform toLayer = layer_->getWorldToNodeTransform()
                                             .concat(renderer_->getNodeToWorldTransform())
                                             .concat(slot.getBone().getWorldTransform());
    const eng::Vec2 bl = toLayer.apply(a->corners[0]);
    const eng::Vec2 br = toLayer.apply(a->corners[1]);
    const eng::Vec2 tl = toLayer.apply(a->corners[2]);
    const eng::Vec2 tr = toLayer.apply(a->corners[3]);
    const eng::Vec2 alongX(br.x - bl.x, br.y - bl.y);  // the picture's bottom edge
    const eng::Vec2 alongY(tl.x - bl.x, tl.y - bl.y);  // its left edge
    const float shownWidth = std::hypot(alongX.x, alongX.y);
    const float shownHeight = std::hypot(alongY.x, alongY.y);
    if (!(shownWidth >= 1.f) || !(shownHeight >= 1.f)) return;  // squashed flat: the rectangle instead
    const float scaleX = shownWidth / static_cast<float>(region.width);
    float scaleY = shownHeight / static_cast<float>(region.height);
    // A mirrored skeleton (turned to face the other way) shows its pieces mirrored.
    if (alongX.x * alongY.y - alongX.y * alongY.x < 0.f) scaleY = -scaleY;
    const eng::Vec2 centre((bl.x + tr.x) * 0.5f, (bl.y + tr.y) * 0.5f);
    piece->setPose(centre, std::atan2(alongX.y, alongX.x), scaleX, scaleY);
}
