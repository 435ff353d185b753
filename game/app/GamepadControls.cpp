/*
 * Turns controller events into held state (stick axes, three fire flags, a held jump) and turns
 * that state into shots once per frame. Button and axis events first register their pad through
 * onConnected, then are dropped unless the pad is the active one; a button press is what makes
 * another pad active. Jumping, pausing and the back key act at once in onButton, while firing
 * waits for updateRun, which reads what the events left behind. releaseAll is the common reset
 * when the active pad changes, goes away, or this node leaves the scene.
 */
#include "app/GamepadControls.h"

#include <cmath>
#include <vector>

#include "2d/Sprite.h"
#include "app/Director.h"
#include "app/Game.h"
#include "app/RunStats.h"
#include "events/BaseEvent.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "player/Player.h"
#include "ui/PauseLayer.h"
#include "ui/TitleLayer.h"

namespace {
// Indexes into fireHeld_, whose size of 3 in the header must grow with this list.
enum FireSource { FIRE_X = 0, FIRE_SHOULDER, FIRE_TRIGGER };
}

GamepadControls* GamepadControls::create(Game* game) {
    auto* c = new GamepadControls(game);
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

bool GamepadControls::init() {
    if (!eng::Node::init()) return false;
    listener_ = eng::EventListenerController::create();
    listener_->onConnected = [this](int id, eng::Event*) { onConnected(id); };
    listener_->onDisconnected = [this](int id, eng::Event*) { onDisconnected(id); };
    listener_->onButtonPressed = [this](int id, eng::ControllerButton b, eng::Event*) { onButton(id, b, true); };
    listener_->onButtonReleased = [this](int id, eng::ControllerButton b, eng::Event*) { onButton(id, b, false); };
    listener_->onAxisMoved = [this](int id, eng::ControllerAxis a, float v, eng::Event*) { onAxis(id, a, v); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void GamepadControls::onExit() {
    releaseAll();
    eng::Node::onExit();
}

bool GamepadControls::isRunPaused() const {
    PauseLayer* pause = game_->getPauseLayer();
    return (pause && pause->isDisplayed()) || game_->getLeaveConfirmation();
}

// The dead zone is a circle, not a limit per axis: (0.25, 0.25) has length 0.35 and passes, though
// each axis alone is below 0.3. The vector comes back unscaled, so callers can test for exactly
// (0, 0).
eng::Vec2 GamepadControls::stick(eng::ControllerAxis x, eng::ControllerAxis y) const {
    const eng::Vec2 v(axes_[(int)x], axes_[(int)y]);
    return std::sqrt(v.x * v.x + v.y * v.y) < STICK_DEAD_ZONE ? eng::Vec2() : v;
}

// Each source has its own flag, so letting go of X while the shoulder button is held does not stop
// the fire.
bool GamepadControls::isFiring() const {
    if (active_ < 0) return false;
    const eng::Vec2 aim = stick(eng::ControllerAxis::RIGHT_X, eng::ControllerAxis::RIGHT_Y);
    return aim.x != 0.f || aim.y != 0.f || fireHeld_[FIRE_X] || fireHeld_[FIRE_SHOULDER] || fireHeld_[FIRE_TRIGGER];
}

void GamepadControls::updateRun() {
    Player* player = game_->getPlayer();
    eng::Sprite* crosshair = game_->getCrosshair();
    if (!isFiring() || !player) {
        // The crosshair is the aiming finger's too: hidden only if the pad showed it.
        if (crosshairShown_ && crosshair && !game_->getAimTouch()) crosshair->setVisible(false);
        crosshairShown_ = false;
        return;
    }
    eng::Vec2 aim = stick(eng::ControllerAxis::RIGHT_X, eng::ControllerAxis::RIGHT_Y);
    // With the right stick centred, one of the buttons is firing, and the left stick lends its
    // direction.
    if (aim.x == 0.f && aim.y == 0.f) aim = stick(eng::ControllerAxis::LEFT_X, eng::ControllerAxis::LEFT_Y);
    const eng::Vec2& hero = player->getPosition();
    const eng::Vec2 gun(hero.x, hero.y + player->getGunYOffset());
    eng::Vec2 target;
    if (aim.x == 0.f && aim.y == 0.f) {
        target = eng::Vec2(gun.x + AIM_DISTANCE, gun.y);  // straight ahead, as the fire key
    } else {
        // Dividing by the length makes the aim distance independent of how far the stick is
        // pushed: (0.3, 0.4) has length 0.5 and gives an offset of (90, 120), which is 150 long.
        // The length cannot be zero here, as the branch above took that case.
        const float len = std::sqrt(aim.x * aim.x + aim.y * aim.y);
        target = eng::Vec2(gun.x + aim.x / len * AIM_DISTANCE, gun.y + aim.y / len * AIM_DISTANCE);
        if (crosshair && !game_->getAimTouch()) {
            // The crosshair is a child of Game: it takes screen points.
            crosshair->setPosition(target + game_->getWorldLayer()->getPosition());
            crosshair->setVisible(true);
            crosshairShown_ = true;
        }
    }
    player->fireGun(target);
    lastTarget_ = target;
    ++shots_;
}

// Known ids return early, which is what lets each button and axis event call this.
void GamepadControls::onConnected(int id) {
    for (int i = 0; i < connectedCount_; ++i)
        if (pads_[i] == id) return;
    if (connectedCount_ >= MAX_PADS) return;
    pads_[connectedCount_++] = id;
    if (active_ < 0) active_ = id;
}

void GamepadControls::onDisconnected(int id) {
    int at = -1;
    for (int i = 0; i < connectedCount_; ++i)
        if (pads_[i] == id) at = i;
    if (at < 0) return;
    // The last id fills the hole, so the list does not keep the order of plugging in: removing 4
    // from 4, 7, 9 leaves 9, 7.
    pads_[at] = pads_[--connectedCount_];
    if (id != active_) return;
    // No release event can be counted on from a pad that is gone, so its held input is dropped
    // before another pad takes its place.
    releaseAll();
    active_ = connectedCount_ > 0 ? pads_[0] : -1;
    // The player's hands were on that pad: the run must not go on without him.
    if (game_->getState() == Game::GAME_STATE_PLAYING && !isRunPaused()) {
        BaseEvent pause(BaseEvent::PAUSE);
        pause.dispatch();
    }
}

// The jump is ended only if the pad started it, so a jump begun by touch or key is left alone. The
// axes are zeroed too, since a stick held at that moment would otherwise keep aiming with its last
// value.
void GamepadControls::releaseAll() {
    if (jumpHeld_ && game_->getPlayer()) game_->getPlayer()->endJump();
    jumpHeld_ = false;
    for (bool& f : fireHeld_) f = false;
    for (float& a : axes_) a = 0.f;
}

// Both press and release are passed on, so a held button looks like a held key.
void GamepadControls::backKey(bool pressed) {
    if (eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher())
        d->dispatchKey(eng::KeyCode::BACK, pressed);
}

void GamepadControls::playFromTitle() {
    // The title plays on a tap anywhere once it is ready, not behind a screen over it.
    if (!game_->isBackKeyEnabled()) return;
    // The title's handler is called directly with an empty touch list and a null event, so it must
    // not rely on either.
    static const std::vector<eng::Touch*> none;
    if (TitleLayer* title = game_->getTitleLayer()) title->onTouchesEnded(none, nullptr);
}

void GamepadControls::onButton(int id, eng::ControllerButton button, bool pressed) {
    onConnected(id);  // a pad that was there before we listened
    // Only a press switches pads; a release or a stick movement on another pad does not take over.
    if (pressed && id != active_) {
        // Another pad takes over: what the old one held is let go.
        releaseAll();
        active_ = id;
    }
    if (id != active_) return;
    if (pressed) ++RunStats::get().padButtons;
    const int state = game_->getState();
    const bool playing = state == Game::GAME_STATE_PLAYING && !isRunPaused();
    switch (button) {
        case eng::ControllerButton::A:
            // Starting a jump needs a running game, but the release is honoured in any state, so a
            // jump begun before a pause still ends when the button is let go during it.
            if (pressed && playing && !jumpHeld_) {
                game_->getPlayer()->startJump();
                jumpHeld_ = true;
            } else if (!pressed && jumpHeld_) {
                game_->getPlayer()->endJump();
                jumpHeld_ = false;
            } else if (pressed && state == Game::GAME_STATE_TITLE) {
                playFromTitle();
            }
            break;
        // The fire flags follow the buttons in any state; a button still held when a pause ends
        // fires again at the next updateRun.
        case eng::ControllerButton::X: fireHeld_[FIRE_X] = pressed; break;
        case eng::ControllerButton::RIGHT_SHOULDER: fireHeld_[FIRE_SHOULDER] = pressed; break;
        case eng::ControllerButton::START:
            if (!pressed) break;
            if (state == Game::GAME_STATE_PLAYING) {
                PauseLayer* pause = game_->getPauseLayer();
                // The leave confirmation also counts as paused, but Start neither resumes nor
                // pauses while it is up.
                if (!isRunPaused()) {
                    BaseEvent event(BaseEvent::PAUSE);
                    event.dispatch();
                } else if (pause && pause->isDisplayed() && !game_->getLeaveConfirmation()) {
                    pause->resume();  // nothing while it rises already
                }
            } else if (state == Game::GAME_STATE_TITLE) {
                playFromTitle();
            }
            break;
        case eng::ControllerButton::B:
        case eng::ControllerButton::BACK: backKey(pressed); break;
        default: break;
    }
}

void GamepadControls::onAxis(int id, eng::ControllerAxis axis, float value) {
    onConnected(id);
    // The axis value is used as an array index below, hence the check at both ends.
    if (id != active_ || (int)axis < 0 || axis >= eng::ControllerAxis::COUNT) return;
    axes_[(int)axis] = value;
    // The analogue trigger becomes a button here: 0.5 does not fire, 0.51 does.
    if (axis == eng::ControllerAxis::TRIGGER_RIGHT) fireHeld_[FIRE_TRIGGER] = value > TRIGGER_FIRE;
}
