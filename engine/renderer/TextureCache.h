#pragma once
// Textures by asset name, loaded once. The image size comes from the PNG (or
// any stb_image format) header; pixels are decoded only when the render
// back-end wants them (gl), premultiplied by alpha and handed to
// RenderBackend::uploadTexture. The null back-end keeps sizes only.
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace eng {

class Texture2D;
class RenderBackend;

class TextureCache {
public:
    static TextureCache* getInstance();

    /// The texture of an image asset; null (logged once per name) when missing or not an image.
    Texture2D* addImage(const std::string& assetName);
    /// A texture from straight (not premultiplied) RGBA8 pixels, top row first, stored under `key`
    /// (an existing texture of that key is replaced). The pixels are premultiplied on upload.
    Texture2D* addImage(const unsigned char* rgba, int width, int height, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    /// Textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    /// Uploads every cached texture to `backend` (after a back-end that wants pixels is installed).
    void reloadAllTextures(RenderBackend* backend);

    /// Multiplies colour channels by alpha in place (`count` pixels).
    static void premultiplyAlpha(unsigned char* rgba, size_t count);

private:
    TextureCache() = default;
    bool uploadFromFile(Texture2D* texture, const std::string& assetName, RenderBackend* backend);

    std::unordered_map<std::string, Texture2D*> textures_;  // retained
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace eng
