/*
 * Keeps one retained texture per key in a map, and turns image files or raw pixels into entries of
 * it. A file goes through a header check for its size first; decoding, premultiplying and the
 * upload follow only when the current back-end asks for pixels. An entry is stored after those
 * steps succeed, so a lookup doesn't find a half-built texture. The map owns one reference to each
 * texture, which the remove methods give back. A newly installed back-end gets its copies through
 * a reload that refills the existing texture objects.
 */
#include "renderer/TextureCache.h"

#include <stb_image.h>

#include <vector>

#include "app/Director.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace eng {

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return cache;
}

// Adding 127 before the division rounds to the nearest value instead of down: colour 3 at alpha
// 128 gives (384 + 127) / 255 = 2, where plain division would give 1. Alpha 255 leaves a colour
// unchanged and alpha 0 clears it. Running it twice over the same pixels would darken them.
void TextureCache::premultiplyAlpha(unsigned char* rgba, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = rgba + i * 4;
        unsigned a = p[3];
        p[0] = (unsigned char)((p[0] * a + 127) / 255);
        p[1] = (unsigned char)((p[1] * a + 127) / 255);
        p[2] = (unsigned char)((p[2] * a + 127) / 255);
    }
}

bool TextureCache::uploadFromFile(Texture2D* texture, const std::string& assetName, RenderBackend* backend) {
    std::vector<unsigned char> data = FileUtils::getInstance().getDataFromFile(assetName);
    if (data.empty()) return false;
    int w = 0, h = 0, comp = 0;
    // The last argument forces four channels whatever the file holds, which the four-byte stride
    // of premultiplyAlpha relies on.
    unsigned char* pixels = stbi_load_from_memory(data.data(), (int)data.size(), &w, &h, &comp, 4);
    if (!pixels) {
        logWarning("TextureCache: cannot decode %s (%s)", assetName.c_str(), stbi_failure_reason());
        return false;
    }
    premultiplyAlpha(pixels, (size_t)w * (size_t)h);
    texture->setup(assetName, w, h, true);
    // The pixels are freed right after this call, so the back-end must be done with them when it
    // returns.
    backend->uploadTexture(texture, pixels, w, h);
    stbi_image_free(pixels);
    return true;
}

Texture2D* TextureCache::addImage(const std::string& assetName) {
    auto it = textures_.find(assetName);
    if (it != textures_.end()) return it->second;

    std::vector<unsigned char> data = FileUtils::getInstance().getDataFromFile(assetName);
    int w = 0, h = 0, comp = 0;
    if (data.empty() || !stbi_info_from_memory(data.data(), (int)data.size(), &w, &h, &comp) || w <= 0 ||
        h <= 0) {
        // insert().second is true only for a name not yet in the set, which limits the warning to
        // one per name; the file itself is tried again on each call.
        if (reportedMissing_.insert(assetName).second)
            logWarning("TextureCache: image %s %s", assetName.c_str(), data.empty() ? "not found" : "is not a readable image");
        return nullptr;
    }

    Texture2D* tex = new Texture2D();
    tex->setup(assetName, w, h, true);
    RenderBackend* backend = Director::getInstance()->getRenderBackend();
    if (backend && backend->wantsTexturePixels()) {
        unsigned char* pixels = stbi_load_from_memory(data.data(), (int)data.size(), &w, &h, &comp, 4);
        if (!pixels) {
            logWarning("TextureCache: cannot decode %s (%s)", assetName.c_str(), stbi_failure_reason());
            // Drops the initial reference; the texture is not in the map yet, so nothing there
            // needs undoing.
            tex->release();
            return nullptr;
        }
        premultiplyAlpha(pixels, (size_t)w * (size_t)h);
        backend->uploadTexture(tex, pixels, w, h);
        stbi_image_free(pixels);
    }
    textures_[assetName] = tex;  // the cache keeps the initial reference
    return tex;
}

Texture2D* TextureCache::addImage(const unsigned char* rgba, int width, int height, const std::string& key) {
    if (!rgba || width <= 0 || height <= 0) {
        logWarning("TextureCache: raw image %s has no pixels", key.c_str());
        return nullptr;
    }
    // Gives back the cache's reference to the old texture, which the assignment below would
    // otherwise overwrite and leak.
    removeTextureForKey(key);
    Texture2D* tex = new Texture2D();
    tex->setup(key, width, height, true);
    RenderBackend* backend = Director::getInstance()->getRenderBackend();
    if (backend && backend->wantsTexturePixels()) {
        // The caller's pixels are const, so the premultiplying is done on a copy.
        std::vector<unsigned char> copy(rgba, rgba + (size_t)width * (size_t)height * 4);
        premultiplyAlpha(copy.data(), (size_t)width * (size_t)height);
        backend->uploadTexture(tex, copy.data(), width, height);
    }
    textures_[key] = tex;
    return tex;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

// The map is keyed by name, so finding a texture by pointer takes a linear search.
void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference. erase() returns the next entry, so the loop
        // advances by itself only when nothing was removed.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& kv : textures_) kv.second->release();
    textures_.clear();
    reportedMissing_.clear();
}

// The texture objects stay the same and only their contents are renewed, so pointers held
// elsewhere remain usable.
void TextureCache::reloadAllTextures(RenderBackend* backend) {
    if (!backend || !backend->wantsTexturePixels()) return;
    for (auto& kv : textures_) {
        // Raw-pixel textures have no file to reload from; they keep their size only.
        if (!FileUtils::getInstance().isFileExist(kv.first)) continue;
        if (!uploadFromFile(kv.second, kv.first, backend)) logWarning("TextureCache: reload of %s failed", kv.first.c_str());
    }
}

}  // namespace eng
