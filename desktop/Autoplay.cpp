#include "Autoplay.h"

#include "app/Director.h"
#include "app/Game.h"
#include "input/EventDispatcher.h"

namespace host {

void Autoplay::step(int frame) {
    (void)frame;
    Game* game = Game::current();
    if (!game || !game->isRunning()) return;
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    if (game->getState() == Game::GAME_STATE_TITLE && !tapped_) {
        // The title answers taps once it is ready; keep tapping until the run starts.
        const eng::Vec2 centre(640.f, 400.f);
        dispatcher->handleTouchBegin(5, centre);
        dispatcher->handleTouchEnd(5, centre);
    }
    if (game->getState() == Game::GAME_STATE_PLAYING) tapped_ = true;
}

}  // namespace host
