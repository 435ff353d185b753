#include "Autoplay.h"

#include <algorithm>
#include <cmath>

#include "app/Director.h"
#include "app/Game.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/PlayerData.h"
#include "input/Controller.h"
#include "input/EventDispatcher.h"
#include "physics/PhysicNode.h"
#include "player/AutoAim.h"
#include "player/Player.h"
#include "ui/BlinkingButton.h"
#include "ui/BlinkingButton.h"
#include "ui/CharacterSwitchLayer.h"
#include "ui/GameOver.h"
#include "ui/OptionLayer.h"
#include "ui/PauseLayer.h"
#include "ui/TitleLayer.h"
#include "ui/MissionView.h"
#include "ui/RewardScene.h"
#include "ui/RewardView.h"
#include "ui/RewardedVideoView.h"
#include "vehicles/Car.h"
#include "vehicles/Vehicle.h"
#include "world/MapData.h"
#include "world/ScrollableLayer.h"
#include "world/Scroller.h"

namespace host {
namespace {

eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }

/// The state of the world cell holding world point p: solid, empty, or 0 when no placed chunk holds it.
/// `centre` (if given) receives the cell's centre, world units, when a chunk holds it.
int cellAt(Game& game, const eng::Vec2& p, eng::Vec2* centre = nullptr) {
    Scroller* scroller = game.getScroller();
    if (!scroller) return 0;
    for (ScrollableLayer* chunk : scroller->getActiveChunks()) {
        MapData* grid = chunk ? chunk->getMapData() : nullptr;
        if (!grid || grid->getTileSize() < 2) continue;
        // Cell centres: x = s·col − s/2, y = s·(H − row) − T/2 from the chunk origin, s = T − 1.
        const float t = (float)grid->getTileSize();
        const float s = t - 1.f;
        const eng::Vec2 local = p - chunk->getPosition();
        const int col = (int)std::floor((local.x + s) / s);
        const int row = grid->getHeight() - (int)std::floor((local.y + t / 2.f + s / 2.f) / s);
        if (col < 0 || col >= grid->getWidth()) continue;
        if (centre)
            *centre = chunk->getPosition() + MapData::cellCentre(col, row, grid->getHeight(), grid->getTileSize());
        if (row < 0 || row >= grid->getHeight()) return MapData::BLOC_EMPTY;  // above or below: open air
        return grid->getBlocState(col, row);
    }
    return 0;
}

bool solidAt(Game& game, const eng::Vec2& p) { return cellAt(game, p) == MapData::BLOC_SOLID; }

/// The top of the solid cells stacked from the cell holding `p` upwards, world y (p.y when empty).
float stackTop(Game& game, const eng::Vec2& p) {
    eng::Vec2 centre, at = p;
    float top = p.y;
    for (int k = 0; k < 64 && cellAt(game, at, &centre) == MapData::BLOC_SOLID; ++k) {
        top = centre.y + (float)MapData::CHUNK_TILE_SIZE / 2.f;
        at = eng::Vec2(p.x, centre.y + (float)MapData::CHUNK_TILE_SIZE);
    }
    return top;
}

/// Points on the hero's outline, from his centre (world units): the front circle's front and
/// lower front, the main circle's lower front, and the head circle's front and top.
struct OutlinePoint {
    float x, y;
    bool bottom;  ///< a point he stands on (meeting a top here is a landing)
};
constexpr OutlinePoint kOutline[] = {
    {36.f, 0.f, false},  {31.f, -8.f, false}, {20.f, -16.f, true}, {16.f, -16.f, true},
    {0.f, -22.5f, true}, {16.f, 35.f, false}, {11.f, 46.f, false}, {0.f, 51.f, false},
};

}  // namespace

Autoplay::Sight Autoplay::lookAhead(Game& game, const eng::Vec2& heroPos) {
    Sight sight;
    Scroller* scroller = game.getScroller();
    if (!scroller || scroller->getActiveChunks().empty()) return sight;
    const MapData* grid = scroller->getActiveChunks().front()->getMapData();
    const float tile = grid ? (float)grid->getTileSize() : 64.f;
    const float cell = tile - 1.f;
    const float step = cell / (float)SAMPLES_PER_CELL;
    for (int i = 1; i <= LOOK_AHEAD_CELLS * SAMPLES_PER_CELL; ++i) {
        const float x = heroPos.x + step * (float)i;
        eng::Vec2 centre;
        // The hero stands about one cell above the ground he runs on.
        if (cellAt(game, eng::Vec2(x, heroPos.y), &centre) == MapData::BLOC_SOLID) {
            sight.ahead = Ahead::WALL;
        } else if (cellAt(game, eng::Vec2(x, heroPos.y - cell), &centre) == MapData::BLOC_EMPTY) {
            const bool deep = cellAt(game, eng::Vec2(x, heroPos.y - 2.f * cell)) == MapData::BLOC_EMPTY;
            sight.ahead = deep ? Ahead::HOLE : Ahead::DROP;
        } else {
            continue;
        }
        sight.distance = centre.x - tile / 2.f - heroPos.x;
        return sight;
    }
    return sight;
}

bool Autoplay::jumpModel(const Player& player, Flight& jump) {
    const PlayerData* data = Gamedata::getInstance()->getPlayerData();
    b2Body* body = player.getPhysic() ? player.getPhysic()->getBody() : nullptr;
    if (!data || !body || body->GetMass() <= 0.f) return false;
    // The jump as the game makes it, in world units: the take-off impulse (capped at the
    // jumping speed), gravity, and the push ahead of each frame up to the running speed cap.
    const float ptm = PhysicNode::PTM_RATIO;
    const float mass = body->GetMass();
    float vy = data->getJumpForce().y / mass;
    if (data->getMaxJumpingSpeed() > 0.f) vy = std::min(vy, data->getMaxJumpingSpeed());
    jump.speedY = vy * ptm;
    jump.gravity = -body->GetWorld()->GetGravity().y * ptm;
    jump.push = data->getJumpForce().x / mass * ptm;
    jump.cap = data->getMaxRunningSpeed() > 0.f ? data->getMaxRunningSpeed() * ptm : 1e9f;
    // A climb frame starts at most at the climbing speed and gets the climb push on top.
    const float climb = std::max(0.f, data->getMaxClimbingSpeed()) + data->getClimbForce().y / mass;
    jump.climbPerFrame = std::max(1.f, climb * ptm / 60.f);
    return jump.gravity > 0.f;
}

float Autoplay::flightCost(Game& game, const eng::Vec2& from, const Flight& flight, float past) {
    float vx = flight.speedX, vy = flight.speedY;
    const float dt = 1.f / 60.f;
    eng::Vec2 at = from;
    for (int frame = 0; frame < PLAN_FRAMES; ++frame) {
        vy -= flight.gravity * dt;
        const eng::Vec2 next(at.x + vx * dt, at.y + vy * dt);
        for (const OutlinePoint& p : kOutline) {
            const eng::Vec2 point(next.x + p.x, next.y + p.y);
            if (!solidAt(game, point)) continue;
            // Met moving up or down (not sideways): a top he lands on with his feet, free once past
            // `past`, or a ceiling.
            const bool vertically = !solidAt(game, eng::Vec2(point.x, at.y + p.y));
            if (vertically && vy < 0.f && p.bottom) return next.x + FRONT_OVER > past ? 0.f : SHORT_COST;
            if (vertically && vy > 0.f) return CEILING_COST;
            // A face stops him in the air. Still rising, he slides up it until he falls (only
            // then does he grab it); then he climbs what is left of it.
            float rising = 0.f, feet = next.y - BODY_BELOW;
            if (vy > FALLING_SPEED) {
                rising = (vy - FALLING_SPEED) / flight.gravity * 60.f;
                feet += (vy * vy - FALLING_SPEED * FALLING_SPEED) / (2.f * flight.gravity);
            }
            const float climb = std::max(0.f, stackTop(game, point) - feet);
            return rising + STOP_FRAMES + climb / flight.climbPerFrame;
        }
        at = next;
        vx = std::min(vx + flight.push, flight.cap);
        if (at.y < from.y - DEEPEST_LANDING) return LOST_COST;  // down a hole
    }
    return LOST_COST;
}

void Autoplay::pressJump() {
    dispatcher()->dispatchKey(eng::KeyCode::SPACE, true);
    jumpHeld_ = true;
    jumpHeldFor_ = 0;
}

void Autoplay::releaseJump() {
    dispatcher()->dispatchKey(eng::KeyCode::SPACE, false);
    jumpHeld_ = false;
}

void Autoplay::releaseAll() {
    if (jumpHeld_) releaseJump();
    fire(nullptr);
    if (firing_) {
        dispatcher()->dispatchKey(eng::KeyCode::SHIFT_LEFT, false);
        firing_ = false;
    }
}

void Autoplay::fire(const eng::Vec2* aimed) {
    if (aimed) {
        if (firing_) {
            dispatcher()->dispatchKey(eng::KeyCode::SHIFT_LEFT, false);
            firing_ = false;
        }
        if (aiming_)
            dispatcher()->handleTouchMove(AIM_TOUCH_ID, *aimed);
        else
            dispatcher()->handleTouchBegin(AIM_TOUCH_ID, *aimed);
        aimPoint_ = *aimed;
        aiming_ = true;
        return;
    }
    if (aiming_) {
        dispatcher()->handleTouchEnd(AIM_TOUCH_ID, aimPoint_);
        aiming_ = false;
    }
}

void Autoplay::tap(const eng::Vec2& at) {
    dispatcher()->handleTouchBegin(TOUCH_ID, at);
    dispatcher()->handleTouchEnd(TOUCH_ID, at);
}

void Autoplay::step(int frame) {
    Game* game = Game::current();
    if (!game || !game->isRunning()) return;

    if (game->getState() == Game::GAME_STATE_TITLE) {
        gameOverFrames_ = 0;
        sinceProgress_ = 0;
        runFrames_ = 0;
        bestX_ = -1e30f;
        playFrames_ = 0;
        pausedThisRun_ = false;
        optionsVisited_ = false;
        if (visitCharacters(*game)) return;
        // Taps before the title is ready are ignored by the game, so keep tapping now and then.
        if (frame - lastTap_ >= TAP_INTERVAL) {
            const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
            tap(eng::Vec2(visible.width / 2.f, visible.height / 2.f));
            lastTap_ = frame;
        }
        return;
    }
    if (game->getState() == Game::GAME_STATE_GAME_OVER) {
        releaseAll();
        GameOver* screen = game->getGameOverLayer();
        if (screen && screen->isVisible()) takeGameOver(*screen);
        return;
    }
    if (game->getState() != Game::GAME_STATE_PLAYING) {
        releaseAll();
        return;
    }

    if (visitPause(*game)) return;

    Player* player = game->getPlayer();
    // Fire at what the hero's aim has found (a finger on it), else straight ahead (the key).
    const AutoAim* aim = player ? player->getAutoAim() : nullptr;
    eng::Vec2 aimed;
    const bool onTarget = aim && aim->hasTarget() && game->getWorldLayer();
    if (onTarget) aimed = game->getWorldLayer()->convertToWorldSpace(aim->getTargetPos());
    const float top = eng::Director::getInstance()->getVisibleSize().height - HUD_BAND;
    if (onTarget && aimed.y < top) {
        fire(&aimed);
    } else {
        fire(nullptr);
        if (!firing_) {
            dispatcher()->dispatchKey(eng::KeyCode::SHIFT_LEFT, true);
            firing_ = true;
        }
    }
    if (player && Game::areDevKeysEnabled()) {
        const float cell = 63.f;  // one ground cell, world units
        if (player->getPositionX() > bestX_ + cell) {
            bestX_ = player->getPositionX();
            sinceProgress_ = 0;
        } else if (++sinceProgress_ >= STUCK_FRAMES) {
            eng::logInfo("autoplay: the hero has been stuck at x %.0f for %d frames; K ends the run", bestX_, STUCK_FRAMES);
            dispatcher()->dispatchKey(eng::KeyCode::K, true);
            dispatcher()->dispatchKey(eng::KeyCode::K, false);
            sinceProgress_ = 0;
            return;
        }
        if (++runFrames_ >= MAX_RUN_FRAMES) {
            eng::logInfo("autoplay: the run has lasted %d frames; K ends it so the next one starts", MAX_RUN_FRAMES);
            dispatcher()->dispatchKey(eng::KeyCode::K, true);
            dispatcher()->dispatchKey(eng::KeyCode::K, false);
            runFrames_ = 0;
            return;
        }
    }
    if (player && player->getCurrentVehicle()) {
        ride(*game, *player);
        return;
    }
    if (jumpHeld_ && ++jumpHeldFor_ >= JUMP_HOLD_FRAMES) {
        releaseJump();
        cooldown_ = 6;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    // Jumps only from the run: a jump while he climbs would stop the climb.
    // On the ground, too: a head bump under an overhang also counts as a landing in mid-air.
    if (jumpHeld_ || !player || player->getState() != Player::PLAYER_RUNNING) return;
    if (player->getPhysic()->isInTheAir()) return;
    const eng::Vec2 at = player->getPosition();
    const Sight sight = lookAhead(*game, at);
    Flight jump;
    if (sight.ahead == Ahead::CLEAR || !jumpModel(*player, jump)) return;
    const float obstacle = at.x + sight.distance;  // the wall's face or the edge, world x
    jump.speedX = player->getSpeedX() * PhysicNode::PTM_RATIO;
    // What not jumping costs: the whole wall to climb, or the run off the edge.
    float stay = LOST_COST;
    if (sight.ahead == Ahead::WALL) {
        const float climb = stackTop(*game, eng::Vec2(obstacle + 1.f, at.y)) - (at.y - BODY_BELOW);
        stay = STOP_FRAMES + std::max(0.f, climb) / jump.climbPerFrame;
    } else {
        Flight fall = jump;
        fall.speedY = 0.f;
        fall.push = 0.f;  // falling, he gets no push
        stay = flightCost(*game, eng::Vec2(obstacle, at.y), fall, obstacle);
    }
    if (stay <= 0.f) return;  // he just runs off it and lands
    // Jump at the last frame before waiting would cost more (the last one that clears it);
    // at a hole's edge in any case.
    const eng::Vec2 later(at.x + jump.speedX * (float)LATER_FRAMES / 60.f, at.y);
    const float now = flightCost(*game, at, jump, obstacle);
    const float wait = later.x >= obstacle - FRONT_OVER ? stay : flightCost(*game, later, jump, obstacle);
    const bool best = now < stay && now < wait;
    const bool atTheEdge = sight.ahead == Ahead::HOLE && sight.distance <= HOLE_JUMP_DISTANCE;
    if (best || atTheEdge) pressJump();
}

namespace {
/// The centre of a node on screen, when it and every parent are shown.
bool shownCentre(eng::Node* node, eng::Vec2& at) {
    if (!node) return false;
    for (eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const eng::Size size = node->getContentSize();
    at = node->convertToWorldSpace(eng::Vec2(size.width / 2.f, size.height / 2.f));
    return true;
}
}  // namespace

void Autoplay::takeGameOver(GameOver& screen) {
    // Each thing is done once the screen has faded in, and the next after the last one's
    // slide or scene has played out.
    if (++gameOverFrames_ < GAME_OVER_WAIT_FRAMES) return;
    gameOverFrames_ = GAME_OVER_WAIT_FRAMES - GAME_OVER_STEP_FRAMES;
    eng::Vec2 at;
    // The reward scene: smash the wall, then skip once the gift has shown.
    if (RewardScene* scene = screen.getRewardScene()) {
        if (!scene->isClaimed()) {
            const eng::Rect& wall = scene->getTouchRect();
            tap(eng::Vec2(wall.getMidX(), wall.getMidY()));
        } else if (scene->isSkipAllowed() && shownCentre(scene->getSkipButton(), at)) {
            tap(at);
        }
        return;
    }
    // A mission's coins waiting to be claimed.
    for (int slot = 0; slot < GameOver::MISSION_VIEWS; ++slot) {
        MissionView* view = screen.getMissionView(slot);
        if (!view || !view->getParent() || view->isClaimed() || !view->getClaimButton()) continue;
        if (!shownCentre(view->getClaimButton()->getButton(), at)) continue;
        tap(at);
        return;
    }
    // The gift, then a video (it plays for a while before it pays).
    for (RewardView* offer : {screen.getGiftView(), (RewardView*)screen.getVideoView()}) {
        if (!offer || !offer->getParent() || offer->isClaimed() || !offer->getButton()) continue;
        if (!shownCentre(offer->getButton()->getButton(), at)) continue;
        tap(at);
        if (offer == screen.getVideoView()) gameOverFrames_ = GAME_OVER_WAIT_FRAMES - VIDEO_WAIT_FRAMES;
        return;
    }
    // The options panel, opened and closed again (it removes itself once closed).
    for (eng::Node* child : screen.getChildren()) {
        auto* options = dynamic_cast<OptionLayer*>(child);
        if (!options) continue;
        if (shownCentre(options->getBackButton(), at)) tap(at);
        return;
    }
    if (!optionsVisited_ && shownCentre(screen.getOptionsButton(), at)) {
        tap(at);
        optionsVisited_ = true;
        return;
    }
    // Nothing left to take: start again (the start button leads back to the title).
    if (shownCentre(screen.getStartButton(), at)) {
        tap(at);
        gameOverFrames_ = 0;  // tapped again after another wait if the screen is still there
    }
}

void Autoplay::pressBack() {
    dispatcher()->dispatchKey(eng::KeyCode::BACK, true);
    dispatcher()->dispatchKey(eng::KeyCode::BACK, false);
}

void Autoplay::pressPadStart() {
    if (!padPlugged_) {
        dispatcher()->dispatchControllerConnected(PAD_ID);
        padPlugged_ = true;
    }
    dispatcher()->dispatchControllerButton(PAD_ID, eng::ControllerButton::START, true);
    dispatcher()->dispatchControllerButton(PAD_ID, eng::ControllerButton::START, false);
}

bool Autoplay::visitCharacters(Game& game) {
    TitleLayer* title = game.getTitleLayer();
    if (characterFrames_ == -2 || !title || !title->isReady()) return false;
    eng::Vec2 at;
    if (characterFrames_ == -1) {
        BlinkingButton* button = title->getCharacterButton();
        if (!button || !shownCentre(button->getButton(), at)) return false;
        tap(at);
        characterFrames_ = 0;
        return true;
    }
    CharacterSwitchLayer* row = title->getCharacterLayer();
    if (!row) {
        characterFrames_ = -2;  // closed: back to the title's own business
        return false;
    }
    ++characterFrames_;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float y = visible.height / 2.f;
    // A swipe to the next page, a finger dragged from right to left, then the back button.
    if (characterFrames_ == CHARACTER_FRAMES / 2) {
        dispatcher()->handleTouchBegin(TOUCH_ID, eng::Vec2(visible.width * 0.7f, y));
    } else if (characterFrames_ == CHARACTER_FRAMES / 2 + 1) {
        dispatcher()->handleTouchMove(TOUCH_ID, eng::Vec2(visible.width * 0.5f, y));
    } else if (characterFrames_ == CHARACTER_FRAMES / 2 + 2) {
        dispatcher()->handleTouchEnd(TOUCH_ID, eng::Vec2(visible.width * 0.3f, y));
    } else if (characterFrames_ >= 2 * CHARACTER_FRAMES && shownCentre(row->getBackButton(), at)) {
        tap(at);
        characterFrames_ = 2 * CHARACTER_FRAMES - 10;  // tapped again a little later if still open
    }
    return true;
}

bool Autoplay::visitPause(Game& game) {
    PauseLayer* pause = game.getPauseLayer();
    if (pause && pause->isDisplayed()) {
        releaseAll();
        if (++pausedFrames_ == PAUSE_FRAMES) {  // resume, as it was paused
            if (padPaused_)
                pressPadStart();
            else
                pressBack();
        }
        return true;
    }
    pausedFrames_ = 0;
    if (!pausedThisRun_ && ++playFrames_ >= PAUSE_AT_FRAME) {
        releaseAll();
        // The back key, or every other run a game controller's Start.
        padPaused_ = (runsPaused_++ % 2) == 1;
        if (padPaused_)
            pressPadStart();
        else
            pressBack();
        pausedThisRun_ = true;
        return true;
    }
    return false;
}

void Autoplay::ride(Game& game, Player& player) {
    Vehicle* vehicle = player.getCurrentVehicle();
    if (vehicle != lastVehicle_) {
        lastVehicle_ = vehicle;
        rideBestX_ = -1e30f;
        rideStill_ = 0;
        unstickFrames_ = 0;
    }
    const eng::Vec2 at = player.getPosition();
    const Sight sight = lookAhead(game, at);
    const float cell = 63.f;  // one ground cell, world units
    switch (vehicle->getType()) {
        case Vehicle::VEHICLE_JETPACK: {
            // Held while a wall is near at his height or there is no ground under him or just
            // ahead; let go to glide down once the way is clear (the jetpack's ceiling keeps him
            // low enough to see).
            const bool overHole = cellAt(game, eng::Vec2(at.x, at.y - cell)) == MapData::BLOC_EMPTY &&
                                  cellAt(game, eng::Vec2(at.x, at.y - 2.f * cell)) == MapData::BLOC_EMPTY &&
                                  cellAt(game, eng::Vec2(at.x, at.y - 3.f * cell)) != MapData::BLOC_SOLID;
            const bool wall = sight.ahead == Ahead::WALL && sight.distance < JETPACK_WALL_CELLS * cell;
            const bool hole = sight.ahead == Ahead::HOLE && sight.distance < JETPACK_HOLE_CELLS * cell;
            // Held up as well for a while once he has stopped getting ahead (wedged on a ledge).
            if (at.x > rideBestX_ + 2.f) {
                rideBestX_ = at.x;
                rideStill_ = 0;
            } else if (++rideStill_ >= JETPACK_STILL_FRAMES) {
                unstickFrames_ = JETPACK_STILL_FRAMES;
                rideStill_ = 0;
            }
            const bool unstick = unstickFrames_ > 0 && unstickFrames_-- > 0;
            const bool thrust = wall || hole || overHole || unstick;
            if (thrust && !jumpHeld_) pressJump();
            if (!thrust && jumpHeld_) releaseJump();
            return;
        }
        case Vehicle::VEHICLE_BIKE: {
            // A tap over what is ahead: a wall, or a hole at its edge.
            if (jumpHeld_) {
                releaseJump();
                return;
            }
            const bool wall = sight.ahead == Ahead::WALL && sight.distance < BIKE_JUMP_CELLS * cell;
            const bool hole = sight.ahead != Ahead::CLEAR && sight.ahead != Ahead::WALL &&
                              sight.distance < HOLE_JUMP_DISTANCE;
            if (wall || hole) pressJump();
            return;
        }
        case Vehicle::VEHICLE_CAR: {
            // A boost whenever the last has run out and a while has passed.
            if (jumpHeld_) {
                releaseJump();
                return;
            }
            const auto* car = static_cast<const Car*>(vehicle);
            if (!car->isBoosting() && ++sinceBoost_ >= CAR_BOOST_INTERVAL) {
                pressJump();
                sinceBoost_ = 0;
            }
            return;
        }
        default:
            if (jumpHeld_) releaseJump();
            return;
    }
}

}  // namespace host
