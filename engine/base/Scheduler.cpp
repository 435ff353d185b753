/*
 * Runs a frame's scheduled work in a fixed order: queued functions, then node updates, then
 * timers. Nodes and timers each have a main list and a pending list. While `updating_` is set,
 * additions go to the pending list and removals in the main list only leave a mark (a null pointer
 * or the `removed` flag), so the loops in `update` can go by index while call-backs change the
 * schedule. After the loops, `update` drops the marked entries and merges the pending ones. Only
 * the function queue has a mutex; the other lists belong to the thread that calls `update`.
 */
#include "base/Scheduler.h"

#include <algorithm>

#include "2d/Node.h"

namespace eng {

Scheduler::Scheduler() {
    updates_.reserve(256);
    pendingUpdates_.reserve(64);
    timers_.reserve(64);
    pendingTimers_.reserve(16);
    functions_.reserve(16);
    runningFunctions_.reserve(16);
}

// Takes no reference on the node, so the node must be unscheduled before it is deleted. Scheduling
// it twice keeps its first place in the order.
void Scheduler::scheduleUpdate(Node* node) {
    if (!node || isUpdateScheduled(node)) return;
    if (updating_)
        pendingUpdates_.push_back(node);
    else
        updates_.push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node) {
    if (!node) return;
    // The slot is nulled, not erased, because `update` may be walking this list; erasing would
    // shift the next node into the current index and skip it.
    for (auto& n : updates_)
        if (n == node) n = nullptr;
    pendingUpdates_.erase(std::remove(pendingUpdates_.begin(), pendingUpdates_.end(), node), pendingUpdates_.end());
    if (!updating_) updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());
}

bool Scheduler::isUpdateScheduled(const Node* node) const {
    if (!node) return false;
    return std::find(updates_.begin(), updates_.end(), node) != updates_.end() ||
           std::find(pendingUpdates_.begin(), pendingUpdates_.end(), node) != pendingUpdates_.end();
}

size_t Scheduler::getScheduledUpdateCount() const {
    size_t n = pendingUpdates_.size();
    for (Node* u : updates_)
        if (u) ++n;
    return n;
}

void Scheduler::schedule(const Callback& callback, void* owner, float interval, const std::string& key,
                         unsigned repeat, float delay) {
    if (!callback) return;
    // Replacing a timer drops the old one with its elapsed time and run count, so the new one
    // starts from zero.
    unschedule(key, owner);
    Timer t;
    t.callback = callback;
    t.owner = owner;
    t.key = key;
    t.interval = interval > 0.f ? interval : 0.f;
    t.delay = delay > 0.f ? delay : 0.f;
    t.repeat = repeat;
    if (updating_)
        pendingTimers_.push_back(std::move(t));
    else
        timers_.push_back(std::move(t));
}

void Scheduler::scheduleOnce(const Callback& callback, void* owner, float delay, const std::string& key) {
    // With interval 0 and repeat 0 the timer is due after `delay` alone, and its first run is also
    // its last.
    schedule(callback, owner, 0.f, key, 0, delay);
}

void Scheduler::unschedule(const std::string& key, void* owner) {
    for (auto& t : timers_)
        if (t.owner == owner && t.key == key) t.removed = true;
    pendingTimers_.erase(std::remove_if(pendingTimers_.begin(), pendingTimers_.end(),
                                        [&](const Timer& t) { return t.owner == owner && t.key == key; }),
                         pendingTimers_.end());
    if (!updating_)
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                      timers_.end());
}

void Scheduler::unscheduleAllForOwner(void* owner) {
    for (auto& t : timers_)
        if (t.owner == owner) t.removed = true;
    pendingTimers_.erase(std::remove_if(pendingTimers_.begin(), pendingTimers_.end(),
                                        [&](const Timer& t) { return t.owner == owner; }),
                         pendingTimers_.end());
    if (!updating_)
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                      timers_.end());
}

bool Scheduler::isScheduled(const std::string& key, void* owner) const {
    for (const auto& t : timers_)
        if (!t.removed && t.owner == owner && t.key == key) return true;
    for (const auto& t : pendingTimers_)
        if (t.owner == owner && t.key == key) return true;
    return false;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(functionsMutex_);
    functions_.push_back(std::move(fn));
}

void Scheduler::update(float dt) {
    dt *= timeScale_;

    {
        std::lock_guard<std::mutex> lock(functionsMutex_);
        // Swapping under the lock and running without it lets a queued function queue another one
        // without a deadlock; that one waits for the next update.
        runningFunctions_.swap(functions_);
    }
    // `updating_` is still false here, so nodes and timers scheduled by these functions take part
    // in this same frame.
    for (auto& fn : runningFunctions_) fn();
    runningFunctions_.clear();

    updating_ = true;
    // Index loop: entries may be nulled (unscheduled) by the updates themselves.
    for (size_t i = 0; i < updates_.size(); ++i) {
        Node* n = updates_[i];
        if (n && n->isRunning()) n->update(dt);
    }

    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].removed) continue;
        timers_[i].elapsed += dt;
        // Runs at most once per frame; the remainder carries to the next frame.
        float due = timers_[i].runs == 0 ? timers_[i].delay + timers_[i].interval : timers_[i].interval;
        // The first run is due after delay plus interval: with delay 2 and interval 1 at 3
        // seconds, then every second. The small tolerance lets a sum such as 0.9999999 count as 1.
        if (timers_[i].elapsed + 1e-6f < due) continue;
        float passed = timers_[i].elapsed;
        timers_[i].elapsed = due > 0.f ? timers_[i].elapsed - due : 0.f;
        timers_[i].runs++;
        // A repeat of 2 gives three runs, as the third makes 3 > 2. The flag is set before the
        // call, so the call-back can schedule the same key again.
        bool last = timers_[i].repeat != kRepeatForever && timers_[i].runs > timers_[i].repeat;
        if (last) timers_[i].removed = true;
        // timers_ does not grow or shrink while updating (new timers wait in the
        // pending list, removals are flags), so the call-back can run in place.
        timers_[i].callback(passed);
    }
    updating_ = false;

    updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());
    for (Node* n : pendingUpdates_)
        if (std::find(updates_.begin(), updates_.end(), n) == updates_.end()) updates_.push_back(n);
    pendingUpdates_.clear();
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
    for (auto& t : pendingTimers_) timers_.push_back(std::move(t));
    pendingTimers_.clear();
}

void Scheduler::unscheduleAll() {
    if (updating_) {
        for (auto& n : updates_) n = nullptr;
        // Clearing the list here would destroy the call-back that may be running.
        for (auto& t : timers_) t.removed = true;
    } else {
        updates_.clear();
        timers_.clear();
    }
    pendingUpdates_.clear();
    pendingTimers_.clear();
    std::lock_guard<std::mutex> lock(functionsMutex_);
    functions_.clear();
}

}  // namespace eng
