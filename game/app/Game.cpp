#include "app/Game.h"

#include <algorithm>
#include <chrono>

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "app/RandomSeed.h"
#include "app/RunStats.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "physics/ContactsListener.h"
#include "physics/PhysicWorld.h"
#include "progression/RewardsManager.h"
#include "progression/ScoreInfo.h"
#include "state/AdsInfo.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "world/TileData.h"

namespace {
Game* currentGame = nullptr;
bool devKeysEnabled = false;

/// Highest music volume of the title's fade-in.
constexpr float MUSIC_MAX_VOLUME = 0.3f;
/// Distance ahead of the hero of the point aimed at when firing straight ahead, units.
constexpr float AIM_AHEAD = 150.f;

const char* const PRELOADED_EFFECTS[] = {
    "explosion_1.WAV", "explosion_2.WAV", "die1.wav",     "die2.wav",       "die3.wav",
    "gun.wav",         "AK-47_small.wav", "gatling.wav",  "shotgun.wav",    "plop.wav",
    "die_hero.wav",    "knife_hit2.wav",  "knife_hit3.wav",
};
}  // namespace

eng::Scene* Game::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (Game* game = Game::create()) scene->addChild(game);
    return scene;
}

Game* Game::create() { return eng::createAndInit<Game>(); }

Game* Game::current() { return currentGame; }

void Game::setDevKeysEnabled(bool on) { devKeysEnabled = on; }
bool Game::areDevKeysEnabled() { return devKeysEnabled; }

Game::Game()
    : Listener({BaseEvent::PAUSE, BaseEvent::SKIN_CHANGED, BaseEvent::OVERLAY_OPENED, BaseEvent::CLOSE_LAYER}) {}

Game::~Game() {
    if (currentGame == this) currentGame = nullptr;
    if (world) world->SetContactListener(nullptr);
    delete contactsListener;
    PhysicWorld::destroy(world);
}

bool Game::init() {
    if (!eng::Layer::init()) return false;
    currentGame = this;
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();

    // 1. Back key on.
    setKeypadEnabled(true);
    backKeyEnabled = true;

    // 2. Sprite sheets.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");

    // 4. Game data and the saved autotile cache.
    Gamedata::getInstance()->init();
    if (TileData* tiles = Gamedata::getInstance()->getTileData()) tiles->loadSurroundingToTileIds();

    // 6. One seed for every random draw of the program.
    jumpTouch = nullptr;
    seedRandom();

    // 8. Physics world and its contact listener.
    world = PhysicWorld::create(b2Vec2(0.f, -50.f));
    contactsListener = new ContactsListener();
    world->SetContactListener(contactsListener);

    // 9. Crosshair.
    crosshair = eng::Sprite::createWithSpriteFrameName("crosshair.png");

    // 11. The world layer.
    worldLayer = eng::Layer::create();
    addChild(worldLayer, 0);

    // 17. Crosshair parked off screen.
    if (crosshair) {
        crosshair->setPosition(-1000.f, -1000.f);
        addChild(crosshair, 100);
    }
    aimTouch = nullptr;

    // 18. Touches and keys (keys arrive through the layer's keypad listener).
    auto* touches = eng::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesBegan(t, e); };
    touches->onTouchesMoved = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesMoved(t, e); };
    touches->onTouchesEnded = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesEnded(t, e); };
    touches->onTouchesCancelled = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesEnded(t, e); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    // 20. Per-frame update.
    scheduleUpdate();

    // 21. Rewarded-video pacing.
    GameInfo::getInstance()->getRewardedVideoAdsInfo()->reset();

    // 22. Sounds.
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.preloadBackgroundMusic("Tied_Up.wav");
    for (const char* effect : PRELOADED_EFFECTS) audio.preloadEffect(effect);

    // 23. Coins rewards not yet finished pay now (a persistent one only once).
    RewardsManager::getInstance()->collectCoinsRewards();

    // 24. Title state.
    keyboardFire = false;
    state = GAME_STATE_NONE;
    (void)visible;
    initTitle();
    return true;
}

void Game::initTitle() {
    if (state == GAME_STATE_TITLE) return;
    contactsListener->clearContacts();

    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    PlayerInfo* playerInfo = GameInfo::getInstance()->getPlayerInfo();
    audio.setBackgroundMusicVolume(0.f);
    audio.playBackgroundMusic("Tied_Up.wav", true);
    audio.setEffectsVolume(playerInfo->isSoundActive() ? 1.f : 0.f);

    updateShader();

    worldLayer->setVisible(true);
    state = GAME_STATE_TITLE;
}

void Game::updateShader() {
    // The screen shader follows the current skin's ambiance once ambiances exist.
}

void Game::initGame() {
    if (state == GAME_STATE_PLAYING) return;
    eng::log("reset");
    GameInfo::getInstance()->getScoreInfo()->resetScore();
    ++RunStats::get().runsStarted;
    state = GAME_STATE_PLAYING;
}

void Game::update(float dt) {
    switch (state) {
        case GAME_STATE_TITLE: updateTitle(dt); break;
        case GAME_STATE_PLAYING: updateGame(dt); break;
        case GAME_STATE_GAME_OVER: updateGameOver(dt); break;
        default: break;
    }
}

void Game::stepWorld(float dt) {
    const auto start = std::chrono::steady_clock::now();
    world->Step(dt, 2, 1);
    RunStats& stats = RunStats::get();
    stats.physicsMsTotal +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++stats.physicsSteps;
}

void Game::updateTitle(float dt) {
    stepWorld(dt);

    // Music fade-in.
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    if (audio.getBackgroundMusicVolume() < MUSIC_MAX_VOLUME && GameInfo::getInstance()->getPlayerInfo()->isMusicActive()) {
        float volume = std::min(audio.getBackgroundMusicVolume() + dt, MUSIC_MAX_VOLUME);
        audio.setBackgroundMusicVolume(volume);
        eng::log("music coef %f", volume);
    }

    contactsListener->update(dt);
}

void Game::updateGame(float dt) {
    GameInfo::getInstance()->getScoreInfo()->update(dt);
    stepWorld(dt);
    contactsListener->update(dt);
}

void Game::updateGameOver(float dt) {
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    if (audio.getBackgroundMusicVolume() > 0.f)
        audio.setBackgroundMusicVolume(std::max(0.f, audio.getBackgroundMusicVolume() - dt));
    stepWorld(dt);
    contactsListener->update(dt);
}

float Game::cameraLeftEdge() const { return -worldLayer->getPositionX(); }

eng::Vec2 Game::screenToWorld(const eng::Vec2& p) const { return p - worldLayer->getPosition(); }

void Game::notify(BaseEvent& event) {
    switch (event.getType()) {
        case BaseEvent::PAUSE:
            break;
        case BaseEvent::OVERLAY_OPENED:
            backKeyEnabled = false;
            break;
        case BaseEvent::CLOSE_LAYER:
            leaveConfirmation = nullptr;
            backKeyEnabled = true;
            break;
        case BaseEvent::SKIN_CHANGED:
            state = GAME_STATE_NONE;
            initTitle();
            break;
        default:
            break;
    }
}

void Game::touchEvent(eng::Ref*, int) {}

void Game::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (state != GAME_STATE_PLAYING) return;
    const int scheme = Gamedata::getInstance()->getGameplayData()->getGameplayType();
    const float halfWidth = eng::Director::getInstance()->getVisibleSize().width / 2.f;
    for (eng::Touch* touch : touches) {
        switch (scheme) {
            case GAMEPLAY_JUMP_BUTTON:
                aimTouch = touch;
                break;
            case GAMEPLAY_SPLIT_AHEAD:
            case GAMEPLAY_SPLIT_STICK:
                if (touch->getLocation().x > halfWidth) {
                    aimTouch = touch;
                    stickCentre = touch->getLocation() - eng::Vec2(200.f, 0.f);
                } else {
                    jumpTouch = touch;
                }
                break;
            default:
                break;
        }
    }
}

void Game::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (state != GAME_STATE_PLAYING) return;
    const int scheme = Gamedata::getInstance()->getGameplayData()->getGameplayType();
    const float halfWidth = eng::Director::getInstance()->getVisibleSize().width / 2.f;
    for (eng::Touch* touch : touches) {
        switch (scheme) {
            case GAMEPLAY_JUMP_BUTTON: aimTouch = touch; break;
            case GAMEPLAY_TOUCH_CIRCLE: if (aimTouch) aimTouch = touch; break;
            case GAMEPLAY_SPLIT_AHEAD: aimTouch = touch->getLocation().x > halfWidth ? touch : nullptr; break;
            default: break;
        }
    }
}

void Game::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event*) {
    for (eng::Touch* touch : touches) {
        const eng::Vec2 start = touch->getStartLocation();
        if (aimTouch && aimTouch->getStartLocation() == start) {
            aimTouch = nullptr;
        } else if (jumpTouch && jumpTouch->getStartLocation() == start) {
            jumpTouch = nullptr;
        }
    }
}

void Game::onKeyPressed(eng::KeyCode code, eng::Event*) {
    if (code == eng::KeyCode::SHIFT_LEFT || code == eng::KeyCode::SHIFT_RIGHT) keyboardFire = true;
}

void Game::onKeyReleased(eng::KeyCode code, eng::Event*) {
    switch (code) {
        case eng::KeyCode::SHIFT_LEFT:
        case eng::KeyCode::SHIFT_RIGHT: keyboardFire = false; break;
        case eng::KeyCode::D: {
            eng::Director* director = eng::Director::getInstance();
            director->setDisplayStats(!director->isDisplayStats());
            break;
        }
        default: break;
    }
}
