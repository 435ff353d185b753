#pragma once
// A scripted player for unattended runs: it taps Play once the title is ready,
// jumps over holes and walls it sees ahead of the hero (it reads the chunk
// grids under the camera) and holds fire; after a game over it takes what the
// screen offers (each mission's coins, a gift and its wall of crates, a video)
// and taps the start button, so a long run plays run after run. It jumps only while the hero runs
// on the ground, as a player who waits for the landing would, and plans each
// jump over the grids the way the game flies it: it weighs jumping now, a
// moment later and not at all by what each costs (a face met in the air, and
// the climb up the rest of it, a bumped ceiling, a hole) and jumps at the last
// moment before waiting would cost more, so a wall is cleared at the last
// moment, a drop is jumped only when running off it would meet a face, and a
// wall that no jump gets over is left to the hero's own climb. At a hole's
// edge it jumps in any case.
// A hero who has gone nowhere for STUCK_FRAMES (a wall too high to climb), or
// whose run has lasted MAX_RUN_FRAMES, is ended with the developer key K when
// the developer keys are on, as a tester would; otherwise it keeps trying. It only presses what a person could press,
// through the engine's event dispatcher (so a recorded run holds its inputs
// too); it never touches the game's rules.
#include "base/Types.h"

class Game;
class GameOver;
class Player;
class Vehicle;

namespace host {

class Autoplay {
public:
    /// Frames the jump key is held for one jump.
    static constexpr int JUMP_HOLD_FRAMES = 14;
    /// Frames between two taps on the title while it is not ready yet.
    static constexpr int TAP_INTERVAL = 20;
    /// How far ahead of the hero the ground is read, in cells.
    static constexpr int LOOK_AHEAD_CELLS = 6;
    /// Steps per cell at which the ground ahead is read.
    static constexpr int SAMPLES_PER_CELL = 8;
    /// A hole whose edge is this close (world units from the hero's centre) is jumped.
    static constexpr float HOLE_JUMP_DISTANCE = 70.f;
    /// A jump is planned this many frames ahead, at most (his whole flight).
    static constexpr int PLAN_FRAMES = 150;
    /// A planned flight that goes this far below the take-off (world units) is down a hole.
    static constexpr float DEEPEST_LANDING = 500.f;
    /// A jump is weighed against the same jump this many frames later.
    static constexpr int LATER_FRAMES = 2;
    /// A landing whose centre is this close before a wall's face has his front on its top, world units.
    static constexpr float FRONT_OVER = 20.f;
    /// How far his body reaches below his centre (the main circle), world units.
    static constexpr float BODY_BELOW = 22.5f;
    /// Vertical speed below which the hero counts as falling (and grabs a wall he meets), units per second.
    static constexpr float FALLING_SPEED = -64.f;
    /// What stopping at a face costs before the climb starts, frames.
    static constexpr float STOP_FRAMES = 2.f;
    /// What a flight costs, in frames the hero does not get ahead: bumping a ceiling (he falls back),
    /// landing short of the obstacle (the jump is no use), going down a hole.
    static constexpr float CEILING_COST = 30.f;
    static constexpr float SHORT_COST = 1e6f;
    static constexpr float LOST_COST = 1e9f;
    /// Frames the game-over screen is looked at before start is tapped (it fades in over one second).
    static constexpr int GAME_OVER_WAIT_FRAMES = 90;
    /// Frames between two things taken on the game-over screen (a mission's coins, the gift,
    /// the wall of crates, the skip): each one's slide or blast plays out first.
    static constexpr int GAME_OVER_STEP_FRAMES = 70;
    /// Frames a video is left to play before anything else is touched (a fake one: 3 s).
    static constexpr int VIDEO_WAIT_FRAMES = 240;
    /// The finger the scripted player taps with, and the one it aims with.
    static constexpr int TOUCH_ID = 9;
    static constexpr int AIM_TOUCH_ID = 8;
    /// No aiming touch this close to the top of the screen, design units: the HUD's buttons are there.
    static constexpr float HUD_BAND = 140.f;
    /// Frames without the hero getting one cell further that count as stuck (30 s).
    static constexpr int STUCK_FRAMES = 1800;
    /// Frames of play after which a run is ended, developer keys on (5 min): the hero
    /// now rarely dies, and a long soak must still pass through game over and title.
    static constexpr int MAX_RUN_FRAMES = 18000;

    /// Riding: the jetpack thrusts while a wall is this near (cells) at his height, or a hole's
    /// edge this near, or over a hole; the motorbike jumps a wall this near; the jeep boosts
    /// again this many frames after its last boost ran out.
    static constexpr float JETPACK_WALL_CELLS = 4.f;
    static constexpr float JETPACK_HOLE_CELLS = 2.f;
    static constexpr float BIKE_JUMP_CELLS = 2.f;
    static constexpr int CAR_BOOST_INTERVAL = 90;
    /// Frames on the jetpack without getting ahead after which it thrusts for as long.
    static constexpr int JETPACK_STILL_FRAMES = 30;

    /// The menus: a run is paused with the back key this many frames into it, and resumed
    /// after PAUSE_FRAMES; the title's character row is opened once a process, swiped and
    /// closed after CHARACTER_FRAMES; each game over's options panel is opened and closed.
    static constexpr int PAUSE_AT_FRAME = 600;
    static constexpr int PAUSE_FRAMES = 60;
    static constexpr int CHARACTER_FRAMES = 40;

    /// Called once per frame before the frame runs.
    void step(int frame);

    /// What the grids say about the ground ahead of the hero at `heroPos` (world units): the
    /// first wall at his height, hole (two cells deep or more) or one-cell drop, within
    /// LOOK_AHEAD_CELLS, and how far it is from his centre to the wall's face or the edge.
    enum class Ahead { CLEAR, HOLE, DROP, WALL };
    struct Sight {
        Ahead ahead = Ahead::CLEAR;
        float distance = 0.f;  ///< world units
    };
    static Sight lookAhead(Game& game, const eng::Vec2& heroPos);

    /// A flight through the air, world units: speeds (per second), gravity (per second
    /// squared), the push ahead of each frame, the horizontal speed cap, and how far a frame
    /// of climbing lifts him.
    struct Flight {
        float speedX = 0.f, speedY = 0.f, gravity = 0.f, push = 0.f, cap = 1e9f, climbPerFrame = 1.f;
    };
    /// The hero's jump as the game makes it (take-off speed, gravity, push), from his data and body.
    static bool jumpModel(const Player& player, Flight& jump);
    /// What a flight from `from` (his centre, world units) costs, in frames he does not get ahead,
    /// followed frame by frame over the grids with points of his outline: 0 when he lands past
    /// world x `past`; meeting a face first, the frames he slides up it while still rising, the
    /// stop and the climb up the rest; a ceiling, a landing short of `past` or a hole, their costs.
    static float flightCost(Game& game, const eng::Vec2& from, const Flight& flight, float past);

private:
    /// After a game over: claims each mission's coins, opens a gift and smashes its wall of
    /// crates, watches a video when one is offered, then taps start.
    void takeGameOver(GameOver& screen);
    /// The jump input of a hero who rides: the jetpack held over obstacles, the motorbike's
    /// jumps, the jeep's boosts.
    void ride(Game& game, Player& player);
    /// On the title: the character row once a process (open, swipe, close). True while busy with it.
    bool visitCharacters(Game& game);
    /// During a run: the pause once a run. True while the run is paused.
    bool visitPause(Game& game);
    void pressBack();
    /// The controller's Start, pressed and released (plugged in first when it is not yet).
    void pressPadStart();
    /// Its id.
    static constexpr int PAD_ID = 7;
    void pressJump();
    void releaseJump();
    void releaseAll();
    void tap(const eng::Vec2& at);
    /// Holds fire: a finger on the enemy the hero's aim found (`aimed`, screen point) while
    /// it has one, else the fire key, which fires straight ahead.
    void fire(const eng::Vec2* aimed);

    int lastTap_ = -1000;
    int jumpHeldFor_ = 0;
    bool jumpHeld_ = false;
    bool firing_ = false;     ///< the fire key is down
    bool aiming_ = false;     ///< the aiming finger is down
    eng::Vec2 aimPoint_;      ///< where it is, screen units
    int cooldown_ = 0;
    int gameOverFrames_ = 0;  ///< frames of the current game-over screen seen so far
    float bestX_ = 0.f;       ///< furthest the hero got in this run, world units
    int sinceProgress_ = 0;   ///< frames of play since the hero got further than bestX_
    int runFrames_ = 0;       ///< frames of play in this run (developer keys on)
    int sinceBoost_ = 0;      ///< frames riding the jeep since its last boost
    int playFrames_ = 0;      ///< frames of the current run
    int pausedFrames_ = 0;    ///< frames the pause screen has been up
    bool pausedThisRun_ = false;
    int runsPaused_ = 0;      ///< every other run is paused with a game controller's Start
    bool padPlugged_ = false; ///< the scripted player's controller is plugged in
    bool padPaused_ = false;  ///< the current pause was asked with the controller
    int characterFrames_ = -1;  ///< frames the character row has been open; -1 before, -2 once done
    bool optionsVisited_ = false;  ///< the options panel of this game over has been opened
    const Vehicle* lastVehicle_ = nullptr;  ///< the vehicle ridden at the last frame
    float rideBestX_ = 0.f;   ///< furthest he got on it, world units
    int rideStill_ = 0;       ///< frames on it since he last got further
    int unstickFrames_ = 0;   ///< frames of thrust left to get him off a ledge
};

}  // namespace host
