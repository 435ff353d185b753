/*
 * Tracks the latest application constructed; destroying an older one leaves the pointer to the
 * newer one alone.
 */
#include "app/Application.h"

namespace eng {

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

}  // namespace eng
