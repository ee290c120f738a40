/*
 * TextureCache maps full file paths to shared textures, with a use counter that records how
 * recently each was asked for. addImage resolves the path, then either returns the cached entry or
 * loads the file at the director's content scale factor and trims. Trimming and the removal of
 * unused pictures look only at entries whose texture nothing but the cache references. They count
 * each picture's memory as 4 bytes per pixel.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace engine {

// An empty result means the file search found nothing.
std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string key = keyFor(path);
    if (key.empty()) {
        std::fprintf(stderr, "warning: picture not found: %s\n", path.c_str());
        return nullptr;
    }
    if (auto found = textures_.find(key); found != textures_.end()) {
        // uses_ grows on every hit and every load, so a larger lastUse means more recently asked
        // for; getTextureForKey leaves it unchanged.
        found->second.lastUse = ++uses_;
        return found->second.texture.get();
    }
    SurfacePtr pixels(IMG_Load(key.c_str()));
    if (!pixels) {
        std::fprintf(stderr, "warning: picture not readable: %s (%s)\n", key.c_str(), IMG_GetError());
        return nullptr;
    }
    Texture2D* texture =
        createObject<Texture2D>(pixels.get(), Director::getInstance()->getContentScaleFactor());
    if (!texture) {
        std::fprintf(stderr, "warning: picture not loaded: %s\n", key.c_str());
        return nullptr;
    }
    texture->rememberSource(key);
    // Held while the cache trims, so the new picture is not the one dropped.
    RefPtr<Texture2D> keep(texture);
    textures_[key] = Entry{texture, ++uses_};
    trimUnused();
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto found = textures_.find(keyFor(path));
    return found == textures_.end() ? nullptr : found->second.texture.get();
}

namespace {

std::size_t bytesOf(const Texture2D& texture) {
    return static_cast<std::size_t>(texture.getPixelsWide()) *
           static_cast<std::size_t>(texture.getPixelsHigh()) * 4;
}

// A count of 1 is the cache's own RefPtr alone.
bool onlyCached(const Texture2D& texture) {
    return texture.getReferenceCount() <= 1;
}

}  // namespace

std::size_t TextureCache::getBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, entry] : textures_) {
        bytes += bytesOf(*entry.texture);
    }
    return bytes;
}

void TextureCache::setUnusedBytesBound(std::size_t bytes) {
    unusedBound_ = bytes;
    trimUnused();
}

void TextureCache::trimUnused() {
    std::size_t unused = 0;
    for (const auto& [key, entry] : textures_) {
        if (onlyCached(*entry.texture)) {
            unused += bytesOf(*entry.texture);
        }
    }
    // Each pass scans for the unused entry with the smallest lastUse and erases it. Example: with
    // the 16 MiB default, five unused 1024 by 1024 pictures take 4 MiB each, 20 MiB in all; the
    // oldest goes, and the remaining 16 MiB fit, ending the loop.
    while (unused > unusedBound_) {
        auto oldest = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            if (onlyCached(*it->second.texture) &&
                (oldest == textures_.end() || it->second.lastUse < oldest->second.lastUse)) {
                oldest = it;
            }
        }
        // No entry is left that only the cache holds, so the bound cannot be reached.
        if (oldest == textures_.end()) {
            return;
        }
        unused -= bytesOf(*oldest->second.texture);
        textures_.erase(oldest);
    }
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& item) { return onlyCached(*item.second.texture); });
}

void TextureCache::removeTextureForKey(const std::string& path) {
    // The path is tried as a key first, then resolved to a full path.
    if (textures_.erase(path) == 0) {
        textures_.erase(keyFor(path));
    }
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Entry> old;
    // The entries are released when old goes out of scope, after textures_ is already empty.
    old.swap(textures_);
}

}  // namespace engine
