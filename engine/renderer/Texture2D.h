#pragma once
// A texture: its size in pixels and, on the gl back-end, its GPU handle.
// The null back-end knows sizes only (read from the image header).
#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

class Texture2D : public Ref {
public:
    enum class Filter { LINEAR, NEAREST };

    Texture2D() = default;
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size((float)width_, (float)height_); }
    const std::string& getPath() const { return path_; }
    /// Colour channels are multiplied by alpha (true for every loaded image).
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    Filter getFilter() const { return filter_; }
    void setFilter(Filter f);
    void setAliasTexParameters() { setFilter(Filter::NEAREST); }
    void setAntiAliasTexParameters() { setFilter(Filter::LINEAR); }

    /// Back-end handle (a GL texture name on gl, 0 on null).
    unsigned getHandle() const { return handle_; }

    // Filled by the texture cache / render texture / back-end.
    void setup(const std::string& path, int width, int height, bool premultiplied) {
        path_ = path; width_ = width; height_ = height; premultiplied_ = premultiplied;
    }
    void setHandle(unsigned h) { handle_ = h; }

private:
    std::string path_;
    int width_ = 0, height_ = 0;
    bool premultiplied_ = true;
    Filter filter_ = Filter::LINEAR;
    unsigned handle_ = 0;
};

}  // namespace eng
