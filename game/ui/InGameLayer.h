#pragma once
// The heads-up display of a run: the coin balance with its coin in the
// top-right corner and under it the score, the temp score (the points of the
// combo chain in progress) and the combo multiplier; the row of lives in the
// top-left corner with the current weapon's icon and the ammunition gauge and
// text under it; a pause button at the top centre.
//
// Game builds it once, shows it when a run starts (display), refreshes it every
// frame of the run (update), shrinks it to the coin counter at game over
// (minimize) and hides it on the title screen (hide).
//
// A label is rewritten only in a frame where its value changed: a frame in
// which nothing changed compares a few numbers and formats nothing. Even a
// change allocates nothing: the text is formatted into a fixed buffer and the
// pulses and the blink are actions built once and run again.
//
// Placement is in design units from the edges of the visible area, laid out
// again whenever the window changes shape. The labels of the right column are
// anchored at their right end, so that they stay right-aligned whatever their
// width and a pulse grows them away from the screen's edge.
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2d/Button.h"
#include "2d/Layer.h"
#include "events/Listener.h"

namespace eng {
class Action;
class Label;
class Sprite;
}  // namespace eng
class AmmoSource;
class Player;
class ProgressBar;
class WeaponDescriptor;

class InGameLayer : public eng::Layer, public Listener {
public:
    /// Key of the icon shown while the hero has no weapon, and that icon's picture.
    static const std::string NO_WEAPON;
    static const std::string KNIFE_ICON;
    static constexpr const char* FONT = "font.fnt";
    static constexpr const char* COIN_IMAGE = "gui/coin.png";
    static constexpr const char* LIFE_IMAGE = "gui/icon_life.png";
    static constexpr const char* PAUSE_IMAGE = "gui/pause.png";
    static constexpr const char* GAUGE_PREFIX = "gui/gauge_ammo_";
    /// Shown on the gauge instead of a count for a weapon that never runs out.
    static constexpr const char* UNLIMITED_IMAGE = "gui/ammo_unlimited.png";
    /// Weapon icons are this folder followed by the weapon's icon name.
    static constexpr const char* ICON_FOLDER = "gui/";
    static constexpr const char* NO_AMMO_TEXT = "no ammo";
    /// At most this many life icons are drawn, whatever the data's "maxLives" says.
    static constexpr int MAX_LIFE_ICONS = 10;

    static InGameLayer* create();
    InGameLayer();
    ~InGameLayer() override;
    bool init() override;

    /// Start of a run: shown, with the score at 0, the ammunition text, gauge and
    /// pause button; temp score and combo hidden. Every value is shown afresh by
    /// the next update.
    void display();
    /// The whole layer hidden (title screen).
    void hide();
    /// Game over: only the coin and its counter stay.
    void minimize();
    /// Once a frame of a run: score, temp score, combo, lives, weapon and
    /// ammunition, each rewritten only when it changed. `dt` in seconds.
    void update(float dt, Player* player);
    /// Per frame whatever the state: lays the HUD out again when the window changed shape.
    void update(float dt) override;

    /// Where the ammunition comes from instead of the hero's gun (not owned; null:
    /// the hero's gun again).
    void setAmmoSource(const AmmoSource* source) { ammoSource_ = source; }

    /// The lives row for `player`'s life; the last life blinks.
    void displayLives(Player* player);
    void showLives(int life);
    void hideLives();
    /// Adds (or replaces) the icon shown for weapon `name`: ICON_FOLDER + `icon`.
    void addWeapon(const std::string& name, const std::string& icon);
    /// Shows the icon of `player`'s current weapon when it is not the one shown.
    void displayNewWeapon(Player* player);
    void showWeapon(const WeaponDescriptor* weapon);
    /// The ammunition text and gauge for `count` rounds of `initial` (-1 unlimited).
    void showAmmo(int count, int initial);
    /// The pause button's handler: a touch going down sends PAUSE.
    void pauseEvent(eng::Ref* sender, eng::Button::TouchEventType type);
    /// COINS_BALANCE: the counter shows the balance; PAUSE / RESUME: the pause button hides / shows.
    void notify(BaseEvent& event) override;

    // What is on screen, for tests and probes.
    eng::Sprite* getCoinIcon() const { return coinIcon_; }
    eng::Label* getCoinLabel() const { return coinLabel_; }
    eng::Label* getScoreLabel() const { return scoreLabel_; }
    eng::Label* getTempScoreLabel() const { return tempScoreLabel_; }
    eng::Label* getComboLabel() const { return comboLabel_; }
    eng::Label* getAmmoLabel() const { return ammoLabel_; }
    eng::Sprite* getUnlimitedSign() const { return unlimitedSign_; }
    ProgressBar* getAmmoGauge() const { return ammoGauge_.get(); }
    eng::Button* getPauseButton() const { return pauseButton_; }
    int getLifeIconCount() const { return (int)lives_.size(); }
    /// The empty slot (first) and the full-life icon (second) of life `i`.
    const std::pair<eng::Sprite*, eng::Sprite*>& getLifeIcons(int i) const { return lives_[(size_t)i]; }
    /// The icon stored under a weapon's name (NO_WEAPON for the knife), or null.
    eng::Sprite* getWeaponIcon(const std::string& name) const;

private:
    /// Places every element for the current visible area.
    void layout();
    /// Writes the coin balance into its label.
    void writeCoins();
    /// Writes `text_` (formatted just before) into `label`.
    void write(eng::Label* label, int length);
    /// Stops `node`'s actions and runs `pulse` (an action kept for that node) again.
    static void restart(eng::Node* node, eng::Action* pulse);
    /// The widest weapon icon, for the gauge that follows the icons.
    float widestWeaponIcon() const;
    void placeWeaponIcon(eng::Sprite* icon);
    eng::Sprite* iconFor(const WeaponDescriptor* weapon) const;

    eng::Label* ammoLabel_ = nullptr;
    eng::Label* scoreLabel_ = nullptr;
    eng::Label* tempScoreLabel_ = nullptr;
    eng::Label* coinLabel_ = nullptr;
    eng::Sprite* coinIcon_ = nullptr;
    eng::Button* pauseButton_ = nullptr;
    /// Formatting buffer of every label (the longest text is two ints and a slash).
    char text_[32] = {};
    std::string textString_;  ///< the buffer as the labels take it; its room is reserved once
    eng::Label* comboLabel_ = nullptr;
    std::unique_ptr<ProgressBar> ammoGauge_;
    eng::Sprite* unlimitedSign_ = nullptr;

    // What the labels show; INT_MIN: nothing yet, the next update writes it.
    int lastAmmo_ = INT_MIN;
    int lastInitialAmmo_ = INT_MIN;
    int lastLife_ = INT_MIN;
    int lastScore_ = 0;
    int lastCombo_ = 1;
    int lastTempScore_ = 0;

    std::map<std::string, eng::Sprite*> weaponIcons_;  ///< children of this layer
    const WeaponDescriptor* shownWeapon_ = nullptr;
    bool weaponShown_ = false;  ///< false until the first weapon of a run is shown
    std::vector<std::pair<eng::Sprite*, eng::Sprite*>> lives_;

    const AmmoSource* ammoSource_ = nullptr;
    // Actions built once and run again at every change (retained).
    eng::Action* scorePulse_ = nullptr;
    eng::Action* tempScorePulse_ = nullptr;
    eng::Action* comboPulse_ = nullptr;
    eng::Action* coinPulse_ = nullptr;
    eng::Action* lastLifeBlink_ = nullptr;
    eng::Size laidOutFor_;  ///< the visible size of the last layout
    bool minimized_ = false;
};
