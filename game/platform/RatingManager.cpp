/*
 * Passes both calls to an owned back-end, built with the singleton on first use and replaceable
 * later; when it is null they do nothing.
 */
#include "platform/RatingManager.h"

#include "platform/PlatformBackends.h"

RatingManager* RatingManager::getInstance() {
    static RatingManager* instance = new RatingManager();
    return instance;
}

RatingManager::RatingManager() : backend_(platform::createRatingBackend()) {}

void RatingManager::setBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

void RatingManager::init() {
    if (backend_) backend_->init();
}

void RatingManager::showIfNeeded() {
    if (backend_) backend_->showIfNeeded();
}
