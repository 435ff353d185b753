/*
 * Shows and hides the pause screen using pieces that are built once. init creates and retains the
 * views, veil, title, button, blink and drop, and leaves the layer invisible. display empties the
 * layer, adds the pieces again and runs the drop; resume runs the rise, whose last step calls
 * onRisen to empty the layer and send RESUME. displayed_ holds from display to onRisen and also
 * controls the touch guard, while rising_ keeps a second resume from starting another rise.
 * Emptying the layer destroys none of the pieces, because of the references held here.
 */
#include "ui/PauseLayer.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "events/BaseEvent.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "progression/MissionsData.h"
#include "progression/MissionsManager.h"
#include "ui/MissionView.h"

namespace {
const eng::Color3B VEIL_COLOR(0, 0, 0);
const eng::Color3B TITLE_COLOR(255, 120, 0);

// Retains and passes the pointer through, null included, so it can wrap a create call. Each kept
// object needs a matching release in the destructor.
template <class T>
T* keep(T* ref) {
    if (ref) ref->retain();
    return ref;
}
}  // namespace

PauseLayer* PauseLayer::create() { return eng::createAndInit<PauseLayer>(); }

PauseLayer::~PauseLayer() {
    if (touchGuard_) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(touchGuard_);
        touchGuard_->release();
    }
    for (MissionView* view : missionViews_) view->release();
    eng::safeRelease(veil_);
    eng::safeRelease(title_);
    eng::safeRelease(resumeButton_);
    eng::safeRelease(blink_);
    eng::safeRelease(drop_);
    eng::safeRelease(rise_);
}

bool PauseLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();

    for (int i = 0; i < MISSION_VIEWS; ++i) {
        MissionView* view = keep(MissionView::create());
        // A view that cannot be made is left out, so missionViews_ holds no null and may have
        // fewer than MISSION_VIEWS entries.
        if (!view) continue;
        view->setVisible(false);
        missionViews_.push_back(view);
    }

    veil_ = keep(eng::Sprite::create());
    veil_->setColor(VEIL_COLOR);
    veil_->setTextureRect(eng::Rect(0.f, 0.f, visible.width, visible.height));
    veil_->setOpacity(VEIL_OPACITY);

    title_ = keep(eng::Label::createWithBMFont(FONT, TITLE, eng::TextHAlignment::CENTER));
    if (title_) {
        title_->setScale(TITLE_SCALE);
        title_->setColor(TITLE_COLOR);
    } else {
        eng::logWarning("PauseLayer: no font %s", FONT);
    }
    blink_ = keep(eng::RepeatForever::create(
        eng::Sequence::create({eng::FadeOut::create(TITLE_BLINK_TIME), eng::FadeIn::create(TITLE_BLINK_TIME)})));
    // The drop ends at (0, 0) whatever the screen size, so one action serves each display; the
    // rise depends on the height and is made in resume.
    drop_ = keep(eng::EaseBounceOut::create(eng::MoveTo::create(SLIDE_TIME, eng::Vec2(0.f, 0.f))));

    if (!eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(RESUME_IMAGE))
        eng::logWarning("PauseLayer: no picture %s", RESUME_IMAGE);
    resumeButton_ = eng::Button::create(RESUME_IMAGE, "", "", eng::TextureResType::PLIST);
    if (!resumeButton_) resumeButton_ = eng::Button::create();
    keep(resumeButton_);
    resumeButton_->setTouchEnabled(true);
    resumeButton_->addTouchEventListener(
        [this](eng::Ref* sender, eng::Button::TouchEventType type) { touchEvent(sender, type); });

    // The run under the screen hears no touch while it shows (the button, a child, hears first).
    touchGuard_ = keep(eng::EventListenerTouchOneByOne::create());
    touchGuard_->setSwallowTouches(true);
    // Returning false leaves the touch to other listeners. The guard stays registered for the life
    // of the layer and displayed_ switches it, so touches are still claimed during the rise.
    touchGuard_->onTouchBegan = [this](eng::Touch*, eng::Event*) { return displayed_; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchGuard_, this);

    setVisible(false);
    return true;
}

void PauseLayer::display() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // A rise under way stops here: its end would empty the screen just built.
    stopAllActions();
    setVisible(true);
    displayed_ = true;
    rising_ = false;
    ++RunStats::get().pausesShown;
    // The pieces may still be children when display cuts a rise short, so they are taken off
    // before being added again.
    removeAllChildren();

    veil_->setTextureRect(eng::Rect(0.f, 0.f, visible.width, visible.height));
    veil_->setPosition(eng::Vec2(visible.width / 2.f, visible.height / 2.f));
    addChild(veil_);

    if (title_) {
        title_->setPosition(eng::Vec2(visible.width / 2.f, visible.height - TITLE_BELOW_TOP));
        // The blink may have been cut off in mid-fade, so the title starts again fully opaque.
        title_->setOpacity(255);
        addChild(title_);
        title_->runAction(blink_);
    }

    showMissions();

    const float halfHeight = resumeButton_->getContentSize().height / 2.f * resumeButton_->getScaleY();
    resumeButton_->setPosition(eng::Vec2(visible.width / 2.f, BUTTON_BOTTOM + halfHeight));
    addChild(resumeButton_);

    // The screen drops in from above.
    setPosition(eng::Vec2(0.f, visible.height));
    runAction(drop_);
}

void PauseLayer::showMissions() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // What the screen shows is what the store holds, should the process end while paused.
    MissionsManager* missions = MissionsManager::getInstance();
    const MissionsData* current = missions->getCurrentMissionsData();
    missions->saveMissionStatus();
    float offset = 0.f;
    shownMissions_ = 0;
    for (MissionView* view : missionViews_) {
        // shownMissions_ is both the index and the count. The first null mission ends the loop,
        // and the views after it are not added.
        Mission* mission = current->at((size_t)shownMissions_);
        if (!mission) break;
        view->setMission(mission);
        addChild(view);
        view->display(0.f, false);
        // Views are centred across, and each goes lower by the height of the one before plus the
        // gap: with views 60 high the offsets are 0, -65 and -130.
        view->setPosition(eng::Vec2((visible.width - view->getWidth()) / 2.f, visible.height / 2.f + offset));
        offset -= view->getHeight() + MISSION_GAP;
        ++shownMissions_;
    }
}

void PauseLayer::resume() {
    if (!displayed_ || rising_) return;
    rising_ = true;
    // Made again only when the screen's height changed since the last rise.
    const float height = eng::Director::getInstance()->getVisibleSize().height;
    if (!rise_ || riseHeight_ != height) {
        eng::safeRelease(rise_);
        riseHeight_ = height;
        eng::ActionInterval* up = eng::MoveTo::create(SLIDE_TIME, eng::Vec2(0.f, height));
        rise_ = keep(eng::Sequence::create(
            {eng::EaseBounceOut::create(up), eng::CallFunc::create([this] { onRisen(); })}));
    }
    stopAction(drop_);  // a resume during the drop rises from where the screen is
    runAction(rise_);
}

void PauseLayer::onRisen() {
    removeAllChildren();
    setVisible(false);
    // The flags are cleared before RESUME is dispatched, so its listeners find the screen no
    // longer displayed.
    displayed_ = false;
    rising_ = false;
    BaseEvent resumed(BaseEvent::RESUME);
    resumed.dispatch();
}

void PauseLayer::touchEvent(eng::Ref*, eng::Button::TouchEventType type) {
    if (type == eng::Button::TouchEventType::BEGAN) resume();
}
