#pragma once
// The rating prompt: asks the player to rate the app when the prompt's own
// conditions (days since install, launches) are met. On Android the app's Java
// side decides and shows it; the desktop has no store to rate in and does nothing.
#include <memory>

class RatingManager {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void init() {}
        /// Shows the prompt if its conditions are met, never forcing it.
        virtual void showIfNeeded() = 0;
    };

    static RatingManager* getInstance();

    /// Called once at application start.
    void init();
    /// Called each time the game-over screen is shown.
    void showIfNeeded();

    void setBackend(std::unique_ptr<Backend> backend);
    Backend* getBackend() const { return backend_.get(); }

private:
    RatingManager();

    std::unique_ptr<Backend> backend_;
};
