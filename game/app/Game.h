#pragma once
// The one layer of the gameplay scene and the hub of the program: it builds the
// physics world and every long-lived gameplay object once, stacks the screen
// layers, and drives everything from its per-frame update through a small
// state machine (title with a demo run, playing, game over). It also turns
// touches and keys into the hero's jumps and shots.
#include <box2d/box2d.h>

#include <vector>

#include "2d/Layer.h"
#include "events/Listener.h"

namespace eng {
class Sprite;
class Touch;
class Event;
class Ref;
class Button;
class EventListenerTouchAllAtOnce;
class EventListenerKeyboard;
}  // namespace eng

class Scroller;
class VehiclesPool;
class Player;
class Blood;
class EnnemisPool;
class GradientSprite;
class PlayerCamera;
class WhiteFlash;
class FrameFreeze;
class BulletsPool;
class ContactsListener;
class GameOver;
class TitleLayer;
class InGameLayer;
class PauseLayer;
class ShaderLayer;
class LeaveConfirmationLayer;
class GamepadControls;

class Game : public eng::Layer, public Listener {
public:
    enum GAME_STATE { GAME_STATE_NONE = 0, GAME_STATE_TITLE = 1, GAME_STATE_PLAYING = 2, GAME_STATE_GAME_OVER = 3 };
    enum GAMEPLAY_TYPE {
        GAMEPLAY_JUMP_BUTTON = 1,
        GAMEPLAY_TOUCH_CIRCLE = 2,
        GAMEPLAY_SPLIT_AHEAD = 3,
        GAMEPLAY_SPLIT_STICK = 4,
    };

    /// A new scene holding one new Game.
    static eng::Scene* createScene();
    static Game* create();
    /// The Game of the running gameplay scene, or null (used by the host's probes).
    static Game* current();

    Game();
    ~Game() override;
    bool init() override;

    void update(float dt) override;
    void updateTitle(float dt);
    void updateGame(float dt);
    void updateGameOver(float dt);

    /// Starts (or restarts) the title state with a fresh demo run.
    void initTitle();
    /// Turns the demo run into a real run.
    void initGame();
    /// Applies the current ambiance's screen shader.
    void updateShader();
    /// Preloads the music and every effect the game can play: the code's own
    /// (GameSounds.h) and the weapon sounds of the game data.
    static void preloadSounds();

    void notify(BaseEvent& event) override;
    /// The jump button's handler: every event it gets starts a jump.
    void touchEvent(eng::Ref* sender, int type);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void onKeyPressed(eng::KeyCode code, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    /// Developer keys (C clears all progress, K kills the hero) answer only when enabled;
    /// a stray C on a desktop keyboard must not erase a player's progress.
    static void setDevKeysEnabled(bool on);
    static bool areDevKeysEnabled();

    int getState() const { return state; }
    b2World* getWorld() const { return world; }
    Scroller* getScroller() const { return scroller; }
    Player* getPlayer() const { return player; }
    BulletsPool* getBulletsPool() const { return bulletsPool; }
    eng::Layer* getWorldLayer() const { return worldLayer; }
    /// Holds the sky and the world layer; draws them through the ambiance's shader.
    ShaderLayer* getShaderLayer() const { return shaderLayer; }
    GradientSprite* getBackground() const { return background; }
    TitleLayer* getTitleLayer() const { return titleLayer; }
    GameOver* getGameOverLayer() const { return gameOverLayer; }
    InGameLayer* getInGameLayer() const { return inGameLayer; }
    WhiteFlash* getWhiteFlash() const { return whiteFlash; }
    FrameFreeze* getFrameFreeze() const { return frameFreeze; }
    bool isBackKeyEnabled() const { return backKeyEnabled; }
    PauseLayer* getPauseLayer() const { return pauseLayer; }
    /// The open leave confirmation, or null.
    LeaveConfirmationLayer* getLeaveConfirmation() const { return leaveConfirmation; }
    /// The game controllers' handling (a child node).
    GamepadControls* getGamepad() const { return gamepad; }
    eng::Sprite* getCrosshair() const { return crosshair; }
    /// The first scheme's jump button, or null.
    eng::Button* getJumpButton() const { return jumpButton; }
    eng::Touch* getAimTouch() const { return aimTouch; }
    eng::Touch* getJumpTouch() const { return jumpTouch; }
    const eng::Vec2& getStickCentre() const { return stickCentre; }
    /// Frames in which a held touch fired, and the world point of the latest such shot.
    int getTouchShots() const { return touchShots; }
    const eng::Vec2& getLastTouchTarget() const { return lastTouchTarget; }

private:
    b2World* world = nullptr;
    Scroller* scroller = nullptr;
    Player* player = nullptr;
    eng::Sprite* crosshair = nullptr;
    GradientSprite* background = nullptr;
    PlayerCamera* camera = nullptr;
    WhiteFlash* whiteFlash = nullptr;    ///< owned
    FrameFreeze* frameFreeze = nullptr;  ///< owned
    BulletsPool* bulletsPool = nullptr;
    ContactsListener* contactsListener = nullptr;
    eng::Touch* aimTouch = nullptr;
    eng::Touch* jumpTouch = nullptr;
    eng::Vec2 stickCentre;
    eng::Vec2 stickCurrent;
    eng::Layer* worldLayer = nullptr;
    GameOver* gameOverLayer = nullptr;
    TitleLayer* titleLayer = nullptr;
    InGameLayer* inGameLayer = nullptr;
    PauseLayer* pauseLayer = nullptr;
    ShaderLayer* shaderLayer = nullptr;
    bool keyboardFire = false;
    LeaveConfirmationLayer* leaveConfirmation = nullptr;
    int state = GAME_STATE_NONE;

    bool backKeyEnabled = true;
    eng::Button* jumpButton = nullptr;
    Blood* blood = nullptr;              ///< owned
    EnnemisPool* ennemisPool = nullptr;  ///< owned
    VehiclesPool* vehiclesPool = nullptr;  ///< owned; the hero rides from it
    int touchShots = 0;
    eng::Vec2 lastTouchTarget;
    GamepadControls* gamepad = nullptr;

    void stepWorld(float dt);
    float cameraLeftEdge() const;
    eng::Vec2 screenToWorld(const eng::Vec2& p) const;
    eng::Vec2 worldToScreen(const eng::Vec2& p) const;
    /// The crosshair shows only while a touch aims.
    void hideCrosshair();
    /// Aims and fires with the held aiming touch, by control scheme.
    void aimWithTouch();
};
