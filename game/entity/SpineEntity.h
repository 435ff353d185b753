#pragma once
// The base of every character-like object (the hero, enemies, boxes, riders,
// the title helicopter): a sprite node that draws nothing itself, carrying a
// skeleton node as its child and one circular physics body that it follows.
//
// Animation bookkeeping: the name shown on each track ("" when nothing or a
// finished one-shot), whether a one-shot has played to its end, and a
// callback per track run once when that track's animation ends.
//
// Ownership: the creator owns the entity (one reference) and the parent node
// holds another; to get rid of one, remove it from its parent, then release.
#include <box2d/box2d.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "AnimationState.h"
#include "physics/Collider.h"

namespace skel {
class SkeletonNode;
}
class PhysicNode;

class SpineEntity : public eng::Sprite, public Collider {
public:
    /// Every skeleton of the game shares this atlas.
    static constexpr const char* ATLAS_FILE = "elements.atlas";
    /// Every animation of every entity plays at this speed.
    static constexpr float ANIMATION_TIME_SCALE = 2.f;

    /// Skeleton NAME.json at `skeletonScale`, placed at the skeleton offset
    /// (pixels) inside the entity; the entity goes on `parent` at `zOrder`
    /// and at (x, y) pixels; a circle body of `bodyDiameter` pixels, category
    /// and mask MASK_ALL, fixture id 0, never turning. A null collider makes
    /// the entity report its own contacts.
    SpineEntity(const std::string& name, eng::Node* parent, b2World* world, float skeletonScale,
                int bodyDiameter, float density, float friction, float restitution, float skeletonOffsetX,
                float skeletonOffsetY, bool dynamic, float x, float y, Collider* collider, int zOrder);
    ~SpineEntity() override;

    /// Draws nothing itself (the skeleton child draws).
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform) override;
    /// Advances the skeleton by dt seconds, then follows the body. Owners call it once per frame.
    void update(float dt) override;

    // --- Collider ---------------------------------------------------------------
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override;
    /// True while the body is enabled.
    bool isCollisionActive() override;

    // --- animations -------------------------------------------------------------
    /// Shows `name` on `track`. A looping animation already shown there is not
    /// restarted; a one-shot always starts from its beginning.
    void displayAnimation(int track, const std::string& name, bool loop);
    /// The name shown on the track ("" if none).
    const std::string& getCurrentAnime(int track);
    void resetDisplayedAnime(int track);
    /// True exactly once after the one-shot last started under `name` has played
    /// to its end (or was ended by the runtime); false otherwise.
    bool hasAnimeEnded(const std::string& name);
    /// Stores (replacing) the callback run once when the track's animation ends.
    void setAnimationEndListener(int track, std::function<void()> listener);
    /// The end of a track's animation: clears its name, then runs and forgets its callback.
    void endAnime(int track);

    PhysicNode* getPhysic() const { return physic_; }
    skel::SkeletonNode* getSkeleton() const { return skeleton_; }
    void setSkeletonColor(const eng::Color3B& color);
    const eng::Vec2& getSkeletonOffset() const { return skeletonOffset_; }

protected:
    skel::SkeletonNode* skeleton_ = nullptr;  // child of this node
    PhysicNode* physic_ = nullptr;            // owned

private:
    /// Track slot, grown on first use (tracks are small numbers: 0 body, 1 arms).
    std::string& trackName(int track);

    struct OneShot {
        skel::TrackEntryHandle entry;
        bool armed = false;  ///< not yet reported by hasAnimeEnded
    };

    eng::Vec2 skeletonOffset_;
    std::vector<std::string> currentAnimations_;
    std::map<std::string, OneShot> oneShots_;
    std::vector<std::function<void()>> endListeners_;
    bool endCallbackInstalled_ = false;
    std::string noTrack_;
};
