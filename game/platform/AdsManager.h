#pragma once
// The rewarded-video bridge. The game asks for a video with showAd and learns
// that one was watched to the end through the completion callback.
//
// The completion may arrive on any thread (on Android, the Java side calls the
// library's native method on its own thread). It is only counted there; the
// callback runs on the game thread, in the frame after it arrived, because it
// changes the coin balance and the HUD, which belong to the game thread.
//
// What plays the video depends on the platform: a back-end (the app's Java side
// on Android, a fake countdown or nothing on the desktop) stands behind it.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class AdsManager {
public:
    enum ADS_TYPE { ADS_REWARDED_VIDEO = 0 };

    /// Receives the reward item named by the last showAd.
    using CompletionCallback = std::function<void(const std::string& rewardItem)>;

    /// What plays the videos on this platform.
    class Backend {
    public:
        virtual ~Backend() = default;
        /// Prepares the platform's ad service; called once by AdsManager::init.
        virtual void init() {}
        /// True when a rewarded video can be offered to the player now.
        virtual bool isVideoAvailable() const = 0;
        /// Starts a rewarded video for `placement`; its completion, if it ever comes,
        /// reaches AdsManager::onVideoCompleted.
        virtual void showVideo(const std::string& placement) = 0;
        /// Once a frame on the game thread; `dt` in seconds.
        virtual void update(float dt) { (void)dt; }
    };

    /// Scheduler key of the per-frame hook that init installs.
    static constexpr const char* FRAME_KEY = "AdsManager";

    static AdsManager* getInstance();

    /// Called once at application start: prepares the back-end and hooks update
    /// into the engine's frames, so completions are paid on the game thread.
    void init();

    /// Stores the reward item; for ADS_REWARDED_VIDEO starts a video for `placement`.
    /// Other types do nothing.
    void showAd(ADS_TYPE type, const std::string& placement, const std::string& rewardItem);

    /// The callback stays set for every later video until replaced.
    void setCompletionCallback(CompletionCallback callback) { callback_ = std::move(callback); }
    bool hasCompletionCallback() const { return static_cast<bool>(callback_); }

    /// Whether the platform can play a rewarded video now (the desktop only with fake videos).
    bool isVideoAvailable() const;

    /// Any thread: a video has been watched to the end. Queued for the game thread.
    void onVideoCompleted();

    /// Game thread: the back-end's frame, then every completion queued since the
    /// last call, each paying the callback (if one is set) with the stored reward item.
    void update(float dt);
    /// Game thread: pays the queued completions without a back-end frame.
    void dispatchCompletions();

    const std::string& getRewardItem() const { return rewardItem_; }
    /// Completions that arrived and are not paid yet.
    int getPendingCompletions() const { return pending_.load(); }
    /// Completions handed to the callback since the process started.
    int getCompletionsPaid() const { return paid_; }

    /// Replaces the platform's back-end (tests, the host's flags).
    void setBackend(std::unique_ptr<Backend> backend);
    Backend* getBackend() const { return backend_.get(); }

private:
    AdsManager();

    std::unique_ptr<Backend> backend_;
    CompletionCallback callback_;
    std::string rewardItem_;
    std::atomic<int> pending_{0};
    int paid_ = 0;
};
