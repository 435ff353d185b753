#pragma once
// Per-frame work that is not an action: nodes whose `update(dt)` runs every
// frame, keyed call-backs that run at an interval, and functions handed over
// from other threads to run on the main thread at the start of the next frame.
//
// Scheduling or unscheduling during `update` is safe: a node unscheduled in the
// middle of a frame is not called again, one scheduled in the middle of a frame
// is first called on the next frame.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    Scheduler();

    /// Calls `node->update(dt)` every frame while the node is running. Order: first scheduled first.
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    bool isUpdateScheduled(const Node* node) const;

    /// Runs `callback` every `interval` seconds (0 = every frame) until unscheduled.
    /// `owner` and `key` identify it; scheduling the same pair again replaces it.
    /// `repeat` is the number of extra runs after the first (kRepeatForever = no end);
    /// `delay` is the wait before the first run.
    static constexpr unsigned kRepeatForever = ~0u;
    void schedule(const Callback& callback, void* owner, float interval, const std::string& key,
                  unsigned repeat = kRepeatForever, float delay = 0.f);
    /// Runs `callback` once after `delay` seconds.
    void scheduleOnce(const Callback& callback, void* owner, float delay, const std::string& key);
    void unschedule(const std::string& key, void* owner);
    void unscheduleAllForOwner(void* owner);
    bool isScheduled(const std::string& key, void* owner) const;

    /// Thread-safe: queues `fn` to run on the main thread at the start of the next update.
    void performFunctionInMainThread(std::function<void()> fn);

    /// Multiplies every dt given to updates and call-backs (1 = real time).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    /// One frame: main-thread functions, node updates, then timed call-backs.
    void update(float dt);
    /// Forgets every node, call-back and queued function.
    void unscheduleAll();
    size_t getScheduledUpdateCount() const;

private:
    struct Timer {
        Callback callback;
        void* owner = nullptr;
        std::string key;
        float interval = 0.f;
        float delay = 0.f;
        float elapsed = 0.f;
        unsigned repeat = kRepeatForever;
        unsigned runs = 0;
        bool removed = false;
    };

    std::vector<Node*> updates_;   ///< null entries are removed after the loop
    std::vector<Node*> pendingUpdates_;
    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    bool updating_ = false;
    float timeScale_ = 1.f;

    std::mutex functionsMutex_;
    std::vector<std::function<void()>> functions_;
    std::vector<std::function<void()>> runningFunctions_;
};

}  // namespace eng
