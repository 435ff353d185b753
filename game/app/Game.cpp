#include "app/Game.h"

#include <algorithm>
#include <chrono>

#include "2d/Button.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "app/GamepadControls.h"
#include "app/GameSounds.h"
#include "app/RandomSeed.h"
#include "app/RunStats.h"
#include "audio/AudioEngine.h"
#include "backgrounds/AmbiantManager.h"
#include "backgrounds/ShaderLayer.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "data/PlayerData.h"
#include "data/WeaponDescriptor.h"
#include "effects/Blood.h"
#include "effects/FrameFreeze.h"
#include "effects/ReducedFlash.h"
#include "effects/WhiteFlash.h"
#include "enemies/EnnemisPool.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "io/KeyValueStore.h"
#include "physics/ContactsListener.h"
#include "platform/LeaderboardManager.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "player/Player.h"
#include "player/PlayerCamera.h"
#include "progression/MissionsManager.h"
#include "progression/RewardsManager.h"
#include "progression/ScoreInfo.h"
#include "progression/StatsManager.h"
#include "state/AdsInfo.h"
#include "state/GameInfo.h"
#include "state/KeyMap.h"
#include "state/PlayerInfo.h"
#include "ui/GameOver.h"
#include "ui/GradientSprite.h"
#include "ui/InGameLayer.h"
#include "ui/LeaveConfirmationLayer.h"
#include "ui/PauseLayer.h"
#include "ui/TitleLayer.h"
#include "vehicles/VehiclesPool.h"
#include "weapons/BulletsPool.h"
#include "world/Scroller.h"
#include "world/TileData.h"

namespace {
Game* currentGame = nullptr;
bool devKeysEnabled = false;

/// Highest music volume of the title's fade-in.
constexpr float MUSIC_MAX_VOLUME = 0.3f;

/// Sizes the background gradient to the visible area: as wide, half again as
/// tall and centred on it. The window can change shape at any time, and a
/// taller one would otherwise show no sky at its top.
void fitBackground(GradientSprite* background) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Size size(visible.width, visible.height * 1.5f);
    if (background->getTextureRect().size == size) return;
    background->setTextureRect(eng::Rect(0.f, 0.f, size.width, size.height));
    background->setPosition(eng::Vec2(visible.width / 2.f, visible.height / 2.f));
}
/// Distance ahead of the hero of the point aimed at when firing straight ahead, units.
constexpr float AIM_AHEAD = 150.f;
/// The title's demo streams the world as if the hero ran at this speed (m/s).
constexpr float DEMO_STREAM_SPEED_X = 50.f;
/// Blood drops shared by the whole world.
constexpr int BLOOD_DROPS = 70;
/// The jump button of the first control scheme: its scale and its margin from the lower-left corner.
constexpr float JUMP_BUTTON_SCALE = 0.3f;
constexpr float JUMP_BUTTON_MARGIN = 10.f;
/// The fourth scheme's stick centre lies this far left of where the aiming finger came down, units.
constexpr float STICK_CENTRE_OFFSET = 200.f;
/// The fourth scheme's stick aims along the finger's offset only beyond this distance from its centre.
constexpr float STICK_DEAD_ZONE = 50.f;

/// The touch scheme of the game data; the jump button when the data has no gameplay section.
int gameplayType() {
    const GameplayData* data = Gamedata::getInstance()->getGameplayData();
    return data ? data->getGameplayType() : Game::GAMEPLAY_JUMP_BUTTON;
}

/// Points around the hero where a touch of the second scheme means jump (0 without data).
float touchCircleRadius() {
    const GameplayData* data = Gamedata::getInstance()->getGameplayData();
    return data ? (float)data->getTouchCircleRadius() : 0.f;
}

/// Whether `name` is one of the effects the code plays (preloaded in any case).
bool isCodeEffect(const std::string& name) {
    for (const char* effect : GameSounds::EFFECTS)
        if (name == effect) return true;
    return false;
}
}  // namespace

void Game::preloadSounds() {
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.preloadBackgroundMusic(GameSounds::MUSIC);
    for (const char* effect : GameSounds::EFFECTS) audio.preloadEffect(effect);
    // The weapons' own sounds come from the game data.
    if (const PlayerData* data = Gamedata::getInstance()->getPlayerData())
        for (const WeaponDescriptor& weapon : data->getWeapons())
            if (!weapon.getSoundName().empty() && !isCodeEffect(weapon.getSoundName()))
                audio.preloadEffect(weapon.getSoundName());
}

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
    // Everything holding bodies goes before the world.
    if (titleLayer) titleLayer->destroyCopter();
    if (camera) {
        if (worldLayer) worldLayer->stopAction(camera);
        camera->release();
        camera = nullptr;
    }
    delete scroller;
    scroller = nullptr;
    if (player) {
        player->removeFromParent();
        player->release();
        player = nullptr;
    }
    delete vehiclesPool;
    delete bulletsPool;
    delete whiteFlash;
    delete frameFreeze;
    delete blood;
    delete ennemisPool;
    if (world) world->SetContactListener(nullptr);
    delete contactsListener;
    PhysicWorld::destroy(world);
}

bool Game::init() {
    if (!eng::Layer::init()) return false;
    currentGame = this;
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();

    // 1. Back key on; the leaderboard service signs in.
    setKeypadEnabled(true);
    backKeyEnabled = true;
    LeaderboardManager::getInstance()->signIn();

    // 2. Sprite sheets.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");

    // 3. The title screen; its tap starts the run.
    titleLayer = TitleLayer::create();
    titleLayer->setPlayCallback([this] { initGame(); });
    addChild(titleLayer, 100);

    // 4. Game data and the saved autotile cache.
    Gamedata::getInstance()->init();
    if (TileData* tiles = Gamedata::getInstance()->getTileData()) tiles->loadSurroundingToTileIds();

    // 5. The game-over screen, hidden until a run ends; its start button brings the title back.
    gameOverLayer = GameOver::create();
    gameOverLayer->setCallback([this] { initTitle(); });
    addChild(gameOverLayer, 100);

    // 6. One seed for every random draw of the program.
    jumpTouch = nullptr;
    seedRandom();

    // 7. The missions and the statistics kept from earlier runs; every kind exists
    // from now on, so counting in play never creates one.
    MissionsManager::getInstance()->loadMissions();
    StatsManager* stats = StatsManager::getInstance();
    stats->loadStats();
    for (int type = Stat::STAT_KILL_ENNEMIS; type <= Stat::STAT_DESTROY_TILE; ++type) stats->getStat(type);

    // 8. Physics world and its contact listener.
    world = PhysicWorld::create(b2Vec2(0.f, -50.f));
    contactsListener = new ContactsListener();
    world->SetContactListener(contactsListener);

    // 9. Crosshair.
    crosshair = eng::Sprite::createWithSpriteFrameName("crosshair.png");

    // 10. The background gradient, half again as tall as the screen.
    background = GradientSprite::create();
    background->setTextureRect(eng::Rect(0.f, 0.f, visible.width, visible.height * 1.5f));

    // 11. The sky behind the world layer, both in the shader layer, which draws them
    // through the current ambiance's screen shader when it has one.
    shaderLayer = ShaderLayer::create();
    worldLayer = eng::Layer::create();
    shaderLayer->addChild(background, -100);
    shaderLayer->addChild(worldLayer, 0);
    addChild(shaderLayer, 0);

    // 12. What lives in the world: projectiles, enemies, blood, the vehicles, the flash and the hit stop, the hero.
    bulletsPool = new BulletsPool(worldLayer, world);
    ennemisPool = new EnnemisPool();
    blood = new Blood(worldLayer, world, BLOOD_DROPS);
    // The flash draws in screen space, over every layer; the player's comfort setting decides
    // whether it shows at all.
    ReducedFlash::load();
    KeyMap::getInstance().load();
    whiteFlash = new WhiteFlash(this);
    frameFreeze = new FrameFreeze();
    vehiclesPool = new VehiclesPool(worldLayer, world);
    player = new Player(worldLayer, world, blood, vehiclesPool, ennemisPool, bulletsPool);

    // 13. The camera moves the world layer after the hero.
    camera = PlayerCamera::create(static_cast<eng::Node*>(player));
    camera->retain();  // kept for the life of the scene, not only while the action runs
    camera->setOffset();
    worldLayer->runAction(camera);

    // 14. The jump button of the first control scheme, 10 units from the lower-left corner.
    if (gameplayType() == GAMEPLAY_JUMP_BUTTON) {
        jumpButton = eng::Button::create("bt_jump.png", "bt_jump.png", "", eng::TextureResType::PLIST);
        if (jumpButton) {
            jumpButton->setScale(JUMP_BUTTON_SCALE);
            jumpButton->setTouchEnabled(true);
            const eng::Size size = jumpButton->getContentSize() * JUMP_BUTTON_SCALE;
            jumpButton->setPosition(
                eng::Vec2(JUMP_BUTTON_MARGIN + size.width / 2.f, JUMP_BUTTON_MARGIN + size.height / 2.f));
            jumpButton->addTouchEventListener(
                [this](eng::Ref* sender, eng::Button::TouchEventType type) { touchEvent(sender, (int)type); });
            addChild(jumpButton, 0);
            // The title's jump hint points at the button, and its character button keeps clear of it.
            titleLayer->setJumpButtonBox(jumpButton->getBoundingBox());
        }
    }

    // 15. The background centred on the screen.
    background->setPosition(eng::Vec2(visible.width / 2.f, visible.height / 2.f));

    // 16. The endless world.
    scroller = new Scroller(worldLayer, world, player, blood, ennemisPool, bulletsPool);

    // 17. Crosshair parked off screen, hidden until a touch aims.
    if (crosshair) {
        crosshair->setPosition(-1000.f, -1000.f);
        crosshair->setVisible(false);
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

    // 19. The HUD, hidden until a run starts.
    inGameLayer = InGameLayer::create();
    addChild(inGameLayer, 100);
    // The pause screen, empty until a run is paused, above the HUD.
    pauseLayer = PauseLayer::create();
    addChild(pauseLayer, 200);

    // Game controllers play beside touches and keys.
    gamepad = GamepadControls::create(this);
    addChild(gamepad);

    // 20. Per-frame update.
    scheduleUpdate();

    // 21. Rewarded-video pacing.
    GameInfo::getInstance()->getRewardedVideoAdsInfo()->reset();

    // 22. Every sound the game can play, so none loads during a run.
    preloadSounds();

    // 23. Coins rewards not yet finished pay now (a persistent one only once).
    RewardsManager::getInstance()->collectCoinsRewards();

    // 24. Title state.
    keyboardFire = false;
    state = GAME_STATE_NONE;
    initTitle();
    return true;
}

void Game::initTitle() {
    if (state == GAME_STATE_TITLE) return;
    contactsListener->clearContacts();

    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    PlayerInfo* playerInfo = GameInfo::getInstance()->getPlayerInfo();
    audio.setBackgroundMusicVolume(0.f);
    audio.playBackgroundMusic(GameSounds::MUSIC, true);
    audio.setEffectsVolume(playerInfo->isSoundActive() ? 1.f : 0.f);

    updateShader();
    // The sky behind the world in the colours of the ambiance just drawn.
    const Ambiant* ambiance = AmbiantManager::getInstance()->getCurrentAmbiant();
    background->setBottomLeftColor(ambiance->getBgColorBL());
    background->setBottomRightColor(ambiance->getBgColorBR());
    background->setTopLeftColor(ambiance->getBgColorTL());
    background->setTopRightColor(ambiance->getBgColorTR());

    // 4. Empty mission slots are filled; in-run progress starts again.
    MissionsManager::getInstance()->updateCurrentMissions();

    // 5. The hero hangs from the helicopter again.
    titleLayer->customInit(worldLayer, world, player);
    // No flash or hit stop left over from the last run; the flash is armed again.
    whiteFlash->reset();
    frameFreeze->reset();
    inGameLayer->hide();

    // 7. A fresh demo run from the first chunk, with nothing left flying from the last run.
    bulletsPool->reset();
    player->setDemoMode(true);
    player->reset();
    scroller->setDemoMode(true);
    scroller->reset();
    camera->reset();

    gameOverLayer->setVisible(false);
    worldLayer->setVisible(true);
    background->setVisible(true);
    hideCrosshair();
    state = GAME_STATE_TITLE;
}

void Game::updateShader() {
    // Each title draws an ambiance for the hero's skin; the screen shader follows it.
    AmbiantManager* ambiances = AmbiantManager::getInstance();
    ambiances->initCurrentAmbiant(GameInfo::getInstance()->getPlayerInfo()->getCurrentSkin());
    const Ambiant* ambiance = ambiances->getCurrentAmbiant();
    if (ambiance->getShader().empty()) shaderLayer->clearShader();
    else shaderLayer->setShader(ambiance->getShader(), ShaderLayer::VERTEX_SHADER);
}

void Game::initGame() {
    if (state == GAME_STATE_PLAYING) return;
    titleLayer->setVisible(false);
    eng::logDebug("reset");
    whiteFlash->reset();
    bulletsPool->reset();
    frameFreeze->reset();
    // The demo run goes on as the real run: neither is reset.
    player->setDemoMode(false);
    scroller->setDemoMode(false);
    inGameLayer->display();
    GameInfo::getInstance()->getScoreInfo()->resetScore();
    ++RunStats::get().runsStarted;
    state = GAME_STATE_PLAYING;
}

void Game::update(float dt) {
    if (background) fitBackground(background);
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
        ENG_LOG_REPEATED_DEBUG("music coef %f", volume);
    }
    bulletsPool->update(dt);

    player->update(dt);
    scroller->update(dt, cameraLeftEdge(), DEMO_STREAM_SPEED_X, 0.f);
    contactsListener->update(dt);
    titleLayer->update(dt);
    whiteFlash->update(dt);
}

void Game::updateGame(float dt) {
    // Behind the pause screen (until its rise has ended) or the leave confirmation the run is frozen.
    if (pauseLayer->isDisplayed() || leaveConfirmation) return;
    // A hit stop holds the whole run, the death check included.
    frameFreeze->update(dt);
    if (frameFreeze->isPaused()) return;
    // The helicopter keeps flying off after Play.
    titleLayer->update(dt);
    GameInfo::getInstance()->getScoreInfo()->update(dt);
    inGameLayer->update(dt, player);
    if (player->isDead()) {
        state = GAME_STATE_GAME_OVER;
        whiteFlash->deactivate();
        hideCrosshair();  // a finger still down no longer aims
        return;
    }
    stepWorld(dt);
    // The run's pace for the summary: the speed the step just moved the hero at (the
    // impulses of his update are not motion yet; riding, the vehicle's), units per second, only while he is alive.
    RunStats::get().noteRunFrame(dt, player->getRideSpeedX() * PhysicNode::PTM_RATIO,
                                 player->getOwnLife() > 0 && player->getState() != Player::PLAYER_DYING);
    bulletsPool->update(dt);
    whiteFlash->update(dt);
    scroller->update(dt, cameraLeftEdge(), player->getSpeedX(), player->getSpeedY());
    if (keyboardFire) {
        const eng::Vec2& at = player->getPosition();
        player->fireGun(eng::Vec2(at.x + AIM_AHEAD, at.y + player->getGunYOffset()));
    }
    gamepad->updateRun();
    player->update(dt);
    contactsListener->update(dt);
    if (aimTouch) aimWithTouch();
}

void Game::aimWithTouch() {
    const eng::Vec2& hero = player->getPosition();
    const eng::Vec2 ahead(hero.x + AIM_AHEAD, hero.y + player->getGunYOffset());
    eng::Vec2 target;
    // The crosshair is a child of Game, not of the world layer: it takes screen points.
    eng::Vec2 onScreen;
    switch (gameplayType()) {
        case GAMEPLAY_JUMP_BUTTON:
        case GAMEPLAY_TOUCH_CIRCLE:
            onScreen = aimTouch->getLocation();
            target = screenToWorld(onScreen);
            break;
        case GAMEPLAY_SPLIT_AHEAD:
            target = ahead;
            onScreen = worldToScreen(target);
            break;
        case GAMEPLAY_SPLIT_STICK:
            stickCurrent = aimTouch->getLocation();
            if (stickCurrent.distance(stickCentre) > STICK_DEAD_ZONE)
                target = hero + (stickCurrent - stickCentre) + eng::Vec2(0.f, player->getGunYOffset());
            else
                target = ahead;
            onScreen = worldToScreen(target);
            break;
        default:
            return;  // no touch aiming in an unknown scheme
    }
    if (crosshair) {
        crosshair->setPosition(onScreen);
        crosshair->setVisible(true);
    }
    player->fireGun(target);
    lastTouchTarget = target;
    ++touchShots;
}

void Game::updateGameOver(float dt) {
    if (!gameOverLayer->isVisible()) {
        // First frame of the game over (display makes the screen visible, so this
        // runs once per game over): the hero's body stops, the enemies stop aiming
        // at him, the statistics and the autotile cache are saved and the screen
        // shows the results.
        player->getPhysic()->reset();
        scroller->gameOver();
        inGameLayer->minimize();
        // Everything the game over saves goes to the store as one transaction, committed
        // before the screen is built: a kill or a failed write in the middle leaves the
        // last run's saves whole.
        {
            eng::KeyValueStore::Batch saves;
            StatsManager::getInstance()->saveStats();
            if (TileData* tiles = Gamedata::getInstance()->getTileData()) tiles->saveSurroundingToTileIds();
            gameOverLayer->saveRun();
        }
        gameOverLayer->display(world);
    }
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    if (audio.getBackgroundMusicVolume() > 0.f)
        audio.setBackgroundMusicVolume(std::max(0.f, audio.getBackgroundMusicVolume() - dt));
    stepWorld(dt);
    bulletsPool->update(dt);
    player->update(dt);
    scroller->update(dt, cameraLeftEdge(), player->getSpeedX(), player->getSpeedY());
    contactsListener->update(dt);
}

float Game::cameraLeftEdge() const { return -worldLayer->getPositionX(); }

eng::Vec2 Game::screenToWorld(const eng::Vec2& p) const { return p - worldLayer->getPosition(); }

eng::Vec2 Game::worldToScreen(const eng::Vec2& p) const { return p + worldLayer->getPosition(); }

void Game::hideCrosshair() {
    if (crosshair) crosshair->setVisible(false);
}

void Game::notify(BaseEvent& event) {
    switch (event.getType()) {
        case BaseEvent::PAUSE:
            if (state == GAME_STATE_PLAYING) pauseLayer->display();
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

void Game::touchEvent(eng::Ref*, int) {
    // Press, move, release and cancel alike: the button never ends a jump.
    player->startJump();
}

void Game::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event*) {
    if (state != GAME_STATE_PLAYING) return;
    const int scheme = gameplayType();
    const float halfWidth = eng::Director::getInstance()->getVisibleSize().width / 2.f;
    for (eng::Touch* touch : touches) {
        switch (scheme) {
            case GAMEPLAY_JUMP_BUTTON:
                aimTouch = touch;
                break;
            case GAMEPLAY_TOUCH_CIRCLE: {
                const float radius = touchCircleRadius();
                if (screenToWorld(touch->getLocation()).distance(player->getPosition()) < radius) {
                    player->startJump();
                    aimTouch = nullptr;
                    hideCrosshair();
                } else {
                    aimTouch = touch;
                }
                break;
            }
            case GAMEPLAY_SPLIT_AHEAD:
            case GAMEPLAY_SPLIT_STICK:
                if (touch->getLocation().x > halfWidth) {
                    aimTouch = touch;
                    stickCentre = touch->getLocation() - eng::Vec2(STICK_CENTRE_OFFSET, 0.f);
                } else {
                    player->startJump();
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
    const int scheme = gameplayType();
    const float halfWidth = eng::Director::getInstance()->getVisibleSize().width / 2.f;
    for (eng::Touch* touch : touches) {
        switch (scheme) {
            case GAMEPLAY_JUMP_BUTTON: aimTouch = touch; break;
            case GAMEPLAY_TOUCH_CIRCLE: if (aimTouch) aimTouch = touch; break;
            case GAMEPLAY_SPLIT_AHEAD:
                aimTouch = touch->getLocation().x > halfWidth ? touch : nullptr;
                if (!aimTouch) hideCrosshair();
                break;
            default: break;
        }
    }
}

void Game::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event*) {
    for (eng::Touch* touch : touches) {
        const eng::Vec2 start = touch->getStartLocation();
        if (aimTouch && aimTouch->getStartLocation() == start) {
            aimTouch = nullptr;
            hideCrosshair();
        } else if (jumpTouch && jumpTouch->getStartLocation() == start) {
            player->endJump();
            jumpTouch = nullptr;
        }
    }
}

void Game::onKeyPressed(eng::KeyCode code, eng::Event*) {
    // Jump and fire sit where the player put them (space and Shift unless moved).
    const KeyMap::Action action = KeyMap::getInstance().actionFor(code);
    if (action == KeyMap::FIRE) keyboardFire = true;
    if (action == KeyMap::JUMP) player->startJump();
}

void Game::onKeyReleased(eng::KeyCode code, eng::Event*) {
    switch (KeyMap::getInstance().actionFor(code)) {
        case KeyMap::FIRE: keyboardFire = false; return;
        case KeyMap::JUMP: player->endJump(); return;
        default: break;  // the fixed keys below can never be bound
    }
    switch (code) {
        case eng::KeyCode::C:
            // Clears all progress in memory; what is cleared is written at the next save.
            if (devKeysEnabled) {
                eng::KeyValueStore::Batch clearing;  // the writes below land together
                StatsManager::getInstance()->clearStats();
                MissionsManager::getInstance()->clearMissions();
                // The cleared player state and list of finished gifts are saved at once: with the
                // list kept in the store, the gifts it named could never be had again.
                GameInfo::getInstance()->getPlayerInfo()->clear();
                GameInfo::getInstance()->getPlayerInfo()->save();
                RewardsManager::getInstance()->clearFinishedRewards();
            }
            break;
        case eng::KeyCode::K:
            if (devKeysEnabled) player->kill();
            break;
        case eng::KeyCode::BACK:
            // As desktop players expect, the back key pauses a run and resumes it; elsewhere
            // it asks before leaving. An open panel hears it itself (handling is off then).
            if (!backKeyEnabled || leaveConfirmation) break;
            if (state == GAME_STATE_PLAYING) {
                if (pauseLayer->isDisplayed()) {
                    pauseLayer->resume();
                } else {
                    BaseEvent pause(BaseEvent::PAUSE);
                    pause.dispatch();
                }
            } else {
                leaveConfirmation = LeaveConfirmationLayer::create();
                if (leaveConfirmation) addChild(leaveConfirmation, 300);
            }
            break;
        case eng::KeyCode::D: {
            eng::Director* director = eng::Director::getInstance();
            director->setDisplayStats(!director->isDisplayStats());
            break;
        }
        default: break;
    }
}
