#include "Autoplay.h"

#include <cmath>

#include "app/Director.h"
#include "app/Game.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "player/Player.h"
#include "ui/GameOver.h"
#include "world/MapData.h"
#include "world/ScrollableLayer.h"
#include "world/Scroller.h"

namespace host {
namespace {

eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }

/// The state of the world cell holding world point p: solid, empty, or 0 when no placed chunk holds it.
int cellAt(Game& game, const eng::Vec2& p) {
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
        if (row < 0 || row >= grid->getHeight()) return MapData::BLOC_EMPTY;  // above or below: open air
        return grid->getBlocState(col, row);
    }
    return 0;
}

}  // namespace

Autoplay::Ahead Autoplay::lookAhead(Game& game, const eng::Vec2& heroPos) {
    Scroller* scroller = game.getScroller();
    if (!scroller || scroller->getActiveChunks().empty()) return Ahead::CLEAR;
    const MapData* grid = scroller->getActiveChunks().front()->getMapData();
    const float cell = grid ? (float)grid->getTileSize() - 1.f : 63.f;
    for (int i = 1; i <= LOOK_AHEAD_CELLS; ++i) {
        const float x = heroPos.x + cell * (float)i;
        // The hero stands about one cell above the ground he runs on.
        if (cellAt(game, eng::Vec2(x, heroPos.y)) == MapData::BLOC_SOLID) return Ahead::WALL;
        const int below = cellAt(game, eng::Vec2(x, heroPos.y - cell));
        const int deeper = cellAt(game, eng::Vec2(x, heroPos.y - 2.f * cell));
        if (below == MapData::BLOC_EMPTY && deeper == MapData::BLOC_EMPTY) return Ahead::HOLE;
    }
    return Ahead::CLEAR;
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
    if (firing_) {
        dispatcher()->dispatchKey(eng::KeyCode::SHIFT_LEFT, false);
        firing_ = false;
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
        bestX_ = -1e30f;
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
        // Once the screen has faded in, start again: the start button leads back to the title.
        GameOver* screen = game->getGameOverLayer();
        eng::Button* start = screen && screen->isVisible() ? screen->getStartButton() : nullptr;
        if (!start) return;
        if (++gameOverFrames_ < GAME_OVER_WAIT_FRAMES) return;
        const eng::Size size = start->getContentSize();
        tap(start->convertToWorldSpace(eng::Vec2(size.width / 2.f, size.height / 2.f)));
        gameOverFrames_ = 0;  // tapped again after another wait if the screen is still there
        return;
    }
    if (game->getState() != Game::GAME_STATE_PLAYING) {
        releaseAll();
        return;
    }

    if (!firing_) {
        dispatcher()->dispatchKey(eng::KeyCode::SHIFT_LEFT, true);
        firing_ = true;
    }
    Player* player = game->getPlayer();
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
    }
    if (jumpHeld_ && ++jumpHeldFor_ >= JUMP_HOLD_FRAMES) {
        releaseJump();
        cooldown_ = 6;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    if (!jumpHeld_ && player && lookAhead(*game, player->getPosition()) != Ahead::CLEAR) pressJump();
}

}  // namespace host
