/*
 * Keeps pairs of action and target node, and steps each action per update while its target is
 * running. Outside a tick, additions go straight into entries_ and removals compact the lists at
 * once. During a tick, additions wait in added_ and removals only null their slot, so the index
 * loop in update stays valid; both are settled when the loop ends. Lookups and counts go through
 * both lists and skip null slots.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "2d/Node.h"
#include "actions/Action.h"

namespace eng {

ActionManager::ActionManager() {
    entries_.reserve(512);
    added_.reserve(64);
}

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    // This reference is given back by clearEntry. The action is started at once even during a
    // tick; only its first step waits.
    action->retain();
    action->startWithTarget(target);
    if (ticking_)
        added_.push_back({action, target});
    else
        entries_.push_back({action, target});
}

// Removal while ticking only clears the slot; compact() drops it after the tick.
static void clearEntry(Action*& a, bool& needsCompact) {
    // The slot is emptied before stop() runs, so a removal made from inside stop() does not find
    // this entry and release it twice.
    Action* act = a;
    a = nullptr;
    needsCompact = true;
    act->stop();
    act->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : entries_)
        if (e.action == action) {
            clearEntry(e.action, needsCompact_);
            break;
        }
    for (auto& e : added_)
        if (e.action == action) {
            clearEntry(e.action, needsCompact_);
            break;
        }
    if (!ticking_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    bool any = false;
    for (auto& e : entries_)
        if (e.action && e.target == target) {
            clearEntry(e.action, needsCompact_);
            any = true;
        }
    for (auto& e : added_)
        if (e.action && e.target == target) {
            clearEntry(e.action, needsCompact_);
            any = true;
        }
    if (any && !ticking_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    // entries_ is searched before added_, so if several actions match, only the first in that
    // order is removed.
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.action && e.target == target && e.action->getTag() == tag) {
                clearEntry(e.action, needsCompact_);
                if (!ticking_) compact();
                return;
            }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.action && e.target == target && e.action->getTag() == tag) clearEntry(e.action, needsCompact_);
    if (!ticking_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto* list : {&entries_, &added_})
        for (const auto& e : *list)
            if (e.action && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const auto* list : {&entries_, &added_})
        for (const auto& e : *list)
            if (e.action && e.target == target) ++n;
    return n;
}

size_t ActionManager::getActionCount() const {
    size_t n = 0;
    for (const auto* list : {&entries_, &added_})
        for (const auto& e : *list)
            if (e.action) ++n;
    return n;
}

void ActionManager::removeAllActions() {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.action) clearEntry(e.action, needsCompact_);
    if (!ticking_) compact();
}

void ActionManager::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.action; }),
                   entries_.end());
    added_.erase(std::remove_if(added_.begin(), added_.end(), [](const Entry& e) { return !e.action; }),
                 added_.end());
    needsCompact_ = false;
}

void ActionManager::update(float dt) {
    ticking_ = true;
    // entries_ does not change size during the tick: new actions wait in added_,
    // removed ones leave a null slot.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Action* a = entries_[i].action;
        // A target that is not running gets no dt, so its actions later go on from where they were
        // and do not jump ahead.
        if (!a || !entries_[i].target->isRunning()) continue;
        a->retain();  // the step may remove it (and its target)
        a->step(dt);
        // The step may have removed this action, which leaves the slot null with its reference
        // already released; the comparison prevents a second release.
        if (entries_[i].action == a && a->isDone()) clearEntry(entries_[i].action, needsCompact_);
        a->release();
    }
    ticking_ = false;
    // Compacting first also drops actions that were added and removed within the same tick, so no
    // null slots are appended to entries_.
    if (needsCompact_) compact();
    for (const Entry& e : added_) entries_.push_back(e);
    added_.clear();
}

}  // namespace eng
