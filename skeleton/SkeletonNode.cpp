/*
 * Forwards playback, skin and lookup calls to a Skeleton, which holds the pose, and an
 * AnimationState, which holds the tracks, and turns the pose into textured quads. Both objects are
 * built together in init from one shared SkeletonData; an empty node has neither, so the methods
 * test the pointer before using it. Per frame, update advances the tracks and writes their values
 * into the skeleton, then draw recomputes the world transforms and submits the quads. Bone changes
 * made between those two calls therefore still reach the screen.
 */
#include "SkeletonNode.h"

#include <algorithm>
#include <cfloat>

#include "Atlas.h"
#include "SkeletonDataCache.h"
#include "SkeletonData.h"
#include "app/Director.h"
#include "base/Log.h"

namespace skel {

namespace {
// getSkinName returns a reference, so the "no skin" answer needs a string that outlives the call.
const std::string kNoName;

// Clamps first, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and anything above 1 gives
// 255 instead of wrapping round.
uint8_t toByte(float v) { return (uint8_t)(eng::clampf(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

SkeletonNode* SkeletonNode::create(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    return eng::createAndInit<SkeletonNode>(jsonFile, atlasFile, scale);
}

SkeletonNode* SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
    return eng::createAndInit<SkeletonNode>(std::move(data));
}

SkeletonNode::~SkeletonNode() = default;

bool SkeletonNode::init(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    return init(SkeletonDataCache::getInstance().getSkeletonData(jsonFile, atlasFile, scale));
}

// Null data still counts as success, which is what keeps create from failing on bad files.
// Skeleton and state are set together or not at all; update relies on this when it tests only
// state_ and then dereferences skeleton_.
bool SkeletonNode::init(std::shared_ptr<const SkeletonData> data) {
    if (!eng::Node::init()) return false;
    if (!data) return true;  // an empty node: the loader has already said why
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(data);
    // World transforms are computed here so that getSkeletonBounds, which does not refresh them
    // itself, can be called before the first draw.
    skeleton_->updateWorldTransform();
    return true;
}

TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    if (!state_) return nullptr;
    return state_->setAnimation(track, name, loop);
}

TrackEntry* SkeletonNode::getCurrent(int track) const { return state_ ? state_->getCurrent(track) : nullptr; }

void SkeletonNode::clearTrack(int track) {
    if (state_) state_->clearTrack(track);
}

void SkeletonNode::clearTracks() {
    if (state_) state_->clearTracks();
}

void SkeletonNode::setTimeScale(float s) {
    if (state_) state_->setTimeScale(s);
}

float SkeletonNode::getTimeScale() const { return state_ ? state_->getTimeScale() : 1.f; }

void SkeletonNode::setEndListener(TrackEndListener listener) {
    if (state_) state_->setEndListener(std::move(listener));
}

bool SkeletonNode::hasAnimation(const std::string& name) const {
    return skeleton_ && skeleton_->getData().findAnimation(name) != nullptr;
}

void SkeletonNode::update(float dt) {
    if (!state_) return;
    // The tracks must move before they are applied; the other way round the pose would lag one
    // step behind the track times.
    state_->update(dt);
    state_->apply(*skeleton_);
}

bool SkeletonNode::setSkin(const std::string& name) {
    if (!skeleton_) return false;
    if (skeleton_->setSkin(name)) return true;
    eng::logWarning("skeleton: skin '%s' not found in '%s'", name.c_str(), skeleton_->getData().name.c_str());
    return false;
}

const std::string& SkeletonNode::getSkinName() const {
    return (skeleton_ && skeleton_->getSkin()) ? skeleton_->getSkin()->name : kNoName;
}

Bone* SkeletonNode::findBone(const std::string& name) const { return skeleton_ ? skeleton_->findBone(name) : nullptr; }

Slot* SkeletonNode::findSlot(const std::string& name) const { return skeleton_ ? skeleton_->findSlot(name) : nullptr; }

void SkeletonNode::setSkeletonColor(const eng::Color4F& c) {
    if (skeleton_) skeleton_->setColor(c);
}

const AtlasRegion* SkeletonNode::findRegion(const std::string& name) const {
    // The atlas pointer of loaded data is tested as well, so data without an atlas finds no
    // region.
    if (!skeleton_ || !skeleton_->getData().atlas) return nullptr;
    return skeleton_->getData().atlas->findRegion(name);
}

eng::AffineTransform SkeletonNode::getSlotToNodeTransform(const Slot& slot) const {
    return skeleton_ ? skeleton_->getAttachmentTransform(slot) : eng::AffineTransform::identity();
}

eng::AffineTransform SkeletonNode::getSlotToWorldTransform(const Slot& slot) const {
    // The right-hand transform acts first: a point goes from slot to node space, then from node to
    // world space.
    return getNodeToWorldTransform().concat(getSlotToNodeTransform(slot));
}

eng::Rect SkeletonNode::getSkeletonBounds() const {
    if (!skeleton_) return {};
    // The box starts inside out, so the first corner sets all four limits. Corners spanning (10,
    // 20) to (50, 80) end as origin (10, 20), size 40 × 60.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const Slot* slot : skeleton_->getDrawOrder()) {
        const RegionAttachment* a = slot->getAttachment();
        if (!a) continue;
        const eng::AffineTransform& bw = slot->getBone().getWorldTransform();
        // All four corners are needed because a rotated bone can make any of them the outermost.
        // Colour and texture play no part here, unlike in draw.
        for (const eng::Vec2& c : a->corners) {
            eng::Vec2 p = bw.apply(c);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    // Still inside out means that no slot had an attachment.
    if (minX > maxX) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

void SkeletonNode::draw(eng::Renderer& renderer, const eng::AffineTransform& transform) {
    // Reset before the early return, so an empty node reports 0 quads.
    lastQuads_ = 0;
    if (!skeleton_) return;
    skeleton_->updateWorldTransform();
    const eng::Color4F& sc = skeleton_->getColor();
    float nr = displayedColor_.r / 255.f, ng = displayedColor_.g / 255.f, nb = displayedColor_.b / 255.f;
    float na = displayedOpacity_ / 255.f;
    for (const Slot* slot : skeleton_->getDrawOrder()) {
        const RegionAttachment* a = slot->getAttachment();
        if (!a || !a->region || !a->region->texture) continue;
        const eng::Color4F& c = slot->getColor();
        const eng::Color4F& ac = a->color;
        // Skeleton, slot, attachment and node opacity multiply: two halves and two ones give 0.25,
        // stored as byte 64. A zero in any of them skips the quad.
        float alpha = sc.a * c.a * ac.a * na;
        if (alpha <= 0.f) continue;
        eng::Color4B color(toByte(sc.r * c.r * ac.r * nr), toByte(sc.g * c.g * ac.g * ng),
                           toByte(sc.b * c.b * ac.b * nb), toByte(alpha));
        eng::AffineTransform m = transform.concat(slot->getBone().getWorldTransform());
        const AtlasRegion& r = *a->region;
        eng::Quad q;
        eng::Vertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
        // Corner choices in the order of v: bottom left, bottom right, top left, top right. The
        // attachment's corners must use this order too, or the picture would be twisted; cy is 1
        // for the bottom pair.
        static const int cx[4] = {0, 1, 0, 1}, cy[4] = {1, 1, 0, 0};
        for (int i = 0; i < 4; ++i) {
            v[i]->pos = m.apply(a->corners[i]);
            v[i]->color = color;
            r.cornerUV(cx[i], cy[i], v[i]->u, v[i]->v);
        }
        if (!renderer.isQuadVisible(q)) continue;  // off screen
        renderer.addQuad(r.texture, nullptr, blend_, q);
        // Counts only submitted quads; those culled above are left out.
        ++lastQuads_;
    }
}

// --- viewer -----------------------------------------------------------------------------------

SkeletonNode* makeViewerNode(const std::string& name, const std::string& animation) {
    bool intro = name == "skeleton";
    // Robots are built at 0.2 in the game, everything else on the shared atlas at 0.1.
    float scale = intro ? 1.f : (name.rfind("robot", 0) == 0 ? 0.2f : 0.1f);
    SkeletonNode* node = SkeletonNode::create(name + ".json", intro ? "skeleton.atlas" : "elements.atlas", scale);
    // An empty node is returned unscheduled, before getData is dereferenced.
    if (!node->hasData()) return node;
    const SkeletonData& data = *node->getData();
    std::string anim = animation;
    if (anim.empty() || !data.findAnimation(anim)) {
        if (!anim.empty()) eng::logWarning("skeleton viewer: '%s' has no animation '%s'", name.c_str(), anim.c_str());
        anim = data.animations.empty() ? std::string() : data.animations.front().name;
    }
    if (!anim.empty()) node->setAnimation(0, anim, true);
    // A zero step leaves the track at its start but already writes its pose into the skeleton.
    node->update(0.f);
    // The intro is made for the centre of the screen; anything else is enlarged and its
    // setup-pose box centred there.
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::Vec2 centre(visible.width * 0.5f, visible.height * 0.5f);
    node->setPosition(centre);
    if (!intro) {
        eng::Rect b = node->getSkeletonBounds();
        // A flat or empty box keeps scale 1, which also avoids dividing by zero.
        if (b.size.height > 1.f) {
            // Scales the box to 360 units high: a height of 90 gives s = 4. A box middle at x = 10
            // then lies 40 units from the node's origin, so the node moves 40 left of the centre
            // to compensate.
            float s = 360.f / b.size.height;
            node->setScale(s);
            node->setPosition(centre.x - b.getMidX() * s, centre.y - b.getMidY() * s);
        }
    }
    node->scheduleUpdate();
    return node;
}

}  // namespace skel
