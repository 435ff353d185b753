#pragma once
// The helicopter of the title screen. The hero hangs from its ladder during
// the demo run; when the run starts it flies away to the right, leaving him
// to drop into the level, and parks itself once the camera no longer sees it.
// It collides with nothing (category none, mask vehicles) and reports no contact.
// It lives with the title screen that flies it (not with the vehicles the hero
// rides): it follows the hero and asks the camera when it has left the screen.
//
// Following (after reset) -> leaving (after leaveScreen) -> parked (body off,
// skeleton hidden) -> following again at the next reset.
#include <box2d/box2d.h>

#include "base/Types.h"
#include "entity/SpineEntity.h"

class Player;

class TitleCopter : public SpineEntity {
public:
    /// Horizontal speed cap of the flight away, m/s.
    static constexpr float MAX_LEAVE_SPEED = 20.f;
    /// Impulse given every frame of the flight away.
    static constexpr float LEAVE_IMPULSE_X = 1000.f;
    static constexpr float LEAVE_IMPULSE_Y = 2.f;
    /// Where it sits relative to the hanging hero, pixels.
    static constexpr float PLAYER_OFFSET_X = -2.f;

    TitleCopter(eng::Node* parent, b2World* world);

    /// Hangs `player` from it again: body on and still, skeleton shown, the "loop" animation.
    void reset(Player* player);
    /// Stops following and flies off with the "out" animation.
    void leaveScreen();
    void update(float dt) override;

    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override { return COLLISION_VEHICLE; }
    bool isCollisionActive() override { return false; }

    Player* getFollowedPlayer() const { return player_; }
    /// Margins around its position for the camera's visibility test, pixels.
    const eng::Rect& getVisibilityRect() const { return visibilityRect_; }

private:
    Player* player_ = nullptr;
    eng::Rect visibilityRect_{0.f, 0.f, 500.f, 200.f};
};
