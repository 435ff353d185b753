#pragma once
// The character selection, opened from the title: one page per character of
// the game data (every character reward, owned or not, in array order) on a
// row that scrolls with the finger. A swipe of more than a third of a page
// turns one page; the front page runs, the others stand frozen. Characters
// the player does not own are black silhouettes named "???" and cannot be
// picked: the select button hides on them.
//
// Picking wears the character's skin (SKIN_CHANGED, the title restarts in its
// colours), saves it at once so that it survives the game being closed from
// the title, and closes the screen. The back button and the back key close it
// without picking.
//
// Life cycle: create, then setWorld (the gameplay scene's physics world, where
// the pages' skeletons live) builds the pages; the opener calls update every
// frame while it is open; it removes itself when it has slid out and
// dispatches CLOSE_LAYER once. Whoever destroys the world closes it first
// (destroyPages) if it is still open.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "ui/OverlayLayer.h"

namespace eng {
class Layer;
}
class CharacterReward;
class CharacterSwitchView;

class CharacterSwitchLayer : public OverlayLayer {
public:
    static constexpr const char* SELECT_IMAGE = "gui/start.png";
    /// Gap under the select button, design units.
    static constexpr float SELECT_MARGIN = 10.f;
    /// Seconds the row takes to settle on a page.
    static constexpr float SNAP_TIME = 0.2f;

    static CharacterSwitchLayer* create();
    CharacterSwitchLayer();
    ~CharacterSwitchLayer() override;
    bool init() override;

    /// Builds one page per character in `world` and turns to the worn character's
    /// page (the first when no character wears the current skin).
    void setWorld(b2World* world);
    /// Advances every page's skeleton.
    void update(float dt) override;

    void touchMoved(eng::Touch* touch, eng::Event* event) override;
    void touchEnded(eng::Touch* touch, eng::Event* event) override;
    /// Also hides the row at once.
    void transitionOut(eng::CallFunc* done) override;

    /// The select button's action: wears and saves the front character when owned,
    /// then closes the screen in every case.
    void select();
    /// Hides the row, slides out, then removes the screen and dispatches CLOSE_LAYER.
    void hide();
    /// Drops the pages and their bodies now (the world is about to go).
    void destroyPages();
    /// Leaving the scene drops the pages: nothing of the screen stays in the world.
    void onExit() override;

    int getPageIndex() const { return pageIndex_; }
    int getPageCount() const { return static_cast<int>(views_.size()); }
    float getPageWidth() const { return pageWidth_; }
    eng::Layer* getPageLayer() const { return pageLayer_; }
    eng::Button* getSelectButton() const { return selectButton_; }
    CharacterSwitchView* getView(int index) const;
    /// True from the moment the screen starts to slide out.
    bool isLeaving() const { return leaving_; }

private:
    /// Moves the row to the front page in SNAP_TIME.
    void snapToPage();

    std::vector<const CharacterReward*> characters_;
    std::vector<std::unique_ptr<CharacterSwitchView>> views_;
    eng::Layer* pageLayer_ = nullptr;  ///< child
    int pageIndex_ = 0;
    float pageWidth_ = 0.f;  ///< half the visible width
    eng::Button* selectButton_ = nullptr;  ///< child
    b2World* world_ = nullptr;
    bool leaving_ = false;
};
