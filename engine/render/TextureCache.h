#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Pictures loaded once and shared, keyed by their full path. Memory stays
// bounded: pictures nobody shows (only the cache holds them) are forgotten,
// least recently asked for first, once they take more than the bound; the
// director forgets all of them after a scene switch.
class TextureCache {
  public:
    static constexpr std::size_t kDefaultUnusedBytes = 16u << 20;

    // A resource path (through the file search paths) or an absolute path;
    // nullptr, with a warning on stderr, when it cannot be found or read.
    Texture2D* addImage(const std::string& path);
    Texture2D* getTextureForKey(const std::string& path) const;
    // Forgets a picture (by the path it was loaded with or its full path), so
    // the next load reads the file again; sprites keep what they show.
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    // Forgets every picture that nothing but the cache holds.
    void removeUnusedTextures();
    // Forgets the least recently asked for of those until they fit the bound.
    void trimUnused();
    std::size_t size() const { return textures_.size(); }
    // Bytes of pictures that nothing but the cache holds are kept up to this.
    void setUnusedBytesBound(std::size_t bytes);
    std::size_t getBytes() const;

  private:
    struct Entry {
        RefPtr<Texture2D> texture;
        uint64_t lastUse = 0;
    };
    std::string keyFor(const std::string& path) const;

    std::unordered_map<std::string, Entry> textures_;
    uint64_t uses_ = 0;
    std::size_t unusedBound_ = kDefaultUnusedBytes;
};

}  // namespace engine
