#include "renderer/Texture2D.h"

#include "2d/GLProgram.h"

namespace eng {

Texture2D::~Texture2D() {
    if (handle_ != 0 && GpuReleaseHooks::get().deleteTexture) GpuReleaseHooks::get().deleteTexture(handle_);
}

// The gl back-end compares the filter with what it last applied when it binds the texture.
void Texture2D::setFilter(Filter f) { filter_ = f; }

}  // namespace eng
