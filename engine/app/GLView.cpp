/*
 * Passes resolution calls on to the director, so a view holds no design or visible size itself.
 */
#include "app/GLView.h"

#include "app/Director.h"

namespace eng {

namespace {
// Shared by all views rather than stored in one, so it can be set before a view exists. Until then
// readers get the struct's defaults.
GLContextAttrs g_contextAttrs;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    Director::getInstance()->setDesignResolutionSize(width, height, policy);
}

Size GLView::getVisibleSize() const { return Director::getInstance()->getVisibleSize(); }
Vec2 GLView::getVisibleOrigin() const { return Director::getInstance()->getVisibleOrigin(); }

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

NullGLView* NullGLView::create(const std::string& name, float width, float height) {
    return createAndInit<NullGLView>(name, width, height);
}

bool NullGLView::init(const std::string& name, float width, float height) {
    name_ = name;
    size_ = Size(width, height);
    return true;
}

}  // namespace eng
